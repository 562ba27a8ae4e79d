#pragma once

#include "support/Files.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace Testing {

/// A program started from the search path. It is ended when the object goes or the test dies.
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

    /// What the program has written so far.
    std::string Output() const { return ReadFile(logs_ / "output"); }
    std::string Errors() const { return ReadFile(logs_ / "errors"); }

private:
    void Reap(int waitOptions);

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
