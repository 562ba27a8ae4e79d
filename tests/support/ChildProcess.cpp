#include "support/ChildProcess.h"

#include "support/Wait.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace Testing {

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
    // Longer than the launcher gives a program that it was asked to end, so that it can still clean up.
    constexpr std::chrono::seconds kGrace{10};
    // Signals go to the group itself: while the program is not reaped, its group's id cannot go to
    // another, and they reach only what it started.
    kill(-id_, SIGTERM);
    (void)WaitUntil([this] { return HasEnded(); }, kGrace);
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
