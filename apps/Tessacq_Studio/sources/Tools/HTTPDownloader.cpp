#include "Tools/HTTPDownloader.h"

namespace Zendrel::TessacqStudio::Tools {
namespace {

constexpr double kBytesPerMB = 1e6;

constexpr struct {
    CURLcode code;
    const char* text;
} kErrorMessages[] = {
    {CURLE_FAILED_INIT, "Initialization failed"},
    {CURLE_URL_MALFORMAT, "Malformed URL"},
    {CURLE_COULDNT_RESOLVE_PROXY, "Could not resolve proxy"},
    {CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host"},
    {CURLE_COULDNT_CONNECT, "Could not connect"},
    {CURLE_PARTIAL_FILE, "Partial file"},
    {CURLE_HTTP_RETURNED_ERROR, "HTTP error"},
    {CURLE_WRITE_ERROR, "Write error"},
    {CURLE_READ_ERROR, "Read error"},
    {CURLE_OUT_OF_MEMORY, "Out of memory"},
    {CURLE_OPERATION_TIMEDOUT, "Timeout reached"},
    {CURLE_BAD_DOWNLOAD_RESUME, "Bad download resume"},
    {CURLE_FILE_COULDNT_READ_FILE, "File could not be read"},
    {CURLE_ABORTED_BY_CALLBACK, "Download aborted"},
    {CURLE_TOO_MANY_REDIRECTS, "Too many redirects"},
    {CURLE_RECV_ERROR, "Receive error"},
    {CURLE_BAD_CONTENT_ENCODING, "Bad content encoding"},
    {CURLE_FILESIZE_EXCEEDED, "File size exceeded"},
    {CURLE_LOGIN_DENIED, "Login denied"},
    {CURLE_REMOTE_FILE_NOT_FOUND, "Remote file not found"},
    {CURLE_AGAIN, "Socket is not ready"},
};

} // namespace

HTTPDownloader::HTTPDownloader(const std::string& url, IDownloadObserver* observer)
    : url_(url), curl_(curl_easy_init(), &curl_easy_cleanup), observer_(observer)
{
    // A null handle makes each of these fail, and then the transfer, which is where it is reported.
    curl_easy_setopt(curl_.get(), CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl_.get(), CURLOPT_WRITEFUNCTION, &CurlWriteDataCallback);
    curl_easy_setopt(curl_.get(), CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl_.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_.get(), CURLOPT_XFERINFOFUNCTION, &CurlProgressCallback);
    curl_easy_setopt(curl_.get(), CURLOPT_XFERINFODATA, this);
    // A URL may come from a server's answer, and must not reach local files or other services.
    curl_easy_setopt(curl_.get(), CURLOPT_PROTOCOLS_STR, "http,https");
}

bool HTTPDownloader::DownloadFile(const std::string& fileName)
{
    file_.open(fileName, std::ios::binary | std::ios::trunc);
    if (!file_.is_open()) {
        SendUpdate({.status = DOWNLOAD_ERROR, .url = url_});
        return false;
    }

    const CURLcode result = Transfer();
    if (result != CURLE_OK) {
        SendUpdate({.status = DOWNLOAD_ERROR, .url = url_, .message = GetErrorMessage(result)});
        return false;
    }
    SendUpdate({.status = DOWNLOAD_DONE, .percent = 100.0, .url = url_});
    return true;
}

void HTTPDownloader::Cancel()
{
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
}

void HTTPDownloader::ResetObserver()
{
    const std::lock_guard lock(mutex_);
    observer_ = nullptr;
    cancelled_ = true;
}

std::string HTTPDownloader::GetErrorMessage(CURLcode code)
{
    for (const auto& message : kErrorMessages) {
        if (message.code == code)
            return "Download error(" + std::to_string(code) + "): " + message.text;
    }
    return "Download error code: " + std::to_string(code);
}

CURLcode HTTPDownloader::Transfer()
{
    const CURLcode result = curl_easy_perform(curl_.get());
    file_.close();
    if (observerFailure_)
        std::rethrow_exception(observerFailure_);

    // A cancel reads the same whichever of the two callbacks noticed it.
    if (result == CURLE_ABORTED_BY_CALLBACK)
        return CURLE_WRITE_ERROR;
    if (result != CURLE_OK)
        return result;
    if (!ServerAccepted())
        return CURLE_HTTP_RETURNED_ERROR;
    return file_.fail() ? CURLE_WRITE_ERROR : CURLE_OK;
}

std::size_t HTTPDownloader::CurlWriteDataCallback(char* data, std::size_t size, std::size_t count,
                                                  void* downloader)
{
    auto& self = *static_cast<HTTPDownloader*>(downloader);
    const std::size_t length = size * count;
    return self.WriteData(data, length) && !self.IsCancelled() ? length : 0;
}

int HTTPDownloader::CurlProgressCallback(void* downloader, curl_off_t totalBytes, curl_off_t receivedBytes,
                                         curl_off_t, curl_off_t)
{
    auto& self = *static_cast<HTTPDownloader*>(downloader);
    const auto total = static_cast<double>(totalBytes);
    const auto received = static_cast<double>(receivedBytes);
    try {
        self.SendUpdate({.status = DOWNLOAD_IN_PROGRESS,
                         .percent = total > 0 ? 100.0 * received / total : 0.0,
                         .totalMB = total / kBytesPerMB,
                         .downloadedMB = received / kBytesPerMB,
                         .url = self.url_});
    } catch (...) {
        self.observerFailure_ = std::current_exception();
    }
    // This callback also runs while the server is silent, when no block would show the cancel.
    return self.observerFailure_ || self.IsCancelled();
}

bool HTTPDownloader::WriteData(const char* data, std::size_t length)
{
    // An error page is not the file that was asked for.
    if (ServerAccepted())
        file_.write(data, static_cast<std::streamsize>(length));
    return file_.good();
}

bool HTTPDownloader::ServerAccepted() const
{
    long status = 0;
    curl_easy_getinfo(curl_.get(), CURLINFO_RESPONSE_CODE, &status);
    return status >= 200 && status <= 299;
}

bool HTTPDownloader::IsCancelled()
{
    const std::lock_guard lock(mutex_);
    return cancelled_;
}

void HTTPDownloader::SendUpdate(const DownloadProgressInfo& info)
{
    const std::lock_guard lock(mutex_);
    if (observer_)
        observer_->Update(info);
}

} // namespace Zendrel::TessacqStudio::Tools
