#include "Acquisition/DownloadAndInstallCamFilesThread.h"

#include "Acquisition/DownloadStatus.h"
#include "Environment/Configuration.h"
#include "Tools/ThreadDeleter.h"

namespace Zendrel::TessacqStudio::Acquisition {

std::optional<std::string> RetrieveCamerasFolder()
{
    using Environment::Configuration;
    std::string folder;
    // With an empty one the archive would be unpacked into the root of the file system.
    if (!Configuration::RetrieveValue("", "CAMERAS", folder, Configuration::Machine) || folder.empty())
        return std::nullopt;
    return folder;
}

DownloadAndInstallCamFilesThread::DownloadAndInstallCamFilesThread(const std::string& url,
                                                                   const std::string& archiveFile,
                                                                   Tools::IDownloadObserver* observer)
    : wxThread(wxTHREAD_JOINABLE),
      url_(url),
      archiveFile_(archiveFile),
      camerasFolder_(RetrieveCamerasFolder()),
      downloader_(url, observer),
      observer_(observer)
{
}

DownloadAndInstallCamFilesThread* DownloadAndInstallCamFilesThread::StartDownload(
    const std::string& url, const std::string& archiveFile, Tools::IDownloadObserver* observer)
{
    std::unique_ptr<DownloadAndInstallCamFilesThread> thread(
        new DownloadAndInstallCamFilesThread(url, archiveFile, observer));
    return thread->Run() == wxTHREAD_NO_ERROR ? thread.release() : nullptr;
}

// ---- The worker ----

wxThread::ExitCode DownloadAndInstallCamFilesThread::Entry()
{
    if (downloader_.DownloadFile(archiveFile_))
        Install();
    // In this order, so that the thread is never seen as neither.
    finished_ = true;
    installing_ = false;
    return nullptr;
}

void DownloadAndInstallCamFilesThread::Install()
{
    if (!camerasFolder_) {
        SendUpdate({.status = DownloadStatus::InstallError,
                    .url = url_,
                    .message = "Could not retrieve Tessacq cameras folder"});
    } else if (CamFileExtractor* extractor = BeginInstallation(*camerasFolder_)) {
        extractor->Extract();
    }
}

/// Waits while the thread is suspended. Null when the update was cancelled.
CamFileExtractor* DownloadAndInstallCamFilesThread::BeginInstallation(const std::string& folder)
{
    const std::lock_guard lock(mutex_);
    if (cancelled_)
        return nullptr;
    installing_ = true;
    extractor_ = std::make_unique<CamFileExtractor>(archiveFile_, folder, observer_);
    return extractor_.get();
}

void DownloadAndInstallCamFilesThread::SendUpdate(const Tools::DownloadProgressInfo& info)
{
    const std::lock_guard lock(mutex_);
    if (observer_)
        observer_->Update(info);
}

// ---- The GUI thread ----

bool DownloadAndInstallCamFilesThread::Suspend()
{
    std::unique_lock lock(mutex_);
    if (installing_)
        return false;
    lock.release();
    return true;
}

void DownloadAndInstallCamFilesThread::Continue()
{
    mutex_.unlock();
}

void DownloadAndInstallCamFilesThread::Cancel()
{
    const std::lock_guard lock(mutex_, std::adopt_lock);
    cancelled_ = true;
    downloader_.Cancel();
}

void DownloadAndInstallCamFilesThread::SetEraseResponse(WidgetsBase::ResponseType::Value response)
{
    const std::lock_guard lock(mutex_);
    if (extractor_)
        extractor_->SetEraseResponse(response);
}

void DownloadAndInstallCamFilesThread::ClearThread()
{
    {
        const std::lock_guard lock(mutex_);
        observer_ = nullptr;
        downloader_.ResetObserver();
        if (extractor_)
            extractor_->ResetObserver();
    }
    Tools::ThreadDeleter::Delete(this);
}

} // namespace Zendrel::TessacqStudio::Acquisition
