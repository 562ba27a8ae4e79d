#pragma once

#include <wx/docview.h>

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
    void ActivateView(wxView* view, bool activate = true) override;
    void OnFileClose(wxCommandEvent& event);
    /// False when the document refuses to close.
    bool CloseDocument(wxDocument* document, bool force = false);

private:
    wxView* lastActivatedView_ = nullptr;

    wxDECLARE_CLASS(wcuDocManager);
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
