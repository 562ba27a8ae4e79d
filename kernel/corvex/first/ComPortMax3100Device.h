#pragma once

#include "framework/ComPortDevice.h"
#include "framework/MemoryResource.h"

namespace Corvex::FirstGeneration {

using namespace Framework;

/// A port's SPI engine in the FPGA, through which the port's MAX3100 is reached.
struct Max3100Registers {
    uint32_t status;  ///< bit 0: idle, the answer of the last exchange can be read
    uint32_t data;    ///< 0x20000000 | command starts an exchange; reads give the answer
    uint32_t control; ///< 1 enables the engine's idle interrupt
    uint32_t rearm;   ///< written to the serial interrupt control when an exchange has been closed
};

constexpr Max3100Registers kMax3100Registers[] = {{0x16800, 0x17000, 0x16000, 0x40000000},
                                                  {0x14800, 0x15000, 0x14000, 0x10000000}};

/// One row of the rates that the UART's crystal allows.
struct Max3100BaudRate {
    uint32_t rate;
    uint32_t settableBit;
    uint32_t code;
};

/// A camera's serial port on a MAX3100 UART. Only one 16-bit exchange is in flight at a time; the
/// port's deferred routine closes it when the engine is idle and starts the next.
class CComPortMax3100Device final : public CComPortDevice {
public:
    /// What IOCTL_TQ_COM_IDENTIFY answers on these ports, in place of kSerialPortSignature.
    static constexpr uint32_t kSignature = 31;

    /// `board` and `registers` must outlive the port.
    CComPortMax3100Device(CBaseDevice& board, uint32_t portNumber, const CMemoryResource& registers,
                          const Max3100Registers& engine);

    /// The baud code of a rate; false, and `code` untouched, for a rate the UART does not offer.
    static bool FindBaudRate(uint32_t rate, uint16_t& code);

    Protocol::SerialProperties SerialAdapterGetProperties() const override;
    int32_t SerialAdapterShutdown() override;

    /// The UART raised its interrupt line. From the interrupt routine.
    void NoteUartInterrupt() { AtomicOr(&interruptPending_, 1); }
    /// Closes the exchange that has ended and starts the next. Only in the port's deferred routine.
    void ServiceSpi();

    uint16_t ConfigurationWord() const { return configuration_; }

private:
    static constexpr uint32_t kExchangeNone = 0, kReadData = 1, kWriteData = 2, kWriteConfiguration = 3;

    int32_t SerialAdapterInitialize() override;
    uint32_t SerialAdapterSignature() const override { return kSignature; }
    int32_t SerialAdapterSetBaudRate(const IoRequest& request) override;
    void SerialAdapterSetPending(uint32_t value) override;
    void SerialAdapterWakeUpTx() override;

    /// Takes the answer of the exchange that has ended; answers whether the re-arm value is due.
    bool CloseExchange(uint32_t exchange, uint32_t answer);
    /// Answers whether the engine's idle interrupt is needed again.
    bool StartExchange(bool& rearm);
    bool Send(uint32_t command);

    const CMemoryResource& registers_;
    Max3100Registers engine_;
    CSpinLock spiLock_;
    uint32_t interruptPending_ = 0;
    // Guarded by the port's lock.
    uint32_t exchange_ = kExchangeNone;
    uint16_t configuration_ = 0xD000;
    uint16_t pendingConfiguration_ = 0;
    bool configurationWaits_ = false;
    bool isTransmitterIdle_ = true;
};

} // namespace Corvex::FirstGeneration
