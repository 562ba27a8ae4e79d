#include "support/ChildProcess.h"

#include "support/Wait.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Testing {
namespace {

/// The process group of a process, or -1 when it has gone.
pid_t GroupOf(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may hold spaces; the state and the parent come after it.
    const size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string state;
    pid_t parent = -1;
    pid_t group = -1;
    fields >> state >> parent >> group;
    return group;
}

void KillGroupButLeader(pid_t group)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename();
        if (!std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const pid_t process = std::stoi(name);
        if (process != group && GroupOf(process) == group)
            kill(process, SIGKILL);
    }
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    constexpr int kLogFlags = O_WRONLY | O_CREAT | O_CLOEXEC;
    const int output = open((logs_ / "output").c_str(), kLogFlags, 0600);
    const int errors = open((logs_ / "errors").c_str(), kLogFlags, 0600);

    id_ = fork();
    if (id_ == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(output, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    const int forkError = errno;
    // Both sides set the group, so that it is there whichever runs first.
    if (id_ > 0)
        setpgid(id_, id_);
    close(output);
    close(errors);
    if (id_ < 0)
        throw std::system_error(forkError, std::generic_category(), "fork");
}

ChildProcess::~ChildProcess()
{
    if (status_)
        return;
    constexpr std::chrono::seconds kGrace{5};
    // A program under the launcher goes too, even when it does not end when asked. The launcher is
    // killed last, so that it can still clean up after the program.
    kill(-id_, SIGTERM);
    if (!WaitUntil([this] { return HasEnded(); }, kGrace)) {
        KillGroupButLeader(id_);
        (void)WaitUntil([this] { return HasEnded(); }, kGrace);
    }
    kill(-id_, SIGKILL);
    Wait();
}

bool ChildProcess::IsRunning()
{
    Reap(WNOHANG);
    return !status_;
}

void ChildProcess::Signal(int signal)
{
    if (IsRunning())
        kill(id_, signal);
}

int ChildProcess::Wait()
{
    while (!status_)
        Reap(0);
    return *status_;
}

std::optional<int> ChildProcess::WaitFor(std::chrono::milliseconds patience)
{
    if (!WaitUntil([this] { return !IsRunning(); }, patience))
        return std::nullopt;
    return status_;
}

bool ChildProcess::HasEnded() const
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(id_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid == id_;
}

void ChildProcess::Reap(int waitOptions)
{
    if (status_)
        return;
    int status = 0;
    const pid_t reaped = waitpid(id_, &status, waitOptions);
    if (reaped == id_)
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    else if (reaped < 0 && errno != EINTR)
        status_ = -1;
}

ProgramResult RunProgram(const std::vector<std::string>& arguments)
{
    ChildProcess program(arguments);
    const int status = program.Wait();
    return {status, program.Output(), program.Errors()};
}

} // namespace Testing
