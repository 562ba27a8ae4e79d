#include "Acquisition/Widgets/CameraSelectionPage.h"

#include "Acquisition/SystemConfig.h"
#include "Acquisition/Widgets/CamFilesUpdateDialog.h"
#include "Acquisition/Widgets/ChannelCreationWZ.h"
#include "Environment/Configuration.h"
#include "Resources/IconCollection.h"
#include "WidgetsBase/ChooserDialog.h"
#include "WidgetsBase/MessageDialog.h"
#include "WidgetsBase/wcuTreeDataIndex.h"

#include <wx/bmpbuttn.h>
#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

namespace {

/// Where the folder chooser opens: a camera folder that has since been removed gives the home folder.
wxString StartFolder(const wxString& cameraFolder)
{
    return wxDirExists(cameraFolder) ? cameraFolder : wxGetHomeDir();
}

constexpr int kModelImage = 1;
constexpr int kManufacturerImage = 2;
/// Shown for cameras whose files name no manufacturer.
constexpr char kNoManufacturer[] = "Unknown manufacturer";

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CameraSelectionPage, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(CameraSelectionPage, wxWizardPageSimple)
    EVT_WIZARD_HELP(wxID_ANY, CameraSelectionPage::OnWzpHelp)
    EVT_TREE_SEL_CHANGED(CameraSelectionPage::kTreeId, CameraSelectionPage::OnTrCamera)
    EVT_BUTTON(CameraSelectionPage::kBrowseId, CameraSelectionPage::OnBuBrowseCameraFolder)
    EVT_BUTTON(CameraSelectionPage::kDefaultFolderId, CameraSelectionPage::OnDefault)
    EVT_UPDATE_UI(CameraSelectionPage::kDefaultFolderId, CameraSelectionPage::OnDefaultUI)
    EVT_BUTTON(CameraSelectionPage::kDownloadId, CameraSelectionPage::OnDownload)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, CameraSelectionPage::OnWzpPageChanging)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, CameraSelectionPage::OnWzpPageChanged)
    EVT_TREE_ITEM_ACTIVATED(CameraSelectionPage::kTreeId, CameraSelectionPage::OnTrCamera)
wxEND_EVENT_TABLE()

CameraSelectionPage::CameraSelectionPage(ChannelCreationWZ* wizard)
    : wxWizardPageSimple(wizard), m_wizard(wizard)
{
    CreateControls();
    InitDefaultCameraFolder();
}

void CameraSelectionPage::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    cameraBox_ = new wxStaticBox(this, wxID_ANY, _("Select the camera :"));
    auto* cameraSizer = new wxStaticBoxSizer(cameraBox_, wxHORIZONTAL);
    top->Add(cameraSizer, 1, wxEXPAND | wxALL, 5);
    tree_ = new wxTreeCtrl(cameraBox_, kTreeId, wxDefaultPosition, wxSize(500, 250),
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
    cameraSizer->Add(tree_, 1, wxEXPAND | wxALL, 5);
    noCameraNote_ = new wxStaticText(this, wxID_ANY, wxEmptyString);
    top->Add(noCameraNote_, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Hide(noCameraNote_);

    const wxBitmap& camera = Resources::IconCollection::RetrieveIcon("camera");
    auto* images = new wxImageList(camera.GetWidth(), camera.GetHeight(), true);
    for (const char* name : {"package", "camera", "package"})
        images->Add(Resources::IconCollection::RetrieveIcon(name));
    tree_->AssignImageList(images);

    folderBox_ = new wxStaticBox(this, wxID_ANY, _("Camera folder"));
    auto* folderSizer = new wxStaticBoxSizer(folderBox_, wxVERTICAL);
    top->Add(folderSizer, 0, wxEXPAND | wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    folderSizer->Add(row, 0, wxEXPAND);
    folderText_ = new wxTextCtrl(folderBox_, kFolderTextId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_READONLY);
    row->Add(folderText_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const auto button = [&](wxWindowID id, const char* icon, const wxString& tip) {
        auto* made = new wxBitmapButton(folderBox_, id, GetBitmapResource(icon));
        made->SetToolTip(tip);
        row->Add(made, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        return made;
    };
    browseButton_ = button(kBrowseId, "open24", _("Browse for camera folder"));
    defaultButton_ = button(kDefaultFolderId, "home", _("Use default camera folder"));
    button(kDownloadId, "download", _("Update CamFiles"));
    top->Fit(this);
}

void CameraSelectionPage::InitDefaultCameraFolder()
{
    m_defaultCameraFolder.clear();
    Environment::Configuration::RetrieveValue("", "CAMERAS", m_defaultCameraFolder,
                                              Environment::Configuration::Machine);
}

void CameraSelectionPage::UpdateControls()
{
    folderText_->SetValue(m_wizard->m_cameraFolder);
    tree_->DeleteAllItems();
    const wxTreeItemId root = tree_->AddRoot("Camera manufacturers");
    wxString manufacturer;
    wxTreeItemId manufacturerItem;
    for (unsigned i = 0; const Camera* camera = m_wizard->GetCamera(i); ++i) {
        // The first camera always opens an item, even when its files name no manufacturer.
        if (!manufacturerItem.IsOk() || camera->GetManufacturer().CmpNoCase(manufacturer) != 0) {
            manufacturer = camera->GetManufacturer();
            manufacturerItem = tree_->AppendItem(
                root, manufacturer.empty() ? wxString(kNoManufacturer) : manufacturer, kManufacturerImage);
        }
        tree_->AppendItem(manufacturerItem, camera->GetModel(), kModelImage, -1,
                          new WidgetsBase::wcuTreeDataIndex(static_cast<int>(i)));
    }
    ExplainEmptyTree();
    m_wizard->EnableForward(false);
}

void CameraSelectionPage::ExplainEmptyTree()
{
    const bool empty = m_wizard->GetCamera(0) == nullptr;
    if (empty) {
        SystemConfig* system = SystemConfig::GetInstance();
        system->UpdateCompatibleBoards(m_wizard->m_sourceType);
        if (!system->GetCompatibleBoardConfig(0))
            noCameraNote_->SetLabel(_("No installed board takes this kind of camera."));
        else if (!wxDirExists(m_wizard->m_cameraFolder))
            noCameraNote_->SetLabel(
                _("The camera folder no longer exists. Browse starts in the home folder."));
        else
            noCameraNote_->SetLabel(_("The camera folder holds no camera file for this kind of camera."));
    }
    GetSizer()->Show(noCameraNote_, empty);
    Layout();
}

void CameraSelectionPage::OnWzpHelp(wxWizardEvent& event)
{
    event.Skip();
}

void CameraSelectionPage::OnTrCamera(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk())
        return;
    const bool activated = event.GetEventType() == wxEVT_TREE_ITEM_ACTIVATED;
    if (auto* data = dynamic_cast<WidgetsBase::wcuTreeDataIndex*>(tree_->GetItemData(item))) {
        m_wizard->m_selectedCamera = data->GetIndex();
        m_wizard->EnableForward(true);
        if (activated)
            m_wizard->GoForward();
        return;
    }
    m_wizard->m_selectedCamera = -1;
    m_wizard->EnableForward(false);
    if (activated)
        tree_->Toggle(item);
}

void CameraSelectionPage::OnBuBrowseCameraFolder(wxCommandEvent& /*event*/)
{
    const auto chooser = WidgetsBase::MakeChooser<wxDirDialog>(
        this, "Choose a camera folder", StartFolder(m_wizard->m_cameraFolder), wxDD_DEFAULT_STYLE,
        wxDefaultPosition, wxSize(450, 550));
    if (chooser->ShowModal() == wxID_OK)
        m_wizard->m_cameraFolder = chooser->GetPath();
    m_wizard->RebuildArrayOfCameras();
    UpdateControls();
}

void CameraSelectionPage::OnDefault(wxCommandEvent& /*event*/)
{
    if (m_defaultCameraFolder.CmpNoCase(folderText_->GetValue()) == 0)
        return;
    m_wizard->m_cameraFolder = m_defaultCameraFolder;
    m_wizard->RebuildArrayOfCameras();
    UpdateControls();
}

void CameraSelectionPage::OnDefaultUI(wxUpdateUIEvent& event)
{
    event.Enable(!m_defaultCameraFolder.empty() &&
                 m_defaultCameraFolder.CmpNoCase(folderText_->GetValue()) != 0);
}

void CameraSelectionPage::OnDownload(wxCommandEvent& /*event*/)
{
    CamFilesUpdateDialog::CheckForUpdatesAndDownload(this);
    m_wizard->RebuildArrayOfCameras();
    UpdateControls();
}

void CameraSelectionPage::OnWzpPageChanging(wxWizardEvent& event)
{
    if (!event.GetDirection()) {
        m_wizard->EnableForward(true);
        return;
    }
    if (m_wizard->m_selectedCamera != -1)
        return;
    WidgetsBase::MessageDialog(this, "Please, select a camera first.", "Camera Selection",
                               wxOK | wxICON_WARNING)
        .ShowModal();
    event.Veto();
}

void CameraSelectionPage::OnWzpPageChanged(wxWizardEvent& event)
{
    if (!event.GetDirection())
        return;
    m_wizard->RebuildArrayOfCameras();
    UpdateControls();
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
