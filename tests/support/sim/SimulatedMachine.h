#pragma once

#include "sim/Machine.h"

namespace Testing {

/// A machine that fails the test when anything in it has failed, or when its cores leave anything
/// behind. Declare it before the clients that use it.
class SimulatedMachine : public Sim::Machine {
public:
    /// An empty machine: plug boards in, set faults, then Boot.
    explicit SimulatedMachine(Sim::Clock::Mode mode = Sim::Clock::Mode::Jumping) : Machine(mode) {}
    /// A booted machine with these boards of the board table.
    explicit SimulatedMachine(const std::vector<std::string>& boards,
                              Sim::Clock::Mode mode = Sim::Clock::Mode::Jumping);
    ~SimulatedMachine();

    /// The model of a board, in the order of plugging. Hold a Sim::Board::Access while looking into it.
    template <typename Model>
    Model& ModelAt(size_t index)
    {
        return dynamic_cast<Model&>(BoardAt(index));
    }
};

/// A generated file of share/tessacq/hard, such as "Wardel.hfm".
std::vector<uint8_t> ReadFirmware(const std::string& name);

} // namespace Testing
