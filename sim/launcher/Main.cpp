// tessacq-sim: runs a program, unchanged, on a simulated machine.
#include "protocol/DeviceHost.h"
#include "protocol/EscapedText.h"
#include "sim/Installation.h"
#include "sim/MachineRoot.h"
#include "sim/launcher/LogTail.h"
#include "sim/launcher/Options.h"
#include "sim/launcher/TemporaryRoot.h"
#include "sim/web/WebServer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>
#include <utility>

namespace {

namespace fs = std::filesystem;
using namespace Launcher;

constexpr int kUsageError = 2;
// What env answers when it fails itself, and what it and the shells answer for a program that cannot run,
// or that is not there.
constexpr int kLauncherFailed = 125;
constexpr int kCannotRun = 126;
constexpr int kNotFound = 127;
constexpr int kKilledBySignal = 128;
/// How long a program that is asked to end may take before it is killed.
constexpr std::chrono::seconds kEndGrace{5};

using Protocol::Escaped;
using Protocol::Printable;

/// Shows on standard error what the driver's log gained during the run, when its root goes at the end:
/// what the log holds would go unread with it, and a program that fails often says why only there, at the
/// end. The lines are shown as they were logged, with the escapes that the driver wrote; only a byte that a
/// terminal would act on, and that reached the log by another writer, is escaped here.
void ShowWhatWasLogged(const LogTail& log)
{
    const std::optional<LogTail::Gain> gain = log.Read();
    if (!gain || (gain->lines.empty() && gain->earlierBytes == 0))
        return;
    std::cerr << "tessacq-sim: the driver logged this in the machine's log, which goes with its root:\n";
    if (gain->earlierBytes > 0)
        std::cerr << "tessacq-sim: the log holds " << gain->earlierBytes
                  << " bytes more before these lines, which are not shown\n";
    std::string_view lines = gain->lines;
    while (!lines.empty()) {
        const size_t end = lines.find('\n');
        std::cerr << "  " << Printable(lines.substr(0, end)) << '\n';
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
}

/// The launcher waits for these, so that it outlives the program and can clean up.
sigset_t AwaitedSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM})
        sigaddset(&signals, signal);
    return signals;
}

void Prepend(const char* variable, std::string item, char separator)
{
    if (const char* old = std::getenv(variable); old && *old)
        item += separator + std::string(old);
    setenv(variable, item.c_str(), true);
}

void SetEnvironment(const Options& options, const fs::path& root, const std::string& serverUrl)
{
    setenv("TESSACQ_ROOT", root.c_str(), true);
    setenv(Protocol::kDeviceHostVariable, Sim::DeviceHostPath().c_str(), true);
    setenv(Sim::kBoardsVariable, options.boards.c_str(), true);
    setenv("TESSACQ_CAMFILE_SERVER", serverUrl.c_str(), true);
    setenv("TESSACQ_CAMFILE_TEST_SERVER", serverUrl.c_str(), true);
    Prepend("LD_LIBRARY_PATH", Sim::LibraryDirectory(), ':');
    Prepend("no_proxy", "127.0.0.1", ',');
}

/// Starts the program as `program`. Answers 0, or the errno of a program that could not start.
int Start(std::span<char*> command, pid_t& program)
{
    // The program inherits neither our blocked signals nor the web server's ignored one.
    sigset_t blocked;
    sigset_t restored;
    sigemptyset(&blocked);
    sigemptyset(&restored);
    sigaddset(&restored, SIGPIPE);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &blocked);
    posix_spawnattr_setsigdefault(&attributes, &restored);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const int error = posix_spawnp(&program, command[0], nullptr, &attributes, command.data(), environ);
    posix_spawnattr_destroy(&attributes);
    return error;
}

/// Passes on what the program is sent. A program that is asked to end (SIGTERM) and has not within
/// kEndGrace is killed, so that the launcher can still clean up after it.
int AwaitExitStatus(pid_t program, const sigset_t& signals)
{
    using Clock = std::chrono::steady_clock;
    constexpr Clock::time_point kNever = Clock::time_point::max();
    Clock::time_point killAt = kNever;
    int status = 0;
    while (waitpid(program, &status, WNOHANG) == 0) {
        siginfo_t info;
        int signal = 0;
        if (killAt == kNever) {
            signal = sigwaitinfo(&signals, &info);
        } else if (const auto left = killAt - Clock::now(); left > Clock::duration::zero()) {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
            const timespec timeout{seconds.count(), std::chrono::nanoseconds(left - seconds).count()};
            signal = sigtimedwait(&signals, &info, &timeout);
        } else {
            // Still our child, not reaped: the id cannot have gone to another process.
            kill(program, SIGKILL);
            killAt = kNever;
        }
        // What the terminal sends has reached the program by itself.
        if (signal <= 0 || signal == SIGCHLD || info.si_code == SI_KERNEL)
            continue;
        kill(program, signal);
        if (signal == SIGTERM && killAt == kNever)
            killAt = Clock::now() + kEndGrace;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : kKilledBySignal + WTERMSIG(status);
}

int Run(const Options& options)
{
    // Before the web server starts its threads, which inherit the mask.
    const sigset_t signals = AwaitedSignals();
    std::signal(SIGCHLD, SIG_DFL);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::optional<TemporaryRoot> temporaryRoot;
    const fs::path root =
        options.root ? fs::weakly_canonical(fs::absolute(*options.root)) : temporaryRoot.emplace().Path();
    Sim::PrepareRoot(root);
    const LogTail log(Sim::LogPath(root));
    const Sim::WebServer server(Sim::DataDirectory() / "www");
    SetEnvironment(options, root, server.RootUrl());
    pid_t program = -1;
    if (const int error = Start(options.command, program); error != 0) {
        std::cerr << "tessacq-sim: cannot run '" << Escaped(options.command[0])
                  << "': " << std::strerror(error) << '\n';
        return error == ENOENT ? kNotFound : kCannotRun;
    }
    const int status = AwaitExitStatus(program, signals);
    if (temporaryRoot)
        ShowWhatWasLogged(log);
    return status;
}

/// A bad option is the caller's to mend, so the complaint points at the help.
std::optional<Options> ParsedOrComplained(std::span<char*> arguments)
try {
    return ParseOptions(arguments);
} catch (const std::exception& error) {
    std::cerr << "tessacq-sim: " << Escaped(error.what()) << " (see tessacq-sim --help)\n";
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = ParsedOrComplained({argv + 1, argv + argc});
    if (!options)
        return kUsageError;
    if (options->wantsHelp) {
        std::cout << HelpText();
        return 0;
    }
    try {
        return Run(*options);
    } catch (const std::exception& error) {
        // The machine could not be set up, which no option would mend.
        std::cerr << "tessacq-sim: " << Escaped(error.what()) << '\n';
        return kLauncherFailed;
    }
}
