#include "corvex/engine/ComPortCslDevice.h"

namespace Corvex {

uint32_t CComPortCslDevice::Divisor(uint32_t baudRate, uint32_t clockPeriodNs)
{
    constexpr uint32_t kNanosecondsPerSecond = 1000000000;
    const uint32_t period = baudRate * clockPeriodNs * 16;
    return ((period / 2 + kNanosecondsPerSecond) / period - 2) & 0xFFFF;
}

void CComPortCslDevice::ServiceUart()
{
    CDpcSpinLockGuard guard(lock_);
    ServiceReceiver(AcknowledgeStatus());
    ServiceTransmitter(ReadStatus());
}

} // namespace Corvex
