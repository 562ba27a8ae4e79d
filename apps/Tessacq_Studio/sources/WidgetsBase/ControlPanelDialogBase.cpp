#include "WidgetsBase/ControlPanelDialogBase.h"

#include "Resources/IconImages.h"

#include <wx/intl.h>

#include <utility>

namespace Zendrel::TessacqStudio::WidgetsBase {

wxIMPLEMENT_DYNAMIC_CLASS(ControlPanelDialogBase, wxDialog);

ControlPanelDialogBase::ControlPanelDialogBase(wxWindow* parent, wxWindowID id, const wxString& caption,
                                               const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool ControlPanelDialogBase::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                    const wxPoint& pos, const wxSize& size, long style)
{
    BlockEvents(*this);
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    FitAndCentre(*this);
    SetIcon(wxIcon(Resources::ApplicationIcon_xpm));
    return true;
}

void ControlPanelDialogBase::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(CreateTopRow(), 0, wxEXPAND | wxALL, kBorder);

    mainPanel_ = new wxPanel(this, kPlaceholderId, wxDefaultPosition, {430, 250});
    mainPanelSizer_ = new wxBoxSizer(wxHORIZONTAL);
    mainPanelSizer_->Add(mainPanel_, 1, wxEXPAND | wxBOTTOM, kBorder);
    sizer->Add(mainPanelSizer_, 1, wxEXPAND | wxBOTTOM, kBorder);
    SetSizer(sizer);
}

wxSizer* ControlPanelDialogBase::CreateTopRow()
{
    categoryList_ = new wxListView(this, kCategoryListId, wxDefaultPosition, {100, 80},
                                   wxLC_ICON | wxLC_SINGLE_SEL | wxBORDER_SIMPLE);
    viewSwitch_ = new wxBitmapButton(this, kViewSwitchId, GetBitmapResource("table"), wxDefaultPosition,
                                     wxDefaultSize, wxBU_EXACTFIT);
    viewSwitch_->SetToolTip(_("Switch between \"Normal\" and \"Expert\" view"));
    Bind(wxEVT_BUTTON, &ControlPanelDialogBase::OnAllsettings, this, kViewSwitchId);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(viewSwitch_, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(categoryList_, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    row->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    return row;
}

void ControlPanelDialogBase::InsertMainPanel(wxPanel* panel)
{
    mainPanel_ = panel;
    mainPanelSizer_->Add(panel, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
}

void ControlPanelDialogBase::RemoveMainPanel()
{
    if (wxPanel* panel = std::exchange(mainPanel_, nullptr)) {
        mainPanelSizer_->Detach(panel);
        panel->Hide();
        panel->Destroy();
    }
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
