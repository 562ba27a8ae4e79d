#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Sim {

/// Stands in for the web server of the camera-file archive: serves a folder on a free loopback port,
/// from threads of its own. All members may be called from any thread.
///
/// A file named *.asp is a page: "@ROOT_URL@" in it is replaced by RootUrl(), so that it can link to
/// other files although the port differs from run to run.
class WebServer {
public:
    /// Takes connections on return; throws std::runtime_error when it cannot listen. From then on the
    /// process ignores SIGPIPE.
    explicit WebServer(std::filesystem::path folder);
    /// Ends stalled answers and joins the threads.
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    /// Ends with a slash.
    const std::string& RootUrl() const;

    /// The paths asked for so far, in order. Like all paths here, they are relative to RootUrl().
    std::vector<std::string> Requests() const;

    // Faults. Each replaces the path's earlier one.

    /// Answers with `status` and a short HTML page. A redirection points at `location`.
    void AnswerWithStatus(const std::string& path, int status, const std::string& location = "");
    /// Announces the whole file, sends its first `sentBytes` and then stays silent.
    void Stall(const std::string& path, std::size_t sentBytes);
    /// Announces the whole file, sends its first `sentBytes` and hangs up.
    void HangUp(const std::string& path, std::size_t sentBytes);

private:
    class Implementation;
    std::unique_ptr<Implementation> implementation_;
};

} // namespace Sim
