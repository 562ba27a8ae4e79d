#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/treectrl.h>
#include <wx/wizard.h>

class wxBitmapButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class ChannelCreationWZ;

/// The camera models of a camera folder, by manufacturer. Next is refused until a model is selected.
/// The folder can be browsed for, reset to the installed one, and refreshed from the web server.
class CameraSelectionPage : public wxWizardPageSimple, public WidgetsBase::IconResources {
public:
    static constexpr wxWindowID kTreeId = 10010;
    static constexpr wxWindowID kFolderTextId = 10011;
    static constexpr wxWindowID kBrowseId = 10005;
    static constexpr wxWindowID kDefaultFolderId = 10026;
    static constexpr wxWindowID kDownloadId = 10027;

    CameraSelectionPage() = default;
    explicit CameraSelectionPage(ChannelCreationWZ* wizard);

    /// Shows the wizard's folder and catalogue, with no model selected.
    void UpdateControls();

    wxTreeCtrl* GetTree() const { return tree_; }
    wxTextCtrl* GetFolderText() const { return folderText_; }
    /// Shown while the tree is empty, and says why.
    wxStaticText* GetNoCameraNote() const { return noCameraNote_; }

    /// The machine's camera folder; empty when it has none.
    wxString m_defaultCameraFolder;

private:
    void CreateControls();
    void InitDefaultCameraFolder();
    void ExplainEmptyTree();

    void OnWzpHelp(wxWizardEvent& event);
    void OnTrCamera(wxTreeEvent& event);
    void OnBuBrowseCameraFolder(wxCommandEvent& event);
    void OnDefault(wxCommandEvent& event);
    void OnDefaultUI(wxUpdateUIEvent& event);
    void OnDownload(wxCommandEvent& event);
    void OnWzpPageChanging(wxWizardEvent& event);
    void OnWzpPageChanged(wxWizardEvent& event);

    wxStaticBox* cameraBox_ = nullptr;
    wxTreeCtrl* tree_ = nullptr;
    wxStaticText* noCameraNote_ = nullptr;
    wxStaticBox* folderBox_ = nullptr;
    wxTextCtrl* folderText_ = nullptr;
    wxBitmapButton* browseButton_ = nullptr;
    wxBitmapButton* defaultButton_ = nullptr;
    ChannelCreationWZ* m_wizard = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CameraSelectionPage);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
