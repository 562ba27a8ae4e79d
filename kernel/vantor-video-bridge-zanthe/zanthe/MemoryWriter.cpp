#include "vantor-video-bridge-zanthe/zanthe/MemoryWriter.h"

namespace Zanthe {

bool CMemoryWriter::Arm(uint32_t localAddress, const void* source, uint32_t lengthBytes,
                        CNotificationEvent* waiter)
{
    if (!turn_.TryAcquire(kLongTimeoutMs))
        return false;
    {
        CSpinLockGuard guard(lock_);
        waiter_ = waiter;
        source_ = source;
        localAddress_ = localAddress;
        lengthBytes_ = lengthBytes;
        state_.Store(kArmed);
    }
    registers_.Write(kWriterControl, kWriterArm);
    return true;
}

bool CMemoryWriter::StartWrite(uint32_t localAddress, const void* source, uint32_t lengthBytes)
{
    return Arm(localAddress, source, lengthBytes, nullptr);
}

bool CMemoryWriter::WriteLocalMemory(uint32_t localAddress, const void* source, uint32_t lengthBytes)
{
    CNotificationEvent done;
    if (!Arm(localAddress, source, lengthBytes, &done))
        return false;
    done.WaitFor(kLongTimeoutMs);

    // After a time-out this withdraws the block, so that a late interrupt cannot reach for `source`.
    CSpinLockGuard guard(lock_);
    if (waiter_ != &done)
        return true;
    waiter_ = nullptr;
    source_ = nullptr;
    state_.Store(kIdle);
    turn_.Release();
    return false;
}

void CMemoryWriter::Advance()
{
    CDpcSpinLockGuard guard(lock_);
    switch (state_.Load()) {
    case kArmed:
        if (registers_.Read(kWriterControl) & kWriterReady) {
            registers_.Write(kWriterAddress, localAddress_);
            registers_.Write(kWriterLength, lengthBytes_);
            CopyToRegisters(source_, data_, kWriterData, lengthBytes_ / sizeof(uint32_t));
            state_.Store(kDataWritten);
        }
        registers_.Write(kWriterControl, kWriterArm);
        break;
    case kDataWritten:
        state_.Store(kIdle);
        if (CNotificationEvent* waiter = Exchange(waiter_, nullptr))
            waiter->Set();
        source_ = nullptr;
        turn_.Release();
        break;
    default: break;
    }
}

} // namespace Zanthe
