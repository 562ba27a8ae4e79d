#pragma once

#include "Acquisition/Camera.h"
#include "Acquisition/SourceCreationInfo.h"

#include <wx/stopwatch.h>
#include <wx/wizard.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class BoardSelectionPage;
class CameraConfigurationPage;
class CameraSelectionPage;
class SourceTypePage;
class StdCameraSelectionPage;

/// The source setup wizard. The user chooses a kind of camera, then a camera file (of a model from the
/// catalogue, or of a standard camera with a colour format), then a board and its connector. The
/// answers end in `m_creationInfo`, which is valid once `m_finished` is set.
///
/// GUI thread only. The pages are child windows and go with the wizard.
class ChannelCreationWZ : public wxWizard {
public:
    /// Runs the wizard with no parent and fills `info` when it was finished; false otherwise.
    static bool RunSourceCreationWizard(SourceCreationInfo& info, bool allowMosaic);

    ChannelCreationWZ() = default;
    ChannelCreationWZ(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition);

    /// Modal, from the first page. True when it ended with Finish; the caller tests `m_finished`.
    bool Run();

    /// Null past the end of the catalogue.
    const Camera* GetCamera(unsigned int index) const;
    /// Has the system configuration list the boards that suit the source type.
    void UpdateCompatibleBoards();
    void EnableForward(bool enable);
    /// Advances as Next does, but at most once in 500 ms, and after the caller's handler has returned.
    void GoForward();
    /// The catalogue of `m_cameraFolder` for the source type, with no camera selected.
    void RebuildArrayOfCameras();
    void UpdateCameraFolderInConfig();
    /// Chooses the road through the pages for a source type.
    void SetCompositePages(int sourceType);
    void OnWzFinished(wxWizardEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);

    SourceTypePage* m_sourceTypePage = nullptr;
    CameraSelectionPage* m_cameraSelectionPage = nullptr;
    CameraConfigurationPage* m_cameraConfigurationPage = nullptr;
    BoardSelectionPage* m_boardSelectionPage = nullptr;
    StdCameraSelectionPage* m_stdCameraSelectionPage = nullptr;

    bool m_mosaicAllowed = true;
    /// A BoardFamily.
    int m_sourceType = 1;
    int m_selectedCamera = -1;
    int m_selectedConfiguration = -1;
    CameraSourceCreationInfo m_creationInfo;
    bool m_finished = false;
    ArrayOfCamera m_cameras;
    wxString m_cameraFolder;
    wxStopWatch m_forwardWatch;

private:
    void CreateControls();

    wxDECLARE_DYNAMIC_CLASS(ChannelCreationWZ);
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
