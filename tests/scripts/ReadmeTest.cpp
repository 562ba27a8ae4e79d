// The C that the README shows builds as it stands there, at the language levels that the README names.
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Testing;

namespace {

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

} // namespace
