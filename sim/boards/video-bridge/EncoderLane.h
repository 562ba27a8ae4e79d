#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace Sim::VideoBridge {

/// Stands in for one of a Talvo's encoders. It encodes nothing: it keeps the command lines that it
/// gets, and from the settings line that ends a program it delivers a counted run of bytes.
class EncoderLane {
public:
    using Line = std::array<uint16_t, 32>;

    explicit EncoderLane(uint32_t lane) : lane_(lane) {}

    /// The byte at `position` of a lane's stream, counted from the settings line.
    static uint8_t StreamByte(uint32_t lane, uint64_t position)
    {
        return static_cast<uint8_t>(position * 7 + position / 251 + lane * 64);
    }

    /// The lines of the program that is arriving or has arrived last.
    const std::vector<Line>& Program() const { return program_; }
    /// What has been written through the lane's register ports.
    std::map<uint16_t, uint16_t>& Registers() { return registers_; }
    bool IsStreaming() const { return isStreaming_; }

    void TakeCommandWord(uint16_t word);
    void ReadStream(std::span<uint8_t> bytes);
    /// Silent again until the next program.
    void Halt() { isStreaming_ = false; }

    /// Set by a test, it makes the core wait before each command line.
    bool isBusy = false;

private:
    uint32_t lane_;
    std::vector<Line> program_;
    Line line_{};
    size_t wordCount_ = 0;
    std::map<uint16_t, uint16_t> registers_;
    bool isStreaming_ = false;
    uint64_t position_ = 0;
};

} // namespace Sim::VideoBridge
