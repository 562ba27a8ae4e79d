#include "support/sim/SimulatedSystem.h"

#include "protocol/DeviceHost.h"
#include "sim/Installation.h"
#include "sim/MachineRoot.h"
#include "support/Wait.h"

namespace Testing {

SimulatedSystem::SimulatedSystem(const std::vector<std::string>& boards, Sim::Clock::Mode mode)
    : deviceHost_(Protocol::kDeviceHostVariable, Sim::DeviceHostPath().string()), machine_(boards, mode)
{
    Sim::PrepareRoot(root_.Path());
}

bool SimulatedSystem::PlayUntil(const std::function<bool()>& condition)
{
    constexpr std::chrono::milliseconds kStep{5};
    return WaitUntil([&] {
        if (condition())
            return true;
        machine_.GetClock().Advance(kStep);
        return false;
    });
}

} // namespace Testing
