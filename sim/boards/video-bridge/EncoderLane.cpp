#include "sim/boards/video-bridge/EncoderLane.h"

namespace Sim::VideoBridge {
namespace {

constexpr uint16_t kSettingsLine = 0x8000;

} // namespace

void EncoderLane::TakeCommandWord(uint16_t word)
{
    line_[wordCount_++] = word;
    if (wordCount_ < line_.size())
        return;
    wordCount_ = 0;
    if (!program_.empty() && program_.back()[0] == kSettingsLine)
        program_.clear();
    program_.push_back(line_);
    isStreaming_ = line_[0] == kSettingsLine;
    position_ = 0;
}

void EncoderLane::ReadStream(std::span<uint8_t> bytes)
{
    for (uint8_t& byte : bytes)
        byte = StreamByte(lane_, position_++);
}

} // namespace Sim::VideoBridge
