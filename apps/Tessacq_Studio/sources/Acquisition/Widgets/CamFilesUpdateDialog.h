#pragma once

#include "Acquisition/CamFilesUpdateInfo.h"
#include "Tools/DownloadProgressInfo.h"
#include "WidgetsBase/WindowHelpers.h"

#include <wx/dialog.h>

#include <string>

class wxGauge;
class wxStaticText;

namespace Zendrel::TessacqStudio::Tools {
class DownloadEvent;
class FileDownloadThread;
} // namespace Zendrel::TessacqStudio::Tools

namespace Zendrel::TessacqStudio::Acquisition {
class DownloadAndInstallCamFilesThread;
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// Runs an update of the camera files from the check for one to its installation, then closes itself.
class CamFilesUpdateDialog : public wxDialog,
                             public WidgetsBase::IconResources,
                             public Tools::IDownloadObserver {
public:
    /// Both block until the dialog has closed; no installation is under way then.
    static void CheckForUpdatesAndDownload(wxWindow* parent);
    /// Installs the available update without asking, even when it is the installed one.
    static void StartAutoDownload(wxWindow* parent);

    static std::string GetArchiveInfoURL();
    static std::string GetArchiveInfoFilename();
    static std::string GetArchiveFilename();

    CamFilesUpdateDialog() = default;
    CamFilesUpdateDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                         const wxSize& size, long style);
    ~CamFilesUpdateDialog() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                const wxSize& size, long style);

    using wxDialog::Update;
    /// Called by the workers; hands the report to the GUI thread.
    void Update(const Tools::DownloadProgressInfo& info) override;

private:
    static void Run(wxWindow* parent, bool autoDownload);
    void CreateControls();
    void ShowLines(const std::string& description, const std::string& status);
    void ShowStatus(const std::string& status);

    void OnInitDialog(wxInitDialogEvent& event);
    void OnDownloadStatus(Tools::DownloadEvent& event);
    void HandleArchiveInfoUpdate(const Tools::DownloadProgressInfo& info);
    void HandleDownloadAndInstallUpdate(const Tools::DownloadProgressInfo& info);
    void UpdateDescControls();
    void StartDownload();
    bool OfferUpdate();
    void UpdateProgress(const Tools::DownloadProgressInfo& info);
    void DisplayEraseDialog(const std::string& text);
    void FinishWithSuccess();
    void FinishWithFailure(const Tools::DownloadProgressInfo& info);
    void ShowFailureMessage(const Tools::DownloadProgressInfo& info);

    void OnCancel(wxCommandEvent& event);
    void OnCancelUI(wxUpdateUIEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    bool IsUpdateRunning() const;
    bool AskToCancel();
    void ClearThreads();

    wxStaticText* descText_ = nullptr;
    wxStaticText* statusText_ = nullptr;
    wxGauge* gauge_ = nullptr;
    CamFilesUpdateInfo updateInfo_;
    bool autoDownload_ = false;
    int progressEventCount_ = 0;
    /// The last report has been handled. The worker may take a moment longer to know that it is done.
    bool concluded_ = false;
    /// A box of the close handler is open. Reports are still handled meanwhile.
    bool askingToClose_ = false;
    Tools::FileDownloadThread* archiveInfoThread_ = nullptr;
    DownloadAndInstallCamFilesThread* installThread_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CamFilesUpdateDialog);
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
