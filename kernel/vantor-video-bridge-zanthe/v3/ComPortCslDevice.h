#pragma once

#include "framework/ComPortCslBase.h"
#include "framework/DeferredProcedureCall.h"
#include "vantor-video-bridge-zanthe/v3/V3Registers.h"

namespace V3 {

/// The four camera-serial-line ports of an Orvane board: 0 and 1 on the first engine's registers, 2 and
/// 3 on the second's.
extern const CslRegisters kSerialPortRegisters[kSerialPortCount];

/// One port of the Orvane. Its interrupt arrives through the board's interrupt routine.
class CComPortCslDevice final : public CComPortCslBase {
public:
    CComPortCslDevice(CBaseDevice& board, uint32_t port, const CMemoryResource& window)
        : CComPortCslBase(board, port, window, kSerialPortRegisters[port])
    {
    }

    /// Creates the deferred routine; false without memory.
    [[nodiscard]] bool Init();
    int32_t Cleanup() override;

    /// The interrupt routine's half: masks the port, takes its status and defers the rest.
    void SerialAdapterInterrupt();

    /// The divisor of a rate of the table, or 0.
    static uint32_t FindDivisor(uint32_t baudRate);

private:
    uint32_t DivisorOf(uint32_t baudRate) const override { return FindDivisor(baudRate); }
    void Service(unsigned);

    COwned<CDeferredProcedureCall<CComPortCslDevice>> dpc_;
    uint32_t pendingStatus_ = 0; ///< atomic
};

} // namespace V3
