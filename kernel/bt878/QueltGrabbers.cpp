#include "QueltGrabbers.h"

#include "C878Video.h"
#include "I2CDevices.h"
#include "Registers.h"

namespace Bt878 {
namespace {

constexpr int32_t kInputsPerSwitch = 4;
constexpr uint8_t kInputBits = 0x03;

// The second byte of the board's own switch.
constexpr uint8_t kSwitchReset = 0x41;
constexpr uint8_t kSwitchSteady = 0x81;
constexpr uint8_t kSwitchChanging = 0x20;

// The Quelt 3I's ports, and the bits of each that belong to the video switches.
constexpr uint32_t kWidePort = kWideSwitch - kFirstVideoExtension;
constexpr uint32_t kBoardPort = kVideoSwitch - kFirstVideoExtension;
constexpr uint16_t kBoardPortMask = 0x0720;
constexpr uint16_t kWidePortMask = 0xFF01;
constexpr uint16_t kExtensionPortMask = 0x0700;

constexpr uint8_t kSwitchOff = 0x04;
constexpr uint8_t kNonSwitchBits = 0xF8;
constexpr uint8_t kWideSwitchOff = 0x01;
constexpr uint8_t kParityBit = 0x80;

} // namespace

CPellianQueltGrabber::CPellianQueltGrabber() : CGrabber(kIrqGpio) {}

void CPellianQueltGrabber::SetUpBoard()
{
    Window().Write(kGpioOutputEnable, kPinPulseEnable);
    Window().Write(kGpioDmaControl, kGpioIrqActiveLow);
    Window().Write(kGpioData, 0);
    Window().Write(kGpioData, kPinPulseEnable);
    pulseTimer_.Restart();
}

void CPellianQueltGrabber::SelectSource(int32_t source)
{
    constexpr int32_t kPulsesToLock = 2;

    if (source == source_) {
        gpioPulses_ = 1;
        return;
    }
    startThreshold_ = kPulsesToLock;
    gpioPulses_ = 0;
    vsyncCount_ = 0;
    pulseTimer_.ExpireLimit1();
    SetSourceMux(source);
    source_ = source;
}

void CPellianQueltGrabber::OnGpioInterrupt()
{
    if ((Window().Read(kGpioData) & kPinPulseIdle) != 0) {
        return;
    }
    Video().RearmPulseLatch();
    if (pulseTimer_.IsPast2()) {
        pulseTimer_.Restart();
    }
    Window().Write(kInterruptStatus, kIrqGpio);
}

bool CPellianQueltGrabber::IsStartAllowed(bool firstField)
{
    if (pulseTimer_.IsPast1()) {
        gpioPulses_ = 0;
        return false;
    }
    pulseTimer_.ExpireLimit1();
    return ++gpioPulses_ >= startThreshold_ && IsSelectedField(firstField);
}

// ---- Quelt 2 ----

void CPQ2Grabber::SetUpBoard()
{
    CPellianQueltGrabber::SetUpBoard();
    Video().SharedWriteSynchronised(I2CCommand::Write(kVideoSwitch, 0, kSwitchReset), C878Video::kUnmasked);
    Video().SharedWriteSynchronised(I2CCommand::Write(kVideoSwitch, 0, kSwitchSteady), C878Video::kUnmasked);
}

void CPQ2Grabber::SetSourceMux(int32_t source)
{
    Video().Queue(I2CCommand::Write(kVideoSwitch, source & kInputBits, kSwitchSteady | kSwitchChanging));
}

void CPQ2Grabber::OnStartTransfer()
{
    Video().Queue(I2CCommand::Write(kVideoSwitch, source_ & kInputBits, kSwitchSteady));
}

bool CPQ2Grabber::GetFieldParity()
{
    constexpr uint32_t kPinFirstField = 1 << 2;
    return (Window().Read(kGpioData) & kPinFirstField) != 0;
}

// ---- Quelt 3I ----

void CPQ3iGrabber::SetUpBoard()
{
    constexpr uint16_t kBoardResetMask = 0x07F1;
    constexpr uint16_t kExtensionResetMask = 0x07F0;

    CPellianQueltGrabber::SetUpBoard();
    C878Video& video = Video();
    video.SharedWriteSynchronised(I2CCommand::Write(kVideoSwitch, 0, kSwitchReset), kBoardResetMask);

    hasWideSwitch_ = video.WriteAndWait(I2CCommand::Write(kWideSwitch, 0, 0xFF));
    if (hasWideSwitch_) {
        video.SharedWriteSynchronised(I2CCommand::Write(kWideSwitch, 0, kWideSwitchOff), kWidePortMask);
    } else {
        for (uint8_t i = 0; i < kVideoExtensionCount; ++i) {
            video.SharedWriteSynchronised(I2CCommand::Write(kFirstVideoExtension + i, kSwitchOff, 0),
                                          kExtensionResetMask);
        }
    }
    video.SharedWriteSynchronised(I2CCommand::Write(kAuxiliaryPort, 0xFF, 0xFF), C878Video::kUnmasked);
}

uint32_t CPQ3iGrabber::PortOf(int32_t source) const
{
    const int32_t bank = source / kInputsPerSwitch % (1 + kVideoExtensionCount);
    if (bank <= 0) {
        return kBoardPort;
    }
    return hasWideSwitch_ ? kWidePort : bank - 1;
}

void CPQ3iGrabber::SetSourceMux(int32_t source)
{
    const uint32_t from = PortOf(source_);
    const uint32_t to = PortOf(source);
    ports_[kBoardPort].control |= kSwitchChanging;

    // The switches drive one line, so the old one lets go first.
    if (from != to) {
        ports_[from].select = kNonSwitchBits | kSwitchOff;
        if (from == kWidePort) {
            ports_[from].control = kNonSwitchBits | kWideSwitchOff;
        }
        WritePort(from);
    }

    const uint32_t input = source & kInputBits;
    if (to == kWidePort) {
        // Three multiplexers of two bits each, and in the lowest two bits the one that chooses among them.
        const uint32_t bank = source / kInputsPerSwitch % (1 + kVideoExtensionCount);
        ports_[to] = {static_cast<uint8_t>(input << 2 * bank | (bank - 1)), 0};
    } else {
        ports_[to].select = kNonSwitchBits | input;
    }
    WritePort(to);

    if (from != kBoardPort && to != kBoardPort) {
        WritePort(kBoardPort);
    }
}

void CPQ3iGrabber::WritePort(uint32_t port)
{
    uint16_t mask = kExtensionPortMask;
    if (port == kBoardPort) {
        mask = kBoardPortMask;
    } else if (port == kWidePort) {
        mask = kWidePortMask;
    }
    const Port& bytes = ports_[port];
    Video().SharedWrite(I2CCommand::Write(kFirstVideoExtension + port, bytes.select, bytes.control), mask);
}

void CPQ3iGrabber::OnStartTransfer()
{
    ports_[kBoardPort].control = kSwitchSteady;
    WritePort(kBoardPort);
}

void CPQ3iGrabber::OnVsync()
{
    // The read comes too late for this field, whose parity is the opposite of the last one read.
    parityByte_ ^= kParityBit;
    Video().Queue(I2CCommand::Read(kSupervisor, 1, &parityByte_));
    parityReads_ = Min(parityReads_ + 1, 2u);
}

bool CPQ3iGrabber::GetFieldParity()
{
    return (parityByte_ & kParityBit) != 0;
}

bool CPQ3iGrabber::IsStartAllowed(bool firstField)
{
    return CPellianQueltGrabber::IsStartAllowed(firstField) && parityReads_ > 1;
}

} // namespace Bt878
