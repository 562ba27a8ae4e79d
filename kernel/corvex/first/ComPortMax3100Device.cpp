#include "corvex/first/ComPortMax3100Device.h"

namespace Corvex::FirstGeneration {
namespace {

constexpr Register kSerialInterruptControl{0x1000};

constexpr Max3100BaudRate kBaudRates[] = {
    {600, 0x20, 0xF},     {1200, 0x40, 0xE},    {1800, 0x80, 0x7},     {2400, 0x100, 0xD},
    {4800, 0x200, 0xC},   {7200, 0x400, 0x5},   {9600, 0x800, 0xB},    {14400, 0x1000, 0x4},
    {19200, 0x2000, 0xA}, {38400, 0x4000, 0x9}, {57600, 0x40000, 0x2}, {115200, 0x20000, 0x1},
};

// Commands and answers of the UART.
constexpr uint32_t kStartExchange = 0x20000000;
constexpr uint32_t kReadDataCommand = 0x0000;
constexpr uint32_t kWriteDataCommand = 0x8000;
constexpr uint32_t kWriteConfigurationCommand = 0xC000;
constexpr uint32_t kReceived = 1 << 15;
constexpr uint32_t kTransmitEmpty = 1 << 14;
constexpr uint32_t kFramingBit = 1 << 10;
constexpr uint32_t kCharacterBits = 0x1FF;
constexpr uint32_t kEngineIdle = 1;
constexpr uint32_t kInterruptEnables = 0x0F00;

// Configuration words.
constexpr uint16_t kShutDown = 0xD000;
constexpr uint32_t kRunning = 0xFFFFCC00; ///< replaces every bit but the baud code's
constexpr uint32_t kBaudBits = 0x000F0000;

} // namespace

CComPortMax3100Device::CComPortMax3100Device(CBaseDevice& board, uint32_t portNumber,
                                             const CMemoryResource& registers, const Max3100Registers& engine)
    : CComPortDevice(board, portNumber), registers_(registers), engine_(engine)
{
}

bool CComPortMax3100Device::FindBaudRate(uint32_t rate, uint16_t& code)
{
    for (const Max3100BaudRate& row : kBaudRates) {
        if (row.rate == rate) {
            code = static_cast<uint16_t>(row.code);
            return true;
        }
    }
    return false;
}

Protocol::SerialProperties CComPortMax3100Device::SerialAdapterGetProperties() const
{
    Protocol::SerialProperties properties{};
    properties.packetLength = sizeof properties;
    properties.packetVersion = 2;
    properties.serviceMask = 1;
    properties.providerSubtype = 1;
    properties.providerCapabilities = 0xC8;
    properties.settableParameters = 0x2F;
    properties.settableData = 0x000C;
    properties.settableStopParity = 0x1F05;
    for (const Max3100BaudRate& row : kBaudRates) {
        properties.maxBaud = Max(properties.maxBaud, row.rate);
        properties.settableBaud |= row.settableBit;
    }
    return properties;
}

int32_t CComPortMax3100Device::SerialAdapterSetBaudRate(const IoRequest& request)
{
    uint32_t rate;
    uint16_t code = 0;
    if (!request.Read(rate))
        return kRefused;
    if (!FindBaudRate(rate, code))
        return kInvalid;
    {
        CSpinLockGuard guard(lock_);
        baudRate_ = rate;
    }
    return SerialAdapterApplySetting(kBaudBits + code);
}

int32_t CComPortMax3100Device::SerialAdapterInitialize()
{
    uint32_t rate;
    {
        CSpinLockGuard guard(lock_);
        rate = baudRate_;
    }
    uint16_t code = 0;
    if (!FindBaudRate(rate, code))
        return kInvalid;
    return SerialAdapterApplySetting(kRunning | (code & 0xF));
}

int32_t CComPortMax3100Device::SerialAdapterShutdown()
{
    {
        CSpinLockGuard guard(lock_);
        configuration_ = pendingConfiguration_ = kShutDown;
    }
    SerialAdapterWakeUpTx();
    return kOk;
}

/// The high half selects the bits to replace, the low half gives them. Under the port's lock.
void CComPortMax3100Device::SerialAdapterSetPending(uint32_t value)
{
    configurationWaits_ = true;
    configuration_ = static_cast<uint16_t>((value & 0xFFFF) | (configuration_ & ~(value >> 16)));
    pendingConfiguration_ = configuration_;
}

void CComPortMax3100Device::SerialAdapterWakeUpTx()
{
    registers_.Write({engine_.control}, 1);
}

void CComPortMax3100Device::ServiceSpi()
{
    if (!(registers_.Read({engine_.status}) & kEngineIdle))
        return;
    const uint32_t answer = registers_.Read({engine_.data}) & 0xFFFF;
    uint32_t exchange;
    {
        CDpcSpinLockGuard guard(lock_);
        exchange = Exchange(exchange_, kExchangeNone);
    }
    bool rearm = CloseExchange(exchange, answer);
    if (StartExchange(rearm))
        registers_.Write({engine_.control}, 1);
    if (rearm)
        registers_.Write(kSerialInterruptControl, engine_.rearm);
}

bool CComPortMax3100Device::CloseExchange(uint32_t exchange, uint32_t answer)
{
    bool applied = false;
    {
        CDpcSpinLockGuard guard(lock_);
        if (exchange == kReadData) {
            if (answer & kReceived)
                ReceiveCharacter(answer & kCharacterBits);
            if (answer & kTransmitEmpty)
                isTransmitterIdle_ = true;
            if (answer & kFramingBit)
                NoteErrors(Protocol::kFramingError);
        } else if (exchange == kWriteConfiguration) {
            applied = Exchange(configurationWaits_, false);
            if (answer & kTransmitEmpty)
                isTransmitterIdle_ = true;
        }
    }
    if (applied)
        SettingApplied();
    return exchange != kExchangeNone;
}

/// Writes a command when the engine is idle; false, and nothing written, when it is busy.
bool CComPortMax3100Device::Send(uint32_t command)
{
    CDpcSpinLockGuard guard(spiLock_);
    if (!(registers_.Read({engine_.status}) & kEngineIdle))
        return false;
    (void)registers_.Read({engine_.control});
    registers_.Write({engine_.data}, kStartExchange | command);
    return true;
}

bool CComPortMax3100Device::StartExchange(bool& rearm)
{
    if (AtomicFetchAndClear(&interruptPending_) != 0) {
        if (Send(kReadDataCommand)) {
            CDpcSpinLockGuard guard(lock_);
            exchange_ = kReadData;
        } else {
            // Kept for the next pass.
            AtomicOr(&interruptPending_, 1);
        }
        return true;
    }
    CDpcSpinLockGuard guard(lock_);
    if (pendingConfiguration_ != 0) {
        const uint16_t word = pendingConfiguration_;
        if (Send(kWriteConfigurationCommand | word)) {
            rearm = (word & kInterruptEnables) != 0;
            pendingConfiguration_ = 0;
            exchange_ = kWriteConfiguration;
        }
        return true;
    }
    if (isTransmitterIdle_ && IsSending()) {
        CDpcSpinLockGuard spi(spiLock_);
        if (registers_.Read({engine_.status}) & kEngineIdle) {
            (void)registers_.Read({engine_.control});
            const uint32_t character = TakeCharacterToSend() & kCharacterBits;
            registers_.Write({engine_.data}, kStartExchange | kWriteDataCommand | character);
            isTransmitterIdle_ = false;
            exchange_ = kWriteData;
        }
        return true;
    }
    return false;
}

} // namespace Corvex::FirstGeneration
