// The command words that the parameter models send to the FPGA boards.
//
// After the first word that a core expects, a code is a list of pairs: a command, then its value.
#pragma once

#include <stdint.h>

namespace Protocol {

enum class Opcode : uint8_t {
    // Settings of a unit.
    Width = 0x01,       ///< pixels
    Height = 0x02,      ///< lines
    PixelSize = 0x03,   ///< bytes of a pixel in one plane
    Planes = 0x04,      ///< 1 or 3
    BufferStart = 0x05, ///< where the image lies in on-board memory
    LutBank = 0x06,
    Period = 0x07,      ///< microseconds from frame to frame
    TriggerMode = 0x08, ///< 0: free running; otherwise each frame waits for a trigger
    Count = 0x09,       ///< frames of the next sequence, or kEndlessCount
    Depth = 0x0A,       ///< significant bits of a two-byte sample
    Segment = 0x0B,     ///< pixels of each segment of a streamed line; 0: the whole line
    Group = 0x0C,       ///< lines that a streamed frame sends segment by segment together

    // Actions.
    Go = 0x20,
    Trigger = 0x21,
    Break = 0x22,  ///< ends the sequence after the current frame
    Abort = 0x23,  ///< ends the sequence at once
    Notify = 0x24, ///< asks the board to report that it has come this far
};

constexpr uint32_t kEndlessCount = 0xFFFFFFFF;

struct OpcodeName {
    const char* name;
    Opcode opcode;
};

/// Every opcode, under the name that model sources use.
// clang-format off
constexpr OpcodeName kOpcodeNames[] = {
    {"WIDTH", Opcode::Width},
    {"HEIGHT", Opcode::Height},
    {"PIXELSIZE", Opcode::PixelSize},
    {"PLANES", Opcode::Planes},
    {"BUFLOC", Opcode::BufferStart},
    {"LUTBANK", Opcode::LutBank},
    {"PERIOD", Opcode::Period},
    {"TRIGMODE", Opcode::TriggerMode},
    {"COUNT", Opcode::Count},
    {"DEPTH", Opcode::Depth},
    {"SEGMENT", Opcode::Segment},
    {"GROUP", Opcode::Group},
    {"GO", Opcode::Go},
    {"TRIG", Opcode::Trigger},
    {"BREAK", Opcode::Break},
    {"ABORT", Opcode::Abort},
    {"NOTIFY", Opcode::Notify},
};
// clang-format on

/// `unit` is the board's timing unit: a channel, connector or line, as the family counts them.
constexpr uint32_t CommandWord(Opcode opcode, uint32_t unit)
{
    return static_cast<uint32_t>(opcode) << 24 | (unit & 0xFF) << 16;
}

constexpr Opcode OpcodeOf(uint32_t command)
{
    return static_cast<Opcode>(command >> 24);
}

constexpr uint32_t UnitOf(uint32_t command)
{
    return command >> 16 & 0xFF;
}

} // namespace Protocol
