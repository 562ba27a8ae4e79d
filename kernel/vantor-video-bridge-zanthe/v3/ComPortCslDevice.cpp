#include "vantor-video-bridge-zanthe/v3/ComPortCslDevice.h"

namespace V3 {
namespace {

struct Divisor {
    uint32_t baudRate;
    uint32_t divisor;
};

constexpr Divisor kDivisors[] = {
    {600, 10415}, {1200, 5206}, {1800, 3470}, {2400, 2602}, {3600, 1734},
    {4800, 1300}, {7200, 866},  {9600, 649},  {14400, 432}, {19200, 324},
    {28800, 215}, {38400, 161}, {57600, 107}, {115200, 52}, {230400, 25},
};

} // namespace

const CslRegisters kSerialPortRegisters[kSerialPortCount] = {
    {{0x0D000}, {0x0E800}, {0x0E000}, {0x0D800}},
    {{0x0F000}, {0x10800}, {0x10000}, {0x0F800}},
    {{0x4D000}, {0x4E800}, {0x4E000}, {0x4D800}},
    {{0x4F000}, {0x50800}, {0x50000}, {0x4F800}},
};

uint32_t CComPortCslDevice::FindDivisor(uint32_t baudRate)
{
    for (const Divisor& row : kDivisors) {
        if (row.baudRate == baudRate)
            return row.divisor;
    }
    return 0;
}

bool CComPortCslDevice::Init()
{
    dpc_.Reset(new (NonPagedPool)
                   CDeferredProcedureCall<CComPortCslDevice>(this, &CComPortCslDevice::Service));
    return static_cast<bool>(dpc_);
}

int32_t CComPortCslDevice::Cleanup()
{
    SerialAdapterShutdown();
    dpc_.Reset();
    return kOk;
}

void CComPortCslDevice::SerialAdapterInterrupt()
{
    MaskInterrupts();
    AtomicOr(&pendingStatus_, AcknowledgeStatus());
    if (dpc_)
        dpc_->Queue();
}

void CComPortCslDevice::Service(unsigned)
{
    const uint32_t status = AtomicFetchAndClear(&pendingStatus_);
    CDpcSpinLockGuard guard(lock_);
    ServiceReceiver(status);
    ServiceTransmitter(status);
}

} // namespace V3
