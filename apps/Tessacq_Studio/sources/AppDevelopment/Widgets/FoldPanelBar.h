#pragma once

#include <wx/panel.h>
#include <wx/scrolwin.h>

class wxBoxSizer;

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

class FoldPanelBar;

/// One row of a fold bar: a caption that the user clicks, and below it the windows that it folds.
class FoldPanelItem : public wxPanel {
public:
    FoldPanelItem(FoldPanelBar* bar, const wxString& caption, bool collapsed);

    /// The parent for the windows of the row.
    wxWindow* GetContent() const { return content_; }
    /// `window` must be a child of GetContent().
    void AddWindow(wxWindow* window, int spacing, int leftSpacing, int rightSpacing);
    bool IsExpanded() const { return expanded_; }
    void Expand() { SetExpanded(true); }
    void Collapse() { SetExpanded(false); }
    const wxString& GetCaption() const { return caption_; }

private:
    class CaptionBar;

    void SetExpanded(bool expanded);
    void OnCaptionClicked();

    FoldPanelBar* const bar_;
    const wxString caption_;
    CaptionBar* captionBar_ = nullptr;
    wxPanel* content_ = nullptr;
    wxBoxSizer* contentSizer_ = nullptr;
    bool expanded_;
};

/// A column of rows that fold and unfold, each under its caption.
class FoldPanelBar : public wxScrolledWindow {
public:
    FoldPanelBar(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxNO_BORDER);

    FoldPanelItem* AddFoldPanel(const wxString& caption, bool collapsed);
    /// The usual placement: the window takes the row's width, 8 pixels apart vertically, 5 from the
    /// left and 10 from the right.
    void AddFoldPanelWindow(FoldPanelItem* item, wxWindow* window);
    size_t GetCount() const { return items_.size(); }
    FoldPanelItem* GetFoldPanel(size_t index) const { return items_.at(index); }
    /// Lays the rows out again after one has changed.
    void RefreshPanelsFrom(FoldPanelItem* item);

protected:
    friend class FoldPanelItem;
    /// The user folded or unfolded `item`; it has its new state already.
    virtual void OnPressCaption(FoldPanelItem* item) { (void)item; }

private:
    wxBoxSizer* sizer_;
    std::vector<FoldPanelItem*> items_;
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
