// The machine's kernel log, in memory and in its root's var/log/kern.log.
#include "kernel/include/Os.h"
#include "support/PrivateRoot.h"
#include "support/sim/SimulatedMachine.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

/// The lines of the file, without their ends.
std::vector<std::string> LinesOf(const fs::path& file)
{
    std::istringstream text(Testing::ReadFile(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

/// How many of the process's descriptors are open on `file`.
size_t DescriptorsOn(const fs::path& file)
{
    size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        count += fs::read_symlink(entry.path(), gone) == file ? 1 : 0;
    }
    return count;
}

/// A line of the file as the machine of process `pid` writes it, stamped as the driver stamps its log.
std::string Stamped(pid_t pid, const std::string& text)
{
    return "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} \\[" + std::to_string(pid) + "\\] " + text;
}

TEST(KernelLog, ReachesTheRootsFileLineByLineAsItIsPrinted)
{
    const Testing::PrivateRoot root;
    const fs::path file = root.Path() / "var/log/kern.log";
    Testing::SimulatedMachine machine({"quelt2"});
    EXPECT_EQ(DescriptorsOn(file), 1u);
    ASSERT_THAT(LinesOf(file), testing::ElementsAre(
                                   testing::MatchesRegex(Stamped(getpid(), "Loading PellianQuelt driver"))));

    // A print of several lines gives each its own; one without an end is a line too.
    OsPrintk("%s\n%s\n", "first", "second");
    OsPrintk("without an end");
    OsPrintk("after it\n");
    EXPECT_THAT(LinesOf(file),
                testing::ElementsAre(HasSubstr("Loading"), testing::MatchesRegex(Stamped(getpid(), "first")),
                                     testing::MatchesRegex(Stamped(getpid(), "second")),
                                     testing::MatchesRegex(Stamped(getpid(), "without an end")),
                                     testing::MatchesRegex(Stamped(getpid(), "after it"))));
    EXPECT_EQ(machine.KernelLog(), "Loading PellianQuelt driver\nfirst\nsecond\nwithout an endafter it\n");
    EXPECT_EQ(DescriptorsOn(file), 1u);

    machine.Shutdown();
    EXPECT_THAT(LinesOf(file).back(),
                testing::MatchesRegex(Stamped(getpid(), "Unloading PellianQuelt Driver")));
}

TEST(KernelLog, KeepsTheLinesOfEveryProcessOfTheRootWhole)
{
    const Testing::PrivateRoot root;
    fs::create_directories(root.Path() / "var/log");
    Testing::WriteFile(root.Path() / "var/log/kern.log", "a line of the host\n");
    constexpr int kProcessCount = 4;
    constexpr int kLineCount = 2000;
    // Long enough lines that a writer which cut them anywhere would mix them up.
    const std::string padding(100, '.');
    std::vector<pid_t> processes;
    for (int p = 0; p < kProcessCount; ++p) {
        const pid_t process = fork();
        ASSERT_GE(process, 0);
        if (process == 0) {
            int status = 0;
            try {
                const Sim::Machine machine(Sim::Clock::Mode::Stepped);
                for (int line = 0; line < kLineCount; ++line)
                    OsPrintk("line %d %s\n", line, padding.c_str());
            } catch (...) {
                status = 1;
            }
            _exit(status);
        }
        processes.push_back(process);
    }
    for (const pid_t process : processes) {
        int status = -1;
        ASSERT_EQ(waitpid(process, &status, 0), process);
        EXPECT_EQ(status, 0);
    }

    const std::vector<std::string> lines = LinesOf(root.Path() / "var/log/kern.log");
    ASSERT_EQ(lines.size(), 1u + kProcessCount * kLineCount);
    EXPECT_EQ(lines[0], "a line of the host");
    const std::regex form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[(\d+)\] line (\d+) \.{100})");
    std::map<pid_t, int> nextLine;
    for (size_t at = 1; at < lines.size(); ++at) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(lines[at], parts, form)) << lines[at];
        int& expected = nextLine[std::stoi(parts[1])];
        EXPECT_EQ(std::stoi(parts[2]), expected++);
    }
    EXPECT_EQ(nextLine.size(), size_t{kProcessCount});
}

TEST(KernelLog, OfARootWhoseFileIsNoRegularOneStaysInMemory)
{
    const Testing::PrivateRoot root;
    fs::create_directories(root.Path() / "var/log");
    const fs::path file = root.Path() / "var/log/kern.log";
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    Testing::SimulatedMachine machine({"quelt2"});
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "simulated machine: the kernel log is kept in memory only, since " + file.string() +
                          " is not a regular file\n");
    EXPECT_EQ(machine.KernelLog(), "Loading PellianQuelt driver\n");
    EXPECT_EQ(DescriptorsOn(file), 0u);
}

} // namespace
