#include "AppDevelopment/Widgets/OpenChannelDLG.h"

#include "AppDevelopment/Widgets/CommandIds.h"
#include "Environment/UserSettingsFile.h"
#include "Resources/IconCollection.h"
#include "Resources/IconImages.h"
#include "WidgetsBase/MessageDialog.h"
#include "WidgetsBase/wcuListView.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

namespace {

constexpr int ID_LvChannels = 10001;
constexpr const char* kIcons[] = {"camera32x32", "cameraerror", "cameramosaic", "cameramosaicerror"};

Environment::UserSettingsFile& Settings()
{
    return *Environment::UserSettingsFile::GetInstance();
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(OpenChannelDLG, wxDialog);

wxBEGIN_EVENT_TABLE(OpenChannelDLG, wxDialog)
    EVT_LIST_END_LABEL_EDIT(ID_LvChannels, OpenChannelDLG::OnLvChannelsEndLabelEdit)
    EVT_LIST_ITEM_ACTIVATED(ID_LvChannels, OpenChannelDLG::OnLvChannelsItemActivated)
    EVT_BUTTON(wxID_OK, OpenChannelDLG::OnOK)
    EVT_BUTTON(wxID_HELP, OpenChannelDLG::OnHelp)
    EVT_CONTEXT_MENU(OpenChannelDLG::OnContextMenu)
    EVT_MENU(ID_Recent_Open, OpenChannelDLG::OnOK)
    EVT_MENU(ID_Recent_Delete, OpenChannelDLG::OnDelete) EVT_MENU(ID_Recent_Rename, OpenChannelDLG::OnRename)
wxEND_EVENT_TABLE()

OpenChannelDLG::OpenChannelDLG(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                               const wxSize& size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    InitControls();
    SetIcon(wxIcon(Resources::ApplicationIcon_xpm));
    selection_ = 0;
}

OpenChannelDLG::~OpenChannelDLG() = default;

void OpenChannelDLG::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    list_ = new WidgetsBase::wcuListView(this, ID_LvChannels, wxDefaultPosition, wxSize(600, 300),
                                         wxLC_ICON | wxLC_EDIT_LABELS | wxLC_SINGLE_SEL, wxDefaultValidator,
                                         "listctrl");
    top->Add(list_, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    buttons->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    open_ = new wxButton(this, wxID_OK, wxGetTranslation("Open"));
    buttons->Add(open_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, wxGetTranslation("Cancel")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 5);
    help_ = new wxButton(this, wxID_HELP, wxGetTranslation("Help"));
    buttons->Add(help_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    help_->Hide();
}

void OpenChannelDLG::InitControls()
{
    const wxBitmap& first = Resources::IconCollection::RetrieveIcon(kIcons[0]);
    auto* images = new wxImageList(first.GetWidth(), first.GetHeight(), true);
    for (const char* name : kIcons)
        images->Add(Resources::IconCollection::RetrieveIcon(name));
    list_->AssignImageList(images, wxIMAGE_LIST_NORMAL);
    UpdateControls();
}

void OpenChannelDLG::UpdateControls()
{
    list_->DeleteAllItems();
    wxString name;
    bool isGroup = false, available = false, opened = false;
    for (int entry = 0; Settings().GetSourceInfo(entry, name, isGroup, available, opened); ++entry) {
        const int icon =
            isGroup ? (available ? kGroup : kGroupMissing) : (available ? kSource : kSourceMissing);
        list_->InsertItem(entry, name, icon);
    }
    if (list_->GetItemCount() > 0)
        list_->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

long OpenChannelDLG::FirstSelected() const
{
    return list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void OpenChannelDLG::Refuse(const wxString& text)
{
    WidgetsBase::ShowMessage(this, text, wxOK | wxICON_WARNING | wxCENTRE);
}

void OpenChannelDLG::ItemActivated()
{
    selection_ = static_cast<int>(FirstSelected());
    if (selection_ == -1)
        return;
    wxString name;
    bool isGroup = false, available = false, opened = false;
    if (!Settings().GetSourceInfo(selection_, name, isGroup, available, opened))
        return;
    if (opened)
        Refuse(isGroup ? "One or more of these sources are opened.\n"
                         "Please, close all sources in the group before trying to reopen them."
                       : "This source is already opened !");
    else if (!available)
        Refuse("The board corresponding to this source is not present in the computer !");
    else
        EndModal(wxID_OK);
}

void OpenChannelDLG::OnLvChannelsItemActivated(wxListEvent&)
{
    ItemActivated();
}

void OpenChannelDLG::OnOK(wxCommandEvent&)
{
    ItemActivated();
}

void OpenChannelDLG::OnLvChannelsEndLabelEdit(wxListEvent& event)
{
    // The new name is stored as Rename stores it; an empty one, or an entry on screen, keeps the old.
    const long item = event.GetIndex();
    wxString name;
    bool isGroup = false, available = false, opened = false;
    if (event.IsEditCancelled() || event.GetLabel().empty() ||
        !Settings().GetSourceInfo(static_cast<int>(item), name, isGroup, available, opened) || opened ||
        !Settings().RenameSource(static_cast<int>(item), event.GetLabel()))
        event.Veto();
}

void OpenChannelDLG::OnContextMenu(wxContextMenuEvent&)
{
    const long selection = FirstSelected();
    if (selection == -1)
        return;
    wxString name;
    bool isGroup = false, available = false, opened = false;
    if (!Settings().GetSourceInfo(static_cast<int>(selection), name, isGroup, available, opened) || opened)
        return;
    contextMenu_ = std::make_unique<wxMenu>();
    contextMenu_->Append(ID_Recent_Open, "&Open");
    contextMenu_->AppendSeparator();
    contextMenu_->Append(ID_Recent_Delete, "&Delete");
    contextMenu_->Append(ID_Recent_Rename, "&Rename");
    wxRect rect;
    list_->GetItemRect(selection, rect);
    const wxPoint position = ScreenToClient(list_->ClientToScreen(rect.GetPosition())) + wxPoint(40, 40);
    PopupMenu(contextMenu_.get(), position);
}

void OpenChannelDLG::OnDelete(wxCommandEvent&)
{
    const long selection = FirstSelected();
    if (selection != -1 && Settings().DeleteSource(static_cast<int>(selection)))
        list_->DeleteItem(selection);
}

void OpenChannelDLG::OnRename(wxCommandEvent&)
{
    const long selection = FirstSelected();
    if (selection == -1)
        return;
    const wxString answer = wxGetTextFromUser("New source name", "Tessacq Studio",
                                              list_->GetItemText(selection), this, -1, -1, true);
    if (answer.empty())
        return;
    Settings().RenameSource(static_cast<int>(selection), answer);
    list_->SetItemText(selection, answer);
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
