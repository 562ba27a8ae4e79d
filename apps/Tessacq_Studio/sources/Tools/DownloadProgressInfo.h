#pragma once

#include <string>

namespace Zendrel::TessacqStudio::Tools {

/// The values of DownloadProgressInfo::status that a transfer sends. Other senders add their own.
constexpr int DOWNLOAD_IN_PROGRESS = 0;
constexpr int DOWNLOAD_DONE = 1;
constexpr int DOWNLOAD_ERROR = 2;

/// One report on a download. Only progress reports carry sizes, in decimal megabytes.
struct DownloadProgressInfo {
    int status = DOWNLOAD_IN_PROGRESS;
    double percent = 0; ///< 0 while the size is unknown
    double totalMB = 0;
    double downloadedMB = 0;
    std::string url{};
    std::string message{}; ///< why a transfer failed
};

class IDownloadObserver {
public:
    /// Is called on the worker's thread with the reporter's mutex held. It must not call the reporter
    /// or touch a window; it queues a DownloadEvent instead.
    virtual void Update(const DownloadProgressInfo& info) = 0;

protected:
    ~IDownloadObserver() = default;
};

} // namespace Zendrel::TessacqStudio::Tools
