#include "sim/chips/CslUart.h"

#include <utility>

namespace Sim {
namespace {

constexpr uint32_t kOn = 1;
constexpr uint32_t kTransmitInterrupt = 2;
constexpr uint32_t kReceiveInterrupt = 4;

constexpr uint32_t kTransmitterEmpty = 0x02;
constexpr uint32_t kCharacterReceived = 0x20;
constexpr uint32_t kTakeCharacter = 0x100;

constexpr size_t kTransmitterDepth = 16;
constexpr std::chrono::milliseconds kBurstTime{1};

} // namespace

CslUart::CslUart(Board& board, RegisterFile& registers, const Offsets& offsets)
    : board_(board), registers_(registers), offsets_(offsets)
{
    registers.Add(offsets.control);
    registers.Add(offsets.divisor);
    registers.Add(offsets.status).OnRead([this] { return Status(); }).OnWrite([this](uint32_t bits) {
        errors_ &= ~bits;
        if (bits & kTakeCharacter && !received_.empty())
            received_.pop_front();
    });
    registers.Add(offsets.data)
        .OnRead([this] { return received_.empty() ? 0 : received_.front(); })
        .OnWrite([this](uint32_t character) { Send(character); });
}

uint32_t CslUart::Status() const
{
    return errors_ | (sending_.empty() ? kTransmitterEmpty : 0) |
           (received_.empty() ? 0 : kCharacterReceived);
}

bool CslUart::IsInterrupting() const
{
    const uint32_t control = registers_[offsets_.control];
    return (control & kTransmitInterrupt && sending_.empty()) ||
           (control & kReceiveInterrupt && (errors_ != 0 || !received_.empty()));
}

void CslUart::Reset()
{
    burstTimer_.Stop();
    received_.clear();
    sending_.clear();
    errors_ = 0;
}

void CslUart::Receive(uint16_t character)
{
    if (registers_[offsets_.control] & kOn)
        received_.push_back(character);
}

void CslUart::Send(uint16_t character)
{
    if (sending_.size() == kTransmitterDepth) {
        Fail("%s: the serial transmitter overflows", board_.Name().c_str());
        return;
    }
    sending_.push_back(character);
    if (!isStalled)
        burstTimer_.Start(kBurstTime);
}

void CslUart::FinishBurst()
{
    bursts.push_back(std::exchange(sending_, {}));
    if (echoes) {
        for (const uint16_t character : bursts.back())
            Receive(character);
    }
}

} // namespace Sim
