#pragma once

#include "sim/bus/Board.h"

namespace Sim {

/// An FPGA's configuration logic. Gate the registers behind it with IsConfigured.
class Fpga {
public:
    /// Only a bitstream made for `design` configures it.
    Fpga(Board& board, std::string design) : board_(board), design_(std::move(design)) {}

    /// Takes the next byte from the configuration port. Once a bitstream has been accepted or
    /// rejected, further bytes are ignored until the next Reset.
    void Feed(uint8_t byte);
    /// Wipes the configuration.
    void Reset();

    bool IsConfigured() const { return state_ == State::Configured; }
    /// Of the last bitstream that was accepted.
    uint32_t Variant() const { return variant_; }
    uint32_t ConfigurationCount() const { return configurationCount_; }

    std::function<void()> onConfigured;

private:
    enum class State { Loading, Configured, Rejected };

    Board& board_;
    std::string design_;
    State state_ = State::Loading;
    std::vector<uint8_t> bytes_;
    uint32_t variant_ = 0;
    uint32_t configurationCount_ = 0;
};

/// The variant of a whole, sound bitstream for `design`; empty for anything else.
std::optional<uint32_t> CheckBitstream(std::span<const uint8_t> bytes, std::string_view design);

} // namespace Sim
