#include "framework/ComPortCslBase.h"

namespace Framework {
namespace {

enum Control : uint32_t { kOff = 0, kMasked = 1, kReceiving = 5, kReceivingAndSending = 7 };

constexpr uint32_t kTransmitterReady = 0x02;
constexpr uint32_t kCharacterReceived = 0x20;
constexpr uint32_t kOverrun = 0x40;
constexpr uint32_t kBadFrame = 0x80;
constexpr uint32_t kTakeCharacter = 0x100;

constexpr uint32_t kTransmitterDepth = 15;

struct BaudRate {
    uint32_t rate;
    uint32_t settableBit; ///< in SerialProperties, which has none for three of the rates
};

constexpr BaudRate kBaudRates[] = {
    {600, 0x20},   {1200, 0x40},    {1800, 0x80},     {2400, 0x100},     {3600, 0},
    {4800, 0x200}, {7200, 0x400},   {9600, 0x800},    {14400, 0x1000},   {19200, 0x2000},
    {28800, 0},    {38400, 0x4000}, {57600, 0x40000}, {115200, 0x20000}, {230400, 0},
};

bool IsOffered(uint32_t rate)
{
    for (const BaudRate& row : kBaudRates) {
        if (row.rate == rate)
            return true;
    }
    return false;
}

} // namespace

Protocol::SerialProperties CComPortCslBase::SerialAdapterGetProperties() const
{
    Protocol::SerialProperties properties{};
    properties.packetLength = sizeof properties;
    properties.packetVersion = 2;
    properties.serviceMask = 1;
    properties.providerSubtype = 1;         // RS-232
    properties.providerCapabilities = 0xC0; // total and interval time-outs
    properties.settableParameters = 2;      // the rate
    properties.settableData = 8;            // eight bits
    properties.settableStopParity = 0x101;  // one stop bit, no parity
    for (const BaudRate& row : kBaudRates) {
        properties.maxBaud = Max(properties.maxBaud, row.rate);
        properties.settableBaud |= row.settableBit;
    }
    return properties;
}

int32_t CComPortCslBase::SerialAdapterInitialize()
{
    CSpinLockGuard guard(lock_);
    window_.Write(registers_.divisor, DivisorOf(baudRate_));
    window_.Write(registers_.control, kReceivingAndSending);
    return kOk;
}

int32_t CComPortCslBase::SerialAdapterShutdown()
{
    CSpinLockGuard guard(lock_);
    pendingDivisor_ = 0;
    window_.Write(registers_.control, kOff);
    return kOk;
}

int32_t CComPortCslBase::SerialAdapterSetBaudRate(const IoRequest& request)
{
    uint32_t rate;
    if (!request.Read(rate))
        return kRefused;
    if (!IsOffered(rate))
        return kInvalid;
    {
        CSpinLockGuard guard(lock_);
        baudRate_ = rate;
    }
    return SerialAdapterApplySetting(DivisorOf(rate));
}

void CComPortCslBase::SerialAdapterWakeUpTx()
{
    window_.Write(registers_.control, kReceivingAndSending);
}

void CComPortCslBase::MaskInterrupts() const
{
    window_.Write(registers_.control, kMasked);
}

uint32_t CComPortCslBase::AcknowledgeStatus() const
{
    const uint32_t status = ReadStatus();
    window_.Write(registers_.status, status);
    return status;
}

void CComPortCslBase::ServiceReceiver(uint32_t status)
{
    while (status & kCharacterReceived && ReadStatus() & kCharacterReceived) {
        const uint32_t character = window_.Read(registers_.data);
        window_.Write(registers_.status, kTakeCharacter);
        ReceiveCharacter(character);
    }
    if (status & kOverrun)
        NoteErrors(Protocol::kQueueOverrun);
    if (status & kBadFrame)
        NoteErrors(Protocol::kFramingError);
}

void CComPortCslBase::ServiceTransmitter(uint32_t status)
{
    if (status & kTransmitterReady) {
        if (pendingDivisor_ != 0) {
            window_.Write(registers_.divisor, Exchange(pendingDivisor_, 0u));
            SettingApplied();
        }
        isTransmitterIdle_ = !IsSending();
        for (uint32_t count = 0; count < kTransmitterDepth && IsSending(); ++count)
            window_.Write(registers_.data, TakeCharacterToSend());
    }
    // A writer may have asked for the transmitter since the status was read; that must not be undone.
    const bool needsTransmitter = !isTransmitterIdle_ || IsSending() || pendingDivisor_ != 0;
    window_.Write(registers_.control, needsTransmitter ? kReceivingAndSending : kReceiving);
}

} // namespace Framework
