// The C that the README shows builds as it stands there, at the language levels that the README names, and
// its failures print what it shows.
#include "ReadmeExamples.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Testing;

namespace {

namespace fs = std::filesystem;

/// The blocks of a Markdown text that are marked as C, without their fences.
std::vector<std::string> CBlocks(const std::string& text)
{
    std::vector<std::string> blocks;
    std::istringstream lines(text);
    std::optional<std::string> block;
    for (std::string line; std::getline(lines, line);) {
        if (!block && line == "```c")
            block.emplace();
        else if (block && line == "```")
            blocks.push_back(*std::exchange(block, std::nullopt));
        else if (block)
            *block += line + '\n';
    }
    return blocks;
}

TEST(Readme, ItsCBuildsAsShownAsCAndAsCxx)
{
    const std::vector<std::string> blocks = CBlocks(ReadFile(SourceDirectory() / "README.md"));
    ASSERT_FALSE(blocks.empty()) << "the README shows no C";

    const TemporaryDirectory folder;
    std::vector<std::string> common = {"-O2", "-Wall", "-Wextra", "-Werror", "-pedantic-errors"};
    common.push_back("-I" + (SourceDirectory() / "driver/include").string());
    common.push_back("-L" + (BuildDirectory() / "lib").string());
    common.push_back("-lTessacq");
    if (*TESSACQ_SANITIZE)
        common.push_back(std::string("-fsanitize=") + TESSACQ_SANITIZE);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const std::string source = folder / ("block" + std::to_string(i) + ".c");
        WriteFile(source, blocks[i]);
        const std::vector<std::string> compilers[] = {
            {C_COMPILER, "-std=c99", source},
            {CXX_COMPILER, "-std=c++11", "-x", "c++", source, "-x", "none"},
        };
        for (std::vector<std::string> command : compilers) {
            command.insert(command.end(), common.begin(), common.end());
            command.insert(command.end(), {"-o", folder / "program"});
            const ProgramResult result = RunProgram(command);
            EXPECT_EQ(result.status, 0) << command[1] << ", block " << i << ":\n" << result.errors;
        }
    }
}

/// A top of the tree on which the README's commands run as they stand: `build/release` there is this build.
/// The paths under /tmp that they name lie in the case's own folder instead.
class ExampleTop {
public:
    explicit ExampleTop(std::vector<std::string> paths) : paths_(std::move(paths))
    {
        fs::create_directory(top_ / "build");
        fs::create_directory_symlink(BuildDirectory(), top_ / "build/release");
    }

    /// Where the case keeps what the README puts at `path`.
    std::string Moved(const std::string& path) const { return top_ / fs::path(path).filename(); }

    /// The README's text with its paths moved into the case's folder.
    std::string Private(std::string text) const
    {
        for (const std::string& path : paths_)
            text = Replaced(std::move(text), path, Moved(path));
        return text;
    }

    /// What a program printed, with the case's paths put back as the README names them.
    std::string Public(std::string text) const
    {
        for (const std::string& path : paths_)
            text = Replaced(std::move(text), Moved(path), path);
        return text;
    }

    /// Runs the lines in one shell at the top. Its output holds both streams, in the order written.
    ProgramResult Run(const std::vector<std::string>& lines) const
    {
        std::string script = "cd '" + top_.Path().string() + "' || exit\nexec 2>&1\n";
        for (const std::string& line : lines)
            script += line + '\n';
        return RunProgram({"bash", "-c", script});
    }

private:
    TemporaryDirectory top_;
    std::vector<std::string> paths_;
};

TEST(Readme, ItsMissingFirmwareStopsTheExampleAsShown)
{
    const TerminalExample example = ReadmeExampleAfter("**A missing firmware or model file.**");
    const ExampleTop top({"/tmp/r", "/tmp/frame.ppm"});
    std::vector<std::string> lines;
    for (const std::string& command : example.commands)
        lines.push_back(top.Private(command));

    const ProgramResult result = top.Run(lines);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(top.Public(result.output), Joined(example.printed));
}

// The README's user is another than the one who made the machine's root, and may write nothing in it. Here
// the root is made read-only instead, and the `setpriv` of the README's command keeps the user: as root it
// only drops the capabilities that pass over file permissions.
TEST(Readme, ItsServiceErrorIsPrintedAsShown)
{
    const TerminalExample example = ReadmeExampleAfter("**No right to the driver's files.**");
    ASSERT_EQ(example.commands.size(), 2u);
    const ExampleTop top({"/tmp/shared-root", "/tmp/frame.ppm"});
    const std::string root = top.Moved("/tmp/shared-root");
    const std::string dropped = geteuid() == 0 ? "command setpriv --bounding-set=-all --inh-caps=-all" : "";

    const ProgramResult result = top.Run({
        top.Private(example.commands[0]),
        "chmod -R a-w " + root,
        "setpriv() { while [[ $1 == --* ]]; do shift; done; " + dropped + " \"$@\"; }",
        top.Private(example.commands[1]),
        "status=$?; chmod -R u+w " + root + "; exit $status",
    });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(top.Public(result.output), Joined(example.printed));
}

} // namespace
