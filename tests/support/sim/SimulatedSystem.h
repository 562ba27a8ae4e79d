#pragma once

#include "support/PrivateRoot.h"
#include "support/sim/SimulatedMachine.h"

namespace Testing {

/// Puts a simulated machine under the real driver library of this process: a private root with the
/// build's firmware, models and camera files, and the device host. Make it before TqOpenDriver, and
/// close the driver before it goes.
///
/// In real time frames come by themselves. With a stepped clock they come when the test advances it,
/// which suits tests that count them. A jumping clock would run away from the library's threads.
class SimulatedSystem {
public:
    explicit SimulatedSystem(const std::vector<std::string>& boards,
                             Sim::Clock::Mode mode = Sim::Clock::Mode::RealTime);

    SimulatedMachine& Machine() { return machine_; }
    const PrivateRoot& Root() const { return root_; }

    /// With a stepped clock: advances it in small steps, leaving the library's threads time to follow,
    /// until `condition` holds. False when that takes longer than the tests' patience.
    [[nodiscard]] bool PlayUntil(const std::function<bool()>& condition);

private:
    PrivateRoot root_;
    ScopedEnvironment deviceHost_;
    SimulatedMachine machine_;
};

} // namespace Testing
