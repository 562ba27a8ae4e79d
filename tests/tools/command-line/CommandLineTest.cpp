// The command lines of the programs that ship: help, usage errors, and failures that name their cause.
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr int kUsageError = 2;

std::string Program(const char* name)
{
    return BuildDirectory() / "bin" / name;
}

TEST(CommandLine, HelpGoesToTheOutputAndWrongArgumentsAreUsageErrors)
{
    for (const char* name : {"tessacq-grab", "tessacq-modelc"}) {
        const ProgramResult help = RunProgram({Program(name), "--help"});
        EXPECT_EQ(help.status, 0) << name << help.errors;
        EXPECT_THAT(help.output, StartsWith(std::string("Usage: ") + name + " ")) << name;
        EXPECT_THAT(help.errors, IsEmpty()) << name;
    }

    const std::vector<std::vector<std::string>> wrong = {
        {Program("tessacq-grab")},
        {Program("tessacq-grab"), "--frames", "0", "VID1", "PAL.cam", "3", "out.ppm"},
        {Program("tessacq-grab"), "0", "VID1", "PAL.cam", "3abc", "out.ppm"},
        {Program("tessacq-grab"), "0", "VID1", "PAL.cam", "0", "out.ppm"},
        {Program("tessacq-grab"), "0", "VID1", "PAL.cam", "-2", "out.ppm"},
        {Program("tessacq-grab"), "0", "VID1", "PAL.cam", "", "out.ppm"},
        {Program("tessacq-grab"), "0", "VID1", "PAL.cam", "99999999999", "out.ppm"},
        {Program("tessacq-modelc")},
        {Program("tessacq-modelc"), "--frobnicate", "a.qpm", "a.qpx"},
        {Program("tessacq-modelc"), "-x", "a.qpm", "a.qpx"},
    };
    for (const std::vector<std::string>& arguments : wrong) {
        const ProgramResult result = RunProgram(arguments);
        const std::string line = arguments.size() > 4 ? arguments[4] : "";
        EXPECT_EQ(result.status, kUsageError) << arguments[0] << ' ' << line << result.errors;
        EXPECT_THAT(result.errors, HasSubstr("Usage: ")) << arguments[0] << ' ' << line;
        EXPECT_THAT(result.output, IsEmpty());
    }
    EXPECT_THAT(RunProgram(wrong[2]).errors, HasSubstr("'3abc'"));
}

TEST(CommandLine, TheExampleNamesTheCallAndTheValueThatFailed)
{
    const TemporaryDirectory folder;
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"7", "VID1", "PAL.cam", "1"}, "TqSetParamStr(TQ_DriverIndex, \"7\"): No Board Found"},
        {{"0", "VID1", "Missing.cam", "1"}, "TqSetParamStr(TQ_CamFile, \"Missing.cam\"): File not found"},
    };
    for (const auto& [arguments, message] : cases) {
        std::vector<std::string> command = {Program("tessacq-sim"), "--boards", "wardel",
                                            Program("tessacq-grab")};
        command.insert(command.end(), arguments.begin(), arguments.end());
        command.push_back(folder / "frame.ppm");
        const ProgramResult result = RunProgram(command);
        EXPECT_EQ(result.status, 1) << message;
        EXPECT_THAT(result.errors, StartsWith(std::string("tessacq-grab: ") + message));
    }

    // A picture that cannot be saved names its path and the reason.
    const ProgramResult result =
        RunProgram({Program("tessacq-sim"), "--boards", "wardel", Program("tessacq-grab"), "0", "VID1",
                    "PAL.cam", "1", folder / "no folder/frame.ppm"});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, StartsWith("tessacq-grab: " + (folder / "no folder/frame.ppm").string() +
                                          ": No such file or directory"));
}

TEST(CommandLine, TheModelCompilerRefusesADeepFormulaWithItsLine)
{
    const TemporaryDirectory folder;
    for (const std::string& formula :
         {std::string(3000, '(') + "1" + std::string(3000, ')'), std::string(100000, '-') + "1"}) {
        WriteFile(folder / "Deep.qpm", "channel model;\n\ninteger A { value " + formula + "; }\n");
        const ProgramResult result =
            RunProgram({Program("tessacq-modelc"), folder / "Deep.qpm", folder / "Deep.qpx"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, (folder / "Deep.qpm").string() + ":3: the formula is nested too deeply\n");
    }
}

TEST(CommandLine, TheModelCompilerSaysWhyItCannotReadASource)
{
    const TemporaryDirectory folder;
    const std::filesystem::path huge = folder / "Huge.qpm";
    WriteFile(huge, "");
    // Sparse: it takes no room on the disk, but reading it whole would take 64 GiB of memory.
    std::filesystem::resize_file(huge, uint64_t{64} << 30);
    std::filesystem::create_directory(folder / "Folder.qpm");

    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"Huge.qpm", "68719476736 bytes, more than the 67108864 that are read whole"},
        {"Folder.qpm", "Is a directory"},
        {"Missing.qpm", "No such file or directory"},
    };
    for (const auto& [name, reason] : cases) {
        const ProgramResult result =
            RunProgram({Program("tessacq-modelc"), folder / name, folder / "Out.qpx"});
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_EQ(result.errors, (folder / name).string() + ": cannot be read: " + reason + "\n");
    }

    // A control character in a name is shown, not sent to the terminal.
    const ProgramResult result =
        RunProgram({Program("tessacq-modelc"), folder / "Odd\x1B[2J.qpm", folder / "Out.qpx"});
    EXPECT_EQ(result.errors,
              (folder / "Odd\\x1B[2J.qpm").string() + ": cannot be read: No such file or directory\n");
}

TEST(CommandLine, TheModelCompilerSaysWhyItCannotWriteItsOutput)
{
    const TemporaryDirectory folder;
    WriteFile(folder / "Small.qpm", "channel model;\ninteger A;\n");
    const std::string missing = folder / "no folder/Out.qpx";
    const struct {
        std::string dependencyFile;
        std::string output;
        std::string message;
    } cases[] = {
        {"", missing, missing + ": cannot be written: No such file or directory"},
        {"", folder.Path(), folder.Path().string() + ": cannot be written: Is a directory"},
        {"", "/dev/full", "/dev/full: cannot be written: No space left on device"},
        {missing, folder / "Out.qpx", missing + ": cannot be written: No such file or directory"},
    };
    for (const auto& [dependencyFile, output, message] : cases) {
        std::vector<std::string> command = {Program("tessacq-modelc"), folder / "Small.qpm", output};
        if (!dependencyFile.empty())
            command.insert(command.begin() + 1, {"-d", dependencyFile});
        const ProgramResult result = RunProgram(command);
        EXPECT_EQ(result.status, 1) << message;
        EXPECT_EQ(result.errors, message + "\n");
    }
}

} // namespace
} // namespace Testing
