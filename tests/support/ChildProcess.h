#pragma once

#include "support/Files.h"
#include "support/Wait.h"

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace Testing {

/// A program started from the search path, in a process group of its own. When the object goes, the
/// program and whatever it started in its group are ended; when the test dies, the program is asked to end.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Id() const { return id_; }
    bool IsRunning();
    void Signal(int signal);
    /// Blocks until the program ends. Answers its exit status, or 128 + the signal that ended it.
    int Wait();
    /// As Wait, for at most `patience`; nothing when the program is still running then.
    std::optional<int> WaitFor(std::chrono::milliseconds patience = kPatience);

    /// What the program has written so far.
    std::string Output() const { return ReadFile(logs_ / "output"); }
    std::string Errors() const { return ReadFile(logs_ / "errors"); }

private:
    void Reap(int waitOptions);
    /// Whether the program has ended, without reaping it: until then its group's id cannot go to another.
    bool HasEnded() const;

    TemporaryDirectory logs_;
    pid_t id_ = -1;
    std::optional<int> status_;
};

struct ProgramResult {
    int status;
    std::string output;
    std::string errors;
};

/// Runs a program to its end. The status is 127 when it cannot be started.
ProgramResult RunProgram(const std::vector<std::string>& arguments);

} // namespace Testing
