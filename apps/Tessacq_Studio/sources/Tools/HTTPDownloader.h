#pragma once

#include "Tools/DownloadProgressInfo.h"

#include <curl/curl.h>

#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

namespace Zendrel::TessacqStudio::Tools {

/// One transfer from an http or https URL into a file. It follows no redirection and has no time-out.
class HTTPDownloader {
public:
    /// `observer` is borrowed and may be null.
    HTTPDownloader(const std::string& url, IDownloadObserver* observer);

    /// Blocks until the transfer ends; call it once. The observer gets progress reports and then
    /// exactly one DOWNLOAD_DONE or DOWNLOAD_ERROR. A failed transfer leaves the file incomplete.
    bool DownloadFile(const std::string& fileName);

    /// Makes the transfer fail with a write error, within about a second. Any thread may call it.
    void Cancel();
    /// Cancels, and detaches the observer, which may be destroyed as soon as this returns.
    void ResetObserver();

    static std::string GetErrorMessage(CURLcode code);

private:
    static std::size_t CurlWriteDataCallback(char* data, std::size_t size, std::size_t count,
                                             void* downloader);
    static int CurlProgressCallback(void* downloader, curl_off_t totalBytes, curl_off_t receivedBytes,
                                    curl_off_t, curl_off_t);

    CURLcode Transfer();
    bool WriteData(const char* data, std::size_t length);
    bool ServerAccepted() const;
    bool IsCancelled();
    void SendUpdate(const DownloadProgressInfo& info);

    const std::string url_;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl_;
    std::ofstream file_;
    /// What the observer threw during the transfer; it cannot travel through the C library.
    std::exception_ptr observerFailure_;

    std::mutex mutex_; ///< guards the two members below, and is held while the observer runs
    IDownloadObserver* observer_;
    bool cancelled_ = false;
};

} // namespace Zendrel::TessacqStudio::Tools
