#include "Acquisition/Widgets/ChannelCreationWZ.h"

#include "Acquisition/CameraFactory.h"
#include "Acquisition/SystemConfig.h"
#include "Acquisition/Widgets/BoardSelectionPage.h"
#include "Acquisition/Widgets/CameraConfigurationPage.h"
#include "Acquisition/Widgets/CameraSelectionPage.h"
#include "Acquisition/Widgets/SourceTypePage.h"
#include "Acquisition/Widgets/StdCameraSelectionPage.h"
#include "Environment/Configuration.h"
#include "Resources/IconCollection.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

namespace {

constexpr char kCameraFolderKey[] = "CameraFolderPath";
/// Activations closer together than this advance only once.
constexpr long kForwardIntervalMs = 500;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ChannelCreationWZ, wxWizard);

ChannelCreationWZ::ChannelCreationWZ(wxWindow* parent, wxWindowID id, const wxPoint& pos)
{
    m_forwardWatch.Start();
    Environment::Configuration::RetrieveValue("", kCameraFolderKey, m_cameraFolder,
                                              Environment::Configuration::User);
    SetExtraStyle(0);
    Create(parent, id, _("Source Setup Wizard"), wxNullBitmap, pos, wxDEFAULT_DIALOG_STYLE);
    CreateControls();
    SetIcon(Resources::IconCollection::RetrieveWXIcon("camera"));
    m_forwardWatch.Start();
    m_sourceType = BoardFamily::Vantor;
    m_mosaicAllowed = true;
}

void ChannelCreationWZ::CreateControls()
{
    m_sourceTypePage = new SourceTypePage(this);
    m_cameraSelectionPage = new CameraSelectionPage(this);
    m_cameraConfigurationPage = new CameraConfigurationPage(this);
    m_boardSelectionPage = new BoardSelectionPage(this);
    m_stdCameraSelectionPage = new StdCameraSelectionPage(this);
    for (wxWizardPage* page : std::initializer_list<wxWizardPage*>{
             m_sourceTypePage, m_cameraSelectionPage, m_cameraConfigurationPage, m_boardSelectionPage,
             m_stdCameraSelectionPage})
        GetPageAreaSizer()->Add(page);

    m_sourceTypePage->m_next = m_cameraSelectionPage;
    m_cameraSelectionPage->SetPrev(m_sourceTypePage);
    m_cameraSelectionPage->SetNext(m_cameraConfigurationPage);
    m_cameraConfigurationPage->SetPrev(m_cameraSelectionPage);
    m_cameraConfigurationPage->SetNext(m_boardSelectionPage);
    m_stdCameraSelectionPage->SetPrev(m_sourceTypePage);
    m_stdCameraSelectionPage->SetNext(m_boardSelectionPage);
    m_boardSelectionPage->m_prev = m_cameraConfigurationPage;
}

bool ChannelCreationWZ::RunSourceCreationWizard(SourceCreationInfo& info, bool allowMosaic)
{
    info.type_ = SourceType::Camera;
    auto* wizard = new ChannelCreationWZ(nullptr, wxID_ANY, wxDefaultPosition);
    if (!allowMosaic)
        wizard->m_mosaicAllowed = false;
    wizard->Run();
    const bool finished = wizard->m_finished;
    if (finished)
        static_cast<CameraSourceCreationInfo&>(info) = wizard->m_creationInfo;
    wizard->Destroy();
    return finished;
}

bool ChannelCreationWZ::Run()
{
    for (wxWindow* child : GetChildren()) {
        if (child->IsKindOf(wxCLASSINFO(wxWizardPage)))
            return RunWizard(static_cast<wxWizardPage*>(child));
    }
    return false;
}

const Camera* ChannelCreationWZ::GetCamera(unsigned int index) const
{
    return index < m_cameras.size() ? &m_cameras[index] : nullptr;
}

void ChannelCreationWZ::UpdateCompatibleBoards()
{
    SystemConfig::GetInstance()->UpdateCompatibleBoards(m_sourceType);
}

void ChannelCreationWZ::EnableForward(bool enable)
{
    if (wxWindow* forward = FindWindow(wxID_FORWARD))
        forward->Enable(enable);
}

void ChannelCreationWZ::GoForward()
{
    if (m_forwardWatch.Time() <= kForwardIntervalMs)
        return;
    wxWindow* forward = FindWindow(wxID_FORWARD);
    auto* click = new wxCommandEvent(wxEVT_BUTTON, wxID_FORWARD);
    click->SetEventObject(forward);
    QueueEvent(click);
    m_forwardWatch.Start();
}

void ChannelCreationWZ::RebuildArrayOfCameras()
{
    m_cameras = CameraFactory::FindAllCameras(m_cameraFolder, m_sourceType);
    m_selectedCamera = -1;
}

void ChannelCreationWZ::UpdateCameraFolderInConfig()
{
    Environment::Configuration::SetValue("", kCameraFolderKey, m_cameraFolder,
                                         Environment::Configuration::User);
}

void ChannelCreationWZ::SetCompositePages(int sourceType)
{
    m_sourceType = sourceType;
    if (sourceType == BoardFamily::Pellian) {
        m_creationInfo.video_ = true;
        m_sourceTypePage->m_next = m_stdCameraSelectionPage;
        m_boardSelectionPage->m_prev = m_stdCameraSelectionPage;
    } else {
        m_creationInfo.video_ = false;
        m_sourceTypePage->m_next = m_cameraSelectionPage;
        m_boardSelectionPage->m_prev = m_cameraConfigurationPage;
    }
}

void ChannelCreationWZ::OnWzFinished(wxWizardEvent& /*event*/)
{
    m_finished = true;
}

wxBitmap ChannelCreationWZ::GetBitmapResource(const wxString& /*name*/)
{
    return wxNullBitmap;
}

wxIcon ChannelCreationWZ::GetIconResource(const wxString& /*name*/)
{
    return wxNullIcon;
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
