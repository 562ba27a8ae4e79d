#pragma once

#include "Acquisition/CamFileExtractor.h"
#include "Tools/HTTPDownloader.h"

#include <wx/thread.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

/// Downloads the archive of camera files and installs it into the machine's cameras folder. The
/// observer gets DownloadStatus reports on this thread; the operations are for the GUI thread.
class DownloadAndInstallCamFilesThread : public wxThread {
public:
    /// Null when no thread can be started. The caller owns the thread until ClearThread.
    static DownloadAndInstallCamFilesThread* StartDownload(const std::string& url,
                                                           const std::string& archiveFile,
                                                           Tools::IDownloadObserver* observer);

    bool IsInstalling() const { return installing_; }
    /// The last report has been sent.
    bool IsFinished() const { return finished_; }

    /// Keeps the installation from beginning, while the download goes on; false when it has begun.
    /// After true, the next call must be Continue or Cancel.
    bool Suspend();
    void Continue();
    void Cancel();

    /// Answers the pending EraseQuestion.
    void SetEraseResponse(WidgetsBase::ResponseType::Value response);

    /// Detaches the observer, cancels the transfer and has the thread deleted, without waiting for it.
    void ClearThread();

private:
    DownloadAndInstallCamFilesThread(const std::string& url, const std::string& archiveFile,
                                     Tools::IDownloadObserver* observer);

    ExitCode Entry() override;
    void Install();
    CamFileExtractor* BeginInstallation(const std::string& folder);
    void SendUpdate(const Tools::DownloadProgressInfo& info);

    const std::string url_;
    const std::string archiveFile_;
    /// Read on the GUI thread, since the configuration has no lock.
    const std::optional<std::string> camerasFolder_;
    Tools::HTTPDownloader downloader_;
    std::atomic<bool> installing_ = false;
    std::atomic<bool> finished_ = false;

    std::mutex mutex_; ///< guards the members below and the start of the installation
    Tools::IDownloadObserver* observer_;
    std::unique_ptr<CamFileExtractor> extractor_;
    bool cancelled_ = false;
};

/// The folder that the machine's configuration gives for camera files.
std::optional<std::string> RetrieveCamerasFolder();

} // namespace Zendrel::TessacqStudio::Acquisition
