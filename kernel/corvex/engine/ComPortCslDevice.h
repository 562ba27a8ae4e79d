#pragma once

#include "framework/ComPortCslBase.h"

namespace Corvex {

using namespace Framework;

/// The register sets of the camera serial lines.
constexpr CslRegisters kSerialPort0{{0x16000}, {0x17800}, {0x17000}, {0x16800}};
constexpr CslRegisters kSerialPort1{{0x14000}, {0x15800}, {0x15000}, {0x14800}};

/// A Corvex board's camera serial line. Its board calls ServiceUart from a deferred routine.
class CComPortCslDevice final : public CComPortCslBase {
public:
    CComPortCslDevice(CBaseDevice& board, uint32_t portNumber, const CMemoryResource& registers,
                      const CslRegisters& offsets, uint32_t clockPeriodNs)
        : CComPortCslBase(board, portNumber, registers, offsets), clockPeriodNs_(clockPeriodNs)
    {
    }

    /// The divisor of a rate for a UART clock of `clockPeriodNs`.
    static uint32_t Divisor(uint32_t baudRate, uint32_t clockPeriodNs);

    /// Empties the receiver, then feeds the transmitter.
    void ServiceUart();

private:
    uint32_t DivisorOf(uint32_t baudRate) const override { return Divisor(baudRate, clockPeriodNs_); }

    uint32_t clockPeriodNs_;
};

} // namespace Corvex
