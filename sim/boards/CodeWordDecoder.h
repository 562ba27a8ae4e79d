#pragma once

#include "protocol/CodeWords.h"
#include "sim/boards/TestCard.h"
#include "sim/os/Clock.h"

#include <string>
#include <vector>

namespace Sim {

/// What the code words have told one timing unit.
struct UnitSettings {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pixelBytes = 1;
    uint32_t planes = 1;
    uint32_t bufferStart = 0;
    uint32_t lutBank = 0;
    uint32_t periodUs = 40000;
    uint32_t triggerMode = 0;
    uint32_t count = Protocol::kEndlessCount;
    uint32_t depthBits = 16;
    uint32_t segmentPixels = 0; ///< of a streamed line; 0: the whole line
    uint32_t groupLines = 1;

    Duration Period() const { return std::chrono::microseconds(periodUs); }
    /// Fails the machine when pixel size and planes name no format.
    SampleFormat Format() const;
};

/// The FPGA's side of the code port. An unknown opcode or unit fails the machine.
class CodeWordDecoder {
public:
    using ActionHandler = std::function<void(Protocol::Opcode action, uint32_t unit, uint32_t value)>;

    CodeWordDecoder(std::string boardName, uint32_t unitCount, ActionHandler onAction);

    /// Takes the next word that the core has written to the port.
    void Feed(uint32_t word);
    void Reset();

    UnitSettings& Unit(uint32_t unit) { return units_.at(unit); }

private:
    void Execute(uint32_t command, uint32_t value);

    std::string boardName_;
    std::vector<UnitSettings> units_;
    ActionHandler onAction_;
    std::optional<uint32_t> command_;
};

} // namespace Sim
