#include "XServer.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace bench {

namespace {

// Xvfb is up in well under a second; a loaded machine may take many times that.
constexpr int kStartTimeoutMs = 30'000;

/// Reads what `descriptor` gives up to the first line's end, or "" when it closes or stays silent.
std::string ReadLine(int descriptor)
{
    std::string line;
    pollfd waiting{descriptor, POLLIN, 0};
    char next = 0;
    while (poll(&waiting, 1, kStartTimeoutMs) == 1 && read(descriptor, &next, 1) == 1) {
        if (next == '\n')
            return line;
        line += next;
    }
    return "";
}

/// Runs in the child of a fork, while the driver's threads run in the parent: nothing here may allocate.
[[noreturn]] void RunXvfb(int displayFd, const char* displayFdText)
{
    // The server goes with this program, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    fcntl(displayFd, F_SETFD, 0);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execlp("Xvfb", "Xvfb", "-displayfd", displayFdText, "-noreset", "-nolisten", "tcp", "-screen", "0",
           "1920x1080x24", static_cast<char*>(nullptr));
    _exit(127);
}

} // namespace

XServer::XServer()
{
    const char* named = std::getenv("DISPLAY");
    const std::string name = named && *named ? std::string(named) : StartOwn();
    if (name.empty())
        return;
    display_ = XOpenDisplay(name.c_str());
    if (!display_)
        failure_ = "cannot open the display " + name;
}

XServer::~XServer()
{
    if (display_)
        XCloseDisplay(display_);
    EndOwn();
}

std::string XServer::StartOwn()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        failure_ = "no pipe for Xvfb";
        return "";
    }
    const std::string displayFdText = std::to_string(ends[1]);
    ownServer_ = fork();
    if (ownServer_ == 0)
        RunXvfb(ends[1], displayFdText.c_str());
    close(ends[1]);
    const std::string number = ownServer_ > 0 ? ReadLine(ends[0]) : "";
    close(ends[0]);
    if (number.empty()) {
        failure_ = "Xvfb did not start (DISPLAY is not set; scripts/packages.txt lists xvfb)";
        EndOwn();
        return "";
    }
    return ':' + number;
}

void XServer::EndOwn()
{
    if (ownServer_ <= 0)
        return;
    kill(ownServer_, SIGTERM);
    waitpid(ownServer_, nullptr, 0);
    ownServer_ = -1;
}

} // namespace bench
