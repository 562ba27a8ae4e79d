#pragma once

#include "protocol/IsspVectors.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Sim {

/// A PSoC microcontroller as its three programming wires show it. What its program does is the
/// business of the board model, which asks for Version.
class Psoc {
public:
    using Block = std::array<uint8_t, Protocol::kPsocBlockBytes>;

    /// `variant` is the third initialisation vector that the part expects. It starts blank.
    explicit Psoc(uint32_t variant = 0) : variant_(variant) {}

    /// The levels that the board drives; a released wire counts as low. May be called when nothing has
    /// changed.
    void SetPins(bool reset, bool clock, bool data);
    /// The level of the data wire. Polling it is what lets a busy part finish.
    bool ReadData();

    /// The FPGA boards' form of the two: a pair of bits for each wire in bits 16 to 21, and the data
    /// level in bit 18. Other bits are ignored.
    void WritePinRegister(uint32_t value);
    uint32_t ReadPinRegister();

    /// A program states its version in its first two bytes, high byte first. A blank part answers 0.
    uint16_t Version() const { return flash[0][0] << 8 | flash[0][1]; }
    /// Makes the part look programmed.
    void SetVersion(uint16_t version);
    bool IsBlank() const;

    std::vector<Block> flash = std::vector<Block>(256);
    Block security{};
    uint16_t siliconId = 0x0034;
    /// Programming this block gets one bit wrong.
    std::optional<uint32_t> weakBlock;
    uint32_t eraseCount = 0;
    uint32_t pinChangeCount = 0;

private:
    enum class Phase { Running, Command, TurningToBusy, Busy, Trailer, Answering };

    void Clock(bool bit);
    void Decode();
    bool DecodeAccess();
    void DecodeVector();
    void Execute(Protocol::IsspCommand command);
    uint8_t ReadRegister(uint32_t address) const;
    uint16_t Checksum() const;
    uint32_t Field(size_t first, size_t count) const;
    void Enter(Phase phase);

    uint32_t variant_;
    bool reset_ = false;
    bool clock_ = false;
    bool data_ = false;
    Phase phase_ = Phase::Running;
    uint32_t step_ = 0; ///< clocks or polls in this phase
    std::vector<bool> bits_;
    uint32_t initialisationStage_ = 0;
    Block sram_{};
    uint8_t blockNumber_ = 0;
    uint16_t result_ = 0; ///< the two result registers, the lower address in the low byte
    uint8_t answer_ = 0;
};

} // namespace Sim
