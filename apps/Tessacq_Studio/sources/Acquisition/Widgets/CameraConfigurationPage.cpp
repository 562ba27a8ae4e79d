#include "Acquisition/Widgets/CameraConfigurationPage.h"

#include "Acquisition/Widgets/ChannelCreationWZ.h"
#include "Tools/Text.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

wxIMPLEMENT_DYNAMIC_CLASS(CameraConfigurationPage, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(CameraConfigurationPage, wxWizardPageSimple)
    EVT_WIZARD_HELP(wxID_ANY, CameraConfigurationPage::OnWzpHelp)
    EVT_LISTBOX(CameraConfigurationPage::kListId, CameraConfigurationPage::OnLbCameraMode)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, CameraConfigurationPage::OnWzpPageChanging)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, CameraConfigurationPage::OnWzpPageChanged)
    EVT_LISTBOX_DCLICK(CameraConfigurationPage::kListId, CameraConfigurationPage::OnLbCameraMode)
wxEND_EVENT_TABLE()

CameraConfigurationPage::CameraConfigurationPage(ChannelCreationWZ* wizard)
    : wxWizardPageSimple(wizard), m_wizard(wizard)
{
    CreateControls();
}

void CameraConfigurationPage::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    box_ = new wxStaticBox(this, wxID_ANY, _("Select the camera configuration :"));
    auto* boxSizer = new wxStaticBoxSizer(box_, wxVERTICAL);
    top->Add(boxSizer, 1, wxEXPAND | wxALL, 5);
    list_ = new wxListBox(box_, kListId, wxDefaultPosition, wxSize(500, 250), 0, nullptr,
                          wxLB_SINGLE | wxLB_NEEDED_SB);
    boxSizer->Add(list_, 1, wxEXPAND | wxALL, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    boxSizer->Add(row, 0, wxALL, 0);
    row->Add(new wxStaticText(box_, wxID_STATIC, _("Selected CAM file :")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    camFileText_ = new wxStaticText(box_, kCamFileTextId, "Camera.cam");
    row->Add(camFileText_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Fit(this);
}

void CameraConfigurationPage::UpdateControls()
{
    const Camera* camera = m_wizard->GetCamera(static_cast<unsigned>(m_wizard->m_selectedCamera));
    list_->Clear();
    if (!camera)
        return;
    for (unsigned n = 0; const CameraConfig* config = camera->GetCameraConfig(n); ++n)
        list_->Append(config->configName_);
    if (list_->GetCount() > 0) {
        list_->SetSelection(0);
        UpdateCamFileText();
    }
}

void CameraConfigurationPage::UpdateCamFileText()
{
    m_wizard->m_selectedConfiguration = list_->GetSelection();
    const Camera* camera = m_wizard->GetCamera(static_cast<unsigned>(m_wizard->m_selectedCamera));
    if (!camera)
        return;
    const int selection = m_wizard->m_selectedConfiguration;
    const CameraConfig* config =
        selection < 0 ? nullptr : camera->GetCameraConfig(static_cast<unsigned>(selection));
    if (config) {
        camFileText_->SetLabel(wxFileName(config->camFilePath_).GetFullName());
        m_wizard->m_creationInfo.camFile_ = Tools::FromWx(config->camFilePath_);
    } else {
        camFileText_->SetLabel(wxEmptyString);
        m_wizard->m_creationInfo.camFile_.clear();
    }
    Layout();
}

void CameraConfigurationPage::OnWzpHelp(wxWizardEvent& event)
{
    event.Skip();
}

void CameraConfigurationPage::OnLbCameraMode(wxCommandEvent& event)
{
    UpdateCamFileText();
    if (event.GetEventType() == wxEVT_LISTBOX_DCLICK)
        m_wizard->GoForward();
}

void CameraConfigurationPage::OnWzpPageChanging(wxWizardEvent& event)
{
    if (event.GetDirection())
        m_wizard->UpdateCompatibleBoards();
}

void CameraConfigurationPage::OnWzpPageChanged(wxWizardEvent& event)
{
    if (event.GetDirection())
        UpdateControls();
    event.Skip();
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
