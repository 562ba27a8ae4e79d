// A process killed while it acquires leaves the machine-wide state of its root usable: the next process
// under the same root opens the driver and grabs.
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/Wait.h"

#include <gmock/gmock.h>

#include <csignal>
#include <fstream>

using namespace Testing;
using testing::HasSubstr;

namespace {

struct Family {
    const char* board;
    const char* connector;
    const char* camFile;
};

constexpr Family kFamilies[] = {
    {"quelt2", "VID4", "PAL.cam"},
    {"wardel", "VID7", "PAL.cam"},
    {"orvane", "A", "FreeRun640.cam"},
    {"ebon", "X", "FreeRun640.cam"},
};

constexpr int kKills = 3;

/// The program that the launcher started: its only child.
pid_t ProgramOf(pid_t launcher)
{
    std::ifstream children("/proc/" + std::to_string(launcher) + "/task/" + std::to_string(launcher) +
                           "/children");
    pid_t program = -1;
    children >> program;
    return program;
}

std::vector<std::string> UnderLauncher(const std::filesystem::path& root, const Family& family,
                                       std::vector<std::string> program)
{
    std::vector<std::string> command{BuildDirectory() / "bin/tessacq-sim", "--boards", family.board, "--root",
                                     root};
    command.insert(command.end(), program.begin(), program.end());
    return command;
}

class KilledClient : public testing::TestWithParam<Family> {};

TEST_P(KilledClient, LeavesTheRootToTheNextProcess)
{
    const Family& family = GetParam();
    const TemporaryDirectory root;
    for (int kill = 0; kill < kKills; ++kill) {
        ChildProcess launcher(UnderLauncher(
            root.Path(), family,
            {BuildDirectory() / "tests/bin/acquiring-client", "0", family.connector, family.camFile}));
        ASSERT_TRUE(WaitUntil([&] {
                        return launcher.Output().find("acquiring") != std::string::npos ||
                               !launcher.IsRunning();
                    }) &&
                    launcher.IsRunning())
            << launcher.Errors();
        const pid_t program = ProgramOf(launcher.Id());
        ASSERT_GT(program, 0);
        ASSERT_EQ(::kill(program, SIGKILL), 0);
        EXPECT_EQ(launcher.Wait(), 128 + SIGKILL) << launcher.Errors();
    }

    const std::filesystem::path picture = root.Path() / "frame.pnm";
    const ProgramResult grab = RunProgram(UnderLauncher(
        root.Path(), family,
        {BuildDirectory() / "bin/tessacq-grab", "0", family.connector, family.camFile, "3", picture}));
    EXPECT_EQ(grab.status, 0) << grab.errors;
    EXPECT_THAT(grab.output, HasSubstr("Saved frame 3"));
    EXPECT_GT(std::filesystem::file_size(picture), 640u * 480u);
}

INSTANTIATE_TEST_SUITE_P(Families, KilledClient, testing::ValuesIn(kFamilies),
                         [](const auto& row) { return std::string(row.param.board); });

} // namespace
