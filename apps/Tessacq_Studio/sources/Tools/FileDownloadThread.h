#pragma once

#include "Tools/HTTPDownloader.h"

#include <wx/thread.h>

#include <string>

namespace Zendrel::TessacqStudio::Tools {

/// Runs one download in the background.
class FileDownloadThread : public wxThread {
public:
    /// Answers null when no thread can be started. The caller owns the thread until ClearThread, also
    /// after the transfer has ended.
    static FileDownloadThread* StartDownload(const std::string& url, const std::string& fileName,
                                             IDownloadObserver* observer);

    /// Detaches the observer, cancels the transfer and has the thread deleted, without waiting for it.
    void ClearThread();

private:
    FileDownloadThread(const std::string& url, const std::string& fileName, IDownloadObserver* observer);

    ExitCode Entry() override;
    void OnDelete() override;

    const std::string fileName_;
    HTTPDownloader downloader_;
};

} // namespace Zendrel::TessacqStudio::Tools
