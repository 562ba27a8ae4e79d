#include "sim/chips/Max3100.h"

namespace Sim {
namespace {

constexpr uint32_t kStartExchange = 0x20000000;
constexpr uint16_t kOperation = 0xC000;
constexpr uint16_t kReadData = 0x0000;
constexpr uint16_t kWriteData = 0x8000;
constexpr uint16_t kWriteConfiguration = 0xC000;
constexpr uint16_t kReceived = 1 << 15;
constexpr uint16_t kTransmitEmpty = 1 << 14;
constexpr uint16_t kFramingError = 1 << 10;
constexpr uint16_t kShutDown = 1 << 12;
constexpr uint16_t kTransmitInterrupt = 1 << 11;
constexpr uint16_t kReceiveInterrupt = 1 << 10;
constexpr uint16_t kFramedBadly = 1 << 8; ///< how a queued character remembers its framing error

constexpr auto kExchangeTime = std::chrono::microseconds(20);
constexpr auto kCharacterTime = std::chrono::microseconds(200);

} // namespace

Max3100::Max3100(Board& board, RegisterFile& registers, const Offsets& offsets)
    : board_(board), registers_(registers), offsets_(offsets)
{
    registers_.Add(offsets_.status).ReadOnly().OnRead([this] { return isBusy_ || isHeld_ ? 0u : 1u; });
    registers_.Add(offsets_.data).OnRead([this] { return uint32_t{answer_}; }).OnWrite([this](uint32_t word) {
        Shift(word);
    });
    registers_.Add(offsets_.control).OnRead([this] { return control_; }).OnWrite([this](uint32_t value) {
        control_ = value & 1;
    });
    Reset();
}

void Max3100::Reset()
{
    isBusy_ = false;
    control_ = 0;
    answer_ = 0;
    configuration_ = kOperation | kShutDown;
    isTransmitting_ = hasTransmitEdge_ = false;
    received_.clear();
}

bool Max3100::IsInterrupting() const
{
    if (configuration_ & kShutDown)
        return false;
    return ((configuration_ & kReceiveInterrupt) && !received_.empty()) ||
           ((configuration_ & kTransmitInterrupt) && hasTransmitEdge_);
}

bool Max3100::IsEngineInterrupting() const
{
    return control_ != 0 && !isBusy_ && !isHeld_;
}

void Max3100::Receive(uint8_t character, bool framingError)
{
    received_.push_back(static_cast<uint16_t>(character | (framingError ? kFramedBadly : 0)));
}

void Max3100::Shift(uint32_t word)
{
    if ((word & 0xFFFF0000) != kStartExchange)
        Fail("%s: SPI word 0x%08X without its start bit", board_.Name().c_str(), word);
    if (isBusy_ || isHeld_)
        Fail("%s: SPI word 0x%08X while the engine is busy", board_.Name().c_str(), word);
    const auto command = static_cast<uint16_t>(word);
    commands_.push_back(command);
    isBusy_ = true;
    const uint16_t answer = Answer(command);
    board_.After(kExchangeTime, [this, answer] {
        answer_ = answer;
        isBusy_ = false;
    });
}

uint16_t Max3100::Answer(uint16_t command)
{
    const uint16_t empty = isTransmitting_ ? 0 : kTransmitEmpty;
    switch (command & kOperation) {
    case kReadData: {
        hasTransmitEdge_ = false;
        if (received_.empty())
            return empty;
        const uint16_t character = received_.front();
        received_.pop_front();
        const uint16_t framing = character & kFramedBadly ? kFramingError : 0;
        return static_cast<uint16_t>(kReceived | empty | framing | (character & 0xFF));
    }
    case kWriteData:
        if (isTransmitting_)
            Fail("%s: a character for a UART that is still sending", board_.Name().c_str());
        sent_.push_back(static_cast<uint8_t>(command));
        isTransmitting_ = true;
        board_.After(kCharacterTime, [this] {
            isTransmitting_ = false;
            hasTransmitEdge_ = true;
        });
        return 0;
    case kWriteConfiguration: configuration_ = command; return empty;
    default:
        // Read configuration: not used by the driver.
        return configuration_;
    }
}

} // namespace Sim
