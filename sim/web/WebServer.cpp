#include "web/WebServer.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace Sim {
namespace {

constexpr char kLoopback[] = "127.0.0.1";
constexpr std::string_view kRootUrlMark = "@ROOT_URL@";
constexpr std::size_t kWorkerCount = 4;
constexpr int kNotFound = 404;

struct Fault {
    enum Kind { None, Status, Stall, HangUp } kind = None;
    int status = 0;
    std::string location{};
    std::size_t sentBytes = 0;
};

bool StaysInsideFolder(const std::filesystem::path& path)
{
    return path.is_relative() && std::find(path.begin(), path.end(), "..") == path.end();
}

std::string ReplaceRootUrlMarks(std::string page, const std::string& rootUrl)
{
    for (auto at = page.find(kRootUrlMark); at != std::string::npos; at = page.find(kRootUrlMark, at))
        page.replace(at, kRootUrlMark.size(), rootUrl);
    return page;
}

void SendStatusPage(httplib::Response& response, int status, const std::string& location = "")
{
    response.status = status;
    if (!location.empty())
        response.set_header("Location", location);
    response.set_content("<html><body>Status " + std::to_string(status) + "</body></html>", "text/html");
}

} // namespace

class WebServer::Implementation {
public:
    explicit Implementation(std::filesystem::path folder) : folder_(std::move(folder))
    {
        server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkerCount); };
        server_.set_keep_alive_max_count(1);
        server_.Get("/.*", [this](const httplib::Request& request, httplib::Response& response) {
            Serve(request.path.substr(1), response);
        });

        const int port = server_.bind_to_any_port(kLoopback);
        if (port < 0)
            throw std::runtime_error("the web server cannot listen on the loopback interface");
        rootUrl_ = std::string("http://") + kLoopback + ':' + std::to_string(port) + '/';

        listener_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop that comes before the server runs would be lost.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~Implementation()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopRequested_.notify_all();
        server_.stop();
        listener_.join();
    }

    const std::string& RootUrl() const { return rootUrl_; }

    std::vector<std::string> Requests()
    {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

    void SetFault(const std::string& path, Fault fault)
    {
        const std::lock_guard lock(mutex_);
        faults_[path] = std::move(fault);
    }

private:
    void Serve(const std::string& path, httplib::Response& response)
    {
        const Fault fault = NoteRequest(path);
        if (fault.kind == Fault::Status)
            return SendStatusPage(response, fault.status, fault.location);

        const std::optional<std::string> content = Content(path);
        if (!content)
            SendStatusPage(response, kNotFound);
        else if (fault.kind == Fault::None)
            response.set_content(*content, "application/octet-stream");
        else
            SendInPart(response, *content, fault);
    }

    Fault NoteRequest(const std::string& path)
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(path);
        const auto fault = faults_.find(path);
        return fault == faults_.end() ? Fault{} : fault->second;
    }

    std::optional<std::string> Content(const std::filesystem::path& path) const
    {
        std::error_code ignored;
        if (!StaysInsideFolder(path) || !std::filesystem::is_regular_file(folder_ / path, ignored))
            return std::nullopt;
        std::ifstream file(folder_ / path, std::ios::binary);
        if (!file)
            return std::nullopt;
        std::ostringstream content;
        content << file.rdbuf();
        return path.extension() == ".asp" ? ReplaceRootUrlMarks(content.str(), rootUrl_) : content.str();
    }

    void SendInPart(httplib::Response& response, const std::string& content, const Fault& fault)
    {
        const auto send = [this, part = content.substr(0, fault.sentBytes), kind = fault.kind](
                              std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write(part.data(), part.size());
            if (kind == Fault::Stall) {
                std::unique_lock lock(mutex_);
                stopRequested_.wait(lock, [this] { return stopping_; });
            }
            return false;
        };
        response.set_content_provider(content.size(), "application/octet-stream", send);
    }

    const std::filesystem::path folder_;
    std::string rootUrl_;

    std::mutex mutex_;
    std::condition_variable stopRequested_;
    bool stopping_ = false;
    std::map<std::string, Fault> faults_;
    std::vector<std::string> requests_;

    httplib::Server server_;
    std::thread listener_;
};

WebServer::WebServer(std::filesystem::path folder)
    : implementation_(std::make_unique<Implementation>(std::move(folder)))
{
}

WebServer::~WebServer() = default;

const std::string& WebServer::RootUrl() const
{
    return implementation_->RootUrl();
}

std::vector<std::string> WebServer::Requests() const
{
    return implementation_->Requests();
}

void WebServer::AnswerWithStatus(const std::string& path, int status, const std::string& location)
{
    implementation_->SetFault(path, {.kind = Fault::Status, .status = status, .location = location});
}

void WebServer::Stall(const std::string& path, std::size_t sentBytes)
{
    implementation_->SetFault(path, {.kind = Fault::Stall, .sentBytes = sentBytes});
}

void WebServer::HangUp(const std::string& path, std::size_t sentBytes)
{
    implementation_->SetFault(path, {.kind = Fault::HangUp, .sentBytes = sentBytes});
}

} // namespace Sim
