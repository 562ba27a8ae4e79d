#pragma once

#include "framework/ComPortDevice.h"
#include "framework/MemoryResource.h"

namespace Framework {

struct CslRegisters {
    Register control;
    Register status;
    Register data;
    Register divisor;
};

/// A port on the camera-serial-line UART of an FPGA. A family adds its divisors and the way in which the
/// UART's interrupt reaches the steps below.
class CComPortCslBase : public CComPortDevice {
public:
    Protocol::SerialProperties SerialAdapterGetProperties() const override;
    int32_t SerialAdapterShutdown() override;

protected:
    CComPortCslBase(CBaseDevice& board, uint32_t portNumber, const CMemoryResource& window,
                    const CslRegisters& registers)
        : CComPortDevice(board, portNumber), window_(window), registers_(registers)
    {
    }

    /// Asked only for the rates that the UART offers. Never 0.
    virtual uint32_t DivisorOf(uint32_t baudRate) const = 0;

    // Any context.

    /// Silences the UART until ServiceTransmitter.
    void MaskInterrupts() const;
    uint32_t ReadStatus() const { return window_.Read(registers_.status); }
    /// Reads the status and clears what it reports.
    uint32_t AcknowledgeStatus() const;

    // The service: both, in this order, under the port's lock.

    /// Empties the receiver and notes its errors.
    void ServiceReceiver(uint32_t status);
    /// Gives a ready transmitter the pending divisor and the next characters, and enables the interrupts
    /// that are needed from here on.
    void ServiceTransmitter(uint32_t status);

private:
    int32_t SerialAdapterInitialize() override;
    int32_t SerialAdapterSetBaudRate(const IoRequest& request) override;
    void SerialAdapterSetPending(uint32_t divisor) override { pendingDivisor_ = divisor; }
    void SerialAdapterWakeUpTx() override;

    const CMemoryResource& window_;
    CslRegisters registers_;
    // Guarded by the port's lock.
    uint32_t pendingDivisor_ = 0;
    bool isTransmitterIdle_ = true;
};

} // namespace Framework
