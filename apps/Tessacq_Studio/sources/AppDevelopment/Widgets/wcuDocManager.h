#pragma once

#include <wx/docview.h>

#include <vector>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

/// The document manager, which sends the main frame's commands to the view that the user activated
/// last, rather than to the one that has the focus. GUI thread only.
class wcuDocManager : public wxDocManager {
public:
    explicit wcuDocManager(long flags = 0, bool initialize = true);

    /// Remembers `view`; true when it is another view than before. Null is remembered, and answers false.
    bool SetLastActivatedView(wxView* view);
    /// The last activated view while its document is open; else the toolkit's choice.
    wxView* GetCurrentView() const override;
    /// Forgets `view`, which is going. When it was the current view, answers the view of another open
    /// document that the user activated most recently, or else of the document opened last; null when it
    /// was not current or no other document is open.
    wxView* ForgetView(wxView* view);
    void ActivateView(wxView* view, bool activate = true) override;
    void OnFileClose(wxCommandEvent& event);
    /// False when the document refuses to close.
    bool CloseDocument(wxDocument* document, bool force = false);

private:
    wxView* lastActivatedView_ = nullptr;
    /// Every view activated and not yet gone, the most recent last.
    std::vector<wxView*> activationOrder_;

    wxDECLARE_CLASS(wcuDocManager);
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
