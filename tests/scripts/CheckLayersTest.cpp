#include "support/BuildPaths.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

using namespace Testing;

namespace {

TEST(CheckLayers, RefusesExactlyTheIncludesThatCrossALayer)
{
    const struct {
        const char* file;
        const char* include;
        bool allowed;
    } cases[] = {
        {"driver/api/A.cpp", "\"protocol/Envelope.h\"", true},
        {"driver/api/A.cpp", "<vector>", true},
        {"tests/A.cpp", "\"os/Clock.h\"", true},
        {"driver/api/A.cpp", "\"os/Clock.h\"", false},
        {"driver/api/A.cpp", "\"../../sim/os/Clock.h\"", false},
        {"driver/include/a.h", "<protocol/Envelope.h>", false},
        {"sim/boards/A.cpp", "\"BaseDevice.h\"", false},
        // The studio reads the driver's log as the launcher does, and speaks to no core.
        {"apps/Studio/A.cpp", "\"protocol/LogReader.h\"", true},
        {"apps/Studio/A.cpp", "\"protocol/Envelope.h\"", false},
    };
    for (const auto& [file, include, allowed] : cases) {
        const TemporaryDirectory tree;
        for (const char* header :
             {"protocol/include/protocol/Envelope.h", "protocol/include/protocol/LogReader.h",
              "sim/os/Clock.h", "kernel/framework/BaseDevice.h"})
            WriteFile(tree / header, "");
        WriteFile(tree / file, std::string("#include ") + include + '\n');

        const ProgramResult result = RunProgram({SourceDirectory() / "scripts/check-layers", tree.Path()});
        EXPECT_EQ(result.status, allowed ? 0 : 1) << file << " includes " << include << result.errors;
        EXPECT_EQ(result.output.starts_with(std::string(file) + ":1:"), !allowed);
    }
}

} // namespace
