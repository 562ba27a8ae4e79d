// The long bit vectors of PSoC in-system serial programming.
//
// Only the length and the first 16 bits of each are those of a real part. The rest is filler that
// tells the vectors apart, so they program the simulated PSoC and no other.
#pragma once

#include <stdint.h>

namespace Protocol {

enum class IsspCommand : uint32_t {
    Initialize1,
    Initialize2,
    Initialize3Variant0,
    Initialize3Variant1,
    IdSetup,
    Erase,
    ProgramBlock,
    Secure,
    VerifySetup,
    ChecksumSetup,
};

struct IsspVector {
    IsspCommand command;
    uint32_t bitCount;
    uint16_t firstBits;
    uint16_t filler; ///< repeated to the end

    constexpr bool Bit(uint32_t index) const
    {
        return ((index < 16 ? firstBits : filler) >> (15 - index % 16) & 1) != 0;
    }
};

/// In the order of IsspCommand.
constexpr IsspVector kIsspVectors[] = {
    {IsspCommand::Initialize1, 396, 0b1100101000000000, 0x11E1},
    {IsspCommand::Initialize2, 286, 0b1101111011100000, 0x22D2},
    {IsspCommand::Initialize3Variant0, 836, 0b1101111011100000, 0x33C3},
    {IsspCommand::Initialize3Variant1, 836, 0b1101111011100000, 0x44B4},
    {IsspCommand::IdSetup, 330, 0b1101111011100010, 0x55A5},
    {IsspCommand::Erase, 308, 0b1001111110000010, 0x6696},
    {IsspCommand::ProgramBlock, 308, 0b1001111110001010, 0x7787},
    {IsspCommand::Secure, 308, 0b1001111110001010, 0x8878},
    {IsspCommand::VerifySetup, 264, 0b1101111011100000, 0x9969},
    {IsspCommand::ChecksumSetup, 286, 0b1101111011100000, 0xAA5A},
};

constexpr uint32_t kPsocBlockBytes = 64;

} // namespace Protocol
