#include "vantor-video-bridge-zanthe/video-bridge/MemoryWriter.h"

namespace VideoBridge {

bool CMemoryWriter::WriteLocalMemory(uint32_t localAddress, const void* source, uint32_t lengthBytes)
{
    if (!turn_.TryAcquire(kLongTimeoutMs))
        return false;
    {
        CSpinLockGuard guard(lock_);
        source_ = source;
        localAddress_ = localAddress;
        lengthBytes_ = lengthBytes;
        done_.Clear();
        state_.Store(kArmed);
    }
    registers_.Write(kWriterControl, kInterruptWhenReady);
    done_.WaitFor(kLongTimeoutMs);

    // After a time-out this withdraws the block, so that a late interrupt cannot reach for `source`.
    bool written;
    {
        CSpinLockGuard guard(lock_);
        written = state_.Exchange(kIdle) == kIdle;
    }
    turn_.Release();
    return written;
}

void CMemoryWriter::Advance()
{
    CDpcSpinLockGuard guard(lock_);
    if (state_.Load() == kDataWritten) {
        state_.Store(kIdle);
        done_.Set();
    } else if (state_.Load() == kArmed) {
        if (registers_.Read(kWriterStatus) & kWriterReady)
            SendBlock();
        registers_.Write(kWriterControl, kInterruptWhenReady);
    }
}

void CMemoryWriter::SendBlock()
{
    registers_.Write(kWriterStatus, kWriterReady);
    registers_.Write(kWriterAddress, localAddress_);
    registers_.Write(kWriterLength, lengthBytes_);
    CopyToRegisters(source_, data_, kWriterData, lengthBytes_ / sizeof(uint32_t));
    state_.Store(kDataWritten);
}

} // namespace VideoBridge
