#include "support/sim/SimulatedMachine.h"

#include "sim/Installation.h"
#include "support/Files.h"

#include <gtest/gtest.h>

namespace Testing {

SimulatedMachine::SimulatedMachine(const std::vector<std::string>& boards, Sim::Clock::Mode mode)
    : Machine(mode)
{
    for (const std::string& board : boards)
        Plug(board);
    Boot();
}

SimulatedMachine::~SimulatedMachine()
{
    Shutdown();
    for (const std::string& failure : TakeFailures())
        ADD_FAILURE() << "simulated machine: " << failure;
    if (testing::Test::HasFailure() && !KernelLog().empty())
        std::cerr << "Kernel log:\n" << KernelLog();
}

std::vector<uint8_t> ReadFirmware(const std::string& name)
{
    const std::string contents = ReadFile(Sim::DataDirectory() / "hard" / name);
    return {contents.begin(), contents.end()};
}

} // namespace Testing
