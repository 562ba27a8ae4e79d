#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace Talvo {

constexpr size_t kWordsPerLine = 32;

/// The unit in which the encoder takes commands. Word 0 tells the kind and the length.
using CommandLine = std::array<uint16_t, kWordsPerLine>;

constexpr uint16_t kMemoryBlockLine = 0x1000;
constexpr uint16_t kRegisterLine = 0x2000;
constexpr uint16_t kWindowEndLine = 0x4000;
constexpr uint16_t kSettingsLine = 0x8000;

/// The 512 words of on-chip memory through which the encoder's external memory is written.
constexpr uint16_t kWindowAddress = 0x3E00;

/// Only the low 16 bits of the value reach the register.
struct RegisterWrite {
    uint32_t address;
    uint32_t value;
};

constexpr uint32_t HighHalf(uint32_t value)
{
    return value >> 16;
}

/// A line of at most 14 register writes.
CommandLine MakeRegisterLine(std::span<const RegisterWrite> writes);

/// The same line, followed by the trailer that some encoder blocks wait for.
CommandLine WithTrailer(CommandLine line, uint32_t trailer);

/// The lines composed so far. Lines beyond the capacity are dropped, and the program remembers that.
class CommandProgram {
public:
    static constexpr size_t kMaxLines = 2048;

    CommandProgram() { lines_.reserve(kMaxLines); }

    void Clear();
    void Append(const CommandLine& line);
    void AppendRegisters(std::initializer_list<RegisterWrite> writes);

    /// Words that are laid out as lines already; the last line is padded with zeros.
    void AppendVerbatim(std::span<const uint16_t> words);

    /// Stores words in on-chip memory, in as many lines as it takes.
    void AppendMemoryBlock(uint16_t wordAddress, std::span<const uint16_t> words);

    /// Stores an even number of bytes in external memory, one window at a time.
    void AppendDownload(uint32_t firstPage, std::span<const uint8_t> bytes);

    std::span<const CommandLine> Lines() const { return lines_; }
    bool Overflowed() const { return overflowed_; }

private:
    std::vector<CommandLine> lines_;
    bool overflowed_ = false;
};

/// Reads bytes as little-endian words; an odd last byte is ignored.
std::vector<uint16_t> ToWords(std::span<const uint8_t> bytes);

} // namespace Talvo
