#pragma once

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <memory>

class wxButton;
class wxMenu;

namespace Zendrel::TessacqStudio::WidgetsBase {
class wcuListView;
}

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

/// Lists the saved sources of the settings file, to reopen one, rename it or delete it. A position in
/// the list is an entry of the file. Renames and deletions change the document at once.
class OpenChannelDLG : public wxDialog {
public:
    enum IconIndex : int { kSource = 0, kSourceMissing = 1, kGroup = 2, kGroupMissing = 3 };

    OpenChannelDLG(wxWindow* parent, wxWindowID id, const wxString& caption,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    ~OpenChannelDLG() override;

    /// The chosen entry; -1 when none was.
    int GetSelectedChannel() const { return selection_; }
    void UpdateControls();
    void ItemActivated();

    WidgetsBase::wcuListView* GetList() const { return list_; }
    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(const wxString&) { return wxNullBitmap; }
    wxIcon GetIconResource(const wxString&) { return wxNullIcon; }

private:
    void CreateControls();
    void InitControls();
    long FirstSelected() const;
    void Refuse(const wxString& text);

    void OnLvChannelsEndLabelEdit(wxListEvent& event);
    void OnLvChannelsItemActivated(wxListEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event) { event.Skip(); }
    void OnContextMenu(wxContextMenuEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnRename(wxCommandEvent& event);
    void OnProperties(wxCommandEvent&) {}

    WidgetsBase::wcuListView* list_ = nullptr;
    wxButton* open_ = nullptr;
    wxButton* help_ = nullptr;
    int selection_ = 0;
    std::unique_ptr<wxMenu> contextMenu_;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(OpenChannelDLG);
    wxDECLARE_EVENT_TABLE();

public:
    OpenChannelDLG() = default;
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
