#include "Acquisition/Widgets/StdCameraSelectionPage.h"

#include "Acquisition/SystemConfig.h"
#include "Acquisition/Widgets/ChannelCreationWZ.h"
#include "Environment/Configuration.h"
#include "Tools/Text.h"
#include "WidgetsBase/ChooserDialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

namespace {

constexpr char kPalFile[] = "PAL.cam";
constexpr char kNtscFile[] = "NTSC.cam";

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(StdCameraSelectionPage, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(StdCameraSelectionPage, wxWizardPageSimple)
    EVT_WIZARD_HELP(wxID_ANY, StdCameraSelectionPage::OnWzpHelp)
    EVT_BUTTON(StdCameraSelectionPage::kBrowseId, StdCameraSelectionPage::OnBuBrowseCamFile)
    EVT_RADIOBUTTON(StdCameraSelectionPage::kPalId, StdCameraSelectionPage::OnRbPal)
    EVT_RADIOBUTTON(StdCameraSelectionPage::kNtscId, StdCameraSelectionPage::OnRbNtsc)
    EVT_RADIOBUTTON(StdCameraSelectionPage::kOtherId, StdCameraSelectionPage::OnRbOther)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, StdCameraSelectionPage::OnWzpPageChanging)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, StdCameraSelectionPage::OnWzpPageChanged)
wxEND_EVENT_TABLE()

StdCameraSelectionPage::StdCameraSelectionPage(ChannelCreationWZ* wizard)
    : wxWizardPageSimple(wizard), m_wizard(wizard)
{
    CreateControls();
}

void StdCameraSelectionPage::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* column = new wxBoxSizer(wxVERTICAL);
    top->Add(column, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    column->Add(5, 15, 0, wxALL, 5);

    standardBox_ = new wxStaticBox(this, wxID_ANY, _("Select the camera standard :"));
    auto* standard = new wxStaticBoxSizer(standardBox_, wxVERTICAL);
    column->Add(standard, 0, wxALL, 5);
    standard->AddSpacer(5);
    palButton_ =
        new wxRadioButton(standardBox_, kPalId, _("PAL"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    standard->Add(palButton_, 0, wxALL, 5);
    standard->AddSpacer(5);
    ntscButton_ = new wxRadioButton(standardBox_, kNtscId, _("NTSC"));
    standard->Add(ntscButton_, 0, wxALL, 5);
    standard->AddSpacer(5);
    otherButton_ = new wxRadioButton(standardBox_, kOtherId, _("Other :"));
    standard->Add(otherButton_, 0, wxALL, 5);
    auto* fileRow = new wxFlexGridSizer(2, 3, 0, 0);
    standard->Add(fileRow, 0, wxEXPAND | wxALL, 0);
    fileRow->Add(10, 5, 0, wxALL, 5);
    camFileText_ = new wxTextCtrl(standardBox_, kCamFileTextId, wxEmptyString, wxDefaultPosition,
                                  wxSize(320, -1), wxTE_READONLY);
    fileRow->Add(camFileText_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    browseButton_ = new wxButton(standardBox_, kBrowseId, _("Browse..."));
    fileRow->Add(browseButton_, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    standard->Add(450, 5, 0, wxALL, 5);

    column->Add(5, 15, 0, wxALL, 5);
    colorFormatBox_ = new wxStaticBox(this, wxID_ANY, _("Select the color format :"));
    auto* colorFormat = new wxStaticBoxSizer(colorFormatBox_, wxVERTICAL);
    column->Add(colorFormat, 0, wxEXPAND | wxALL, 5);
    auto* formatRow = new wxFlexGridSizer(2, 2, 0, 50);
    colorFormat->Add(formatRow, 0, wxALL, 5);
    formatRow->Add(new wxStaticText(colorFormatBox_, wxID_STATIC, _("ColorFormat")), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, 5);
    colorFormatCombo_ = new wxComboBox(colorFormatBox_, kColorFormatId, wxEmptyString, wxDefaultPosition,
                                       wxSize(150, -1), 0, nullptr, wxCB_READONLY);
    formatRow->Add(colorFormatCombo_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Fit(this);
    InitControls();
}

void StdCameraSelectionPage::InitControls()
{
    const SystemConfig& system = *SystemConfig::GetInstance();
    if (system.cameraStandard_ == CameraStandard::PAL) {
        palButton_->SetValue(true);
        camFileText_->SetValue(kPalFile);
    } else if (system.cameraStandard_ == CameraStandard::NTSC) {
        ntscButton_->SetValue(true);
        camFileText_->SetValue(kNtscFile);
    }
    colorFormatCombo_->Clear();
    for (const std::string& format : system.GetWizardColorFormats())
        colorFormatCombo_->Append(Tools::ToWx(format));
    if (colorFormatCombo_->FindString("RGB24", true) != wxNOT_FOUND)
        colorFormatCombo_->SetStringSelection("RGB24");
    else if (!colorFormatCombo_->IsListEmpty())
        colorFormatCombo_->SetSelection(0);
}

void StdCameraSelectionPage::EnableCamFileControls(bool enable)
{
    camFileText_->Enable(enable);
    browseButton_->Enable(enable);
}

void StdCameraSelectionPage::OnWzpHelp(wxWizardEvent& event)
{
    event.Skip();
}

void StdCameraSelectionPage::OnBuBrowseCamFile(wxCommandEvent& /*event*/)
{
    wxString folder;
    Environment::Configuration::RetrieveValue("", "CameraFolderPath", folder,
                                              Environment::Configuration::User);
    const auto chooser =
        WidgetsBase::MakeChooser<wxFileDialog>(this, "Choose a CAM file", folder, wxEmptyString,
                                               "CAM files (*.cam)|*.cam", wxFD_OPEN | wxFD_CHANGE_DIR);
    if (chooser->ShowModal() == wxID_OK)
        camFileText_->SetValue(chooser->GetPath());
}

void StdCameraSelectionPage::OnRbPal(wxCommandEvent& /*event*/)
{
    SystemConfig::GetInstance()->cameraStandard_ = CameraStandard::PAL;
    camFileText_->SetValue(kPalFile);
    EnableCamFileControls(false);
}

void StdCameraSelectionPage::OnRbNtsc(wxCommandEvent& /*event*/)
{
    SystemConfig::GetInstance()->cameraStandard_ = CameraStandard::NTSC;
    camFileText_->SetValue(kNtscFile);
    EnableCamFileControls(false);
}

void StdCameraSelectionPage::OnRbOther(wxCommandEvent& /*event*/)
{
    EnableCamFileControls(true);
}

void StdCameraSelectionPage::OnWzpPageChanging(wxWizardEvent& event)
{
    CameraSourceCreationInfo& info = m_wizard->m_creationInfo;
    info.camFile_ = Tools::FromWx(camFileText_->GetValue());
    info.colorFormat_ = Tools::FromWx(colorFormatCombo_->GetStringSelection());
    if (event.GetDirection())
        m_wizard->UpdateCompatibleBoards();
}

void StdCameraSelectionPage::OnWzpPageChanged(wxWizardEvent& event)
{
    EnableCamFileControls(!palButton_->GetValue() && !ntscButton_->GetValue());
    event.Skip();
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
