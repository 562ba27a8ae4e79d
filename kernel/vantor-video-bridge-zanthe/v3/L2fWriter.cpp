#include "vantor-video-bridge-zanthe/v3/L2fWriter.h"

namespace V3 {

void V3L2fController::WriteCommand(uint32_t address, const void* words, uint32_t lengthBytes)
{
    SetAddressAndLength(address, lengthBytes);
    CopyToRegisters(words, fifo_, Register{kFifoData.offset + fifoOffset_}, lengthBytes / sizeof(uint32_t));
}

void V3L2fController::SetAddressAndLength(uint32_t address, uint32_t lengthBytes)
{
    registers_.Write(At(kL2fTarget), address);
    registers_.Write(At(kL2fLength), lengthBytes);
}

bool V3L2fController::TestAndClearReady()
{
    if (!IsReady())
        return false;
    ClearReady();
    return true;
}

bool L2fWriter::Init()
{
    dpc_.Reset(new (NonPagedPool) CDeferredProcedureCall<L2fWriter>(this, &L2fWriter::Advance));
    return static_cast<bool>(dpc_);
}

void L2fWriter::Shutdown()
{
    {
        CSpinLockGuard guard(lock_);
        Withdraw();
    }
    dpc_.Reset();
}

bool L2fWriter::Write(const void* data, uint32_t lengthBytes, uint32_t address, bool wait)
{
    CNotificationEvent done;
    if (!dpc_ || !turn_.TryAcquire(kLongTimeoutMs))
        return false;
    {
        CSpinLockGuard guard(lock_);
        waiter_ = wait ? &done : nullptr;
        data_ = data;
        lengthBytes_ = lengthBytes;
        address_ = address;
        state_.Store(kIssued);
    }
    controller_.UnmaskInterrupt();
    if (!wait)
        return true;

    done.WaitFor(kLongTimeoutMs);
    // The routine sets the event and lets go of the turn in one step, so only a withdrawn block needs
    // the turn given back here.
    CSpinLockGuard guard(lock_);
    if (Withdraw()) {
        turn_.Release();
        return false;
    }
    return true;
}

bool L2fWriter::Withdraw()
{
    waiter_ = nullptr;
    if (state_.Exchange(kIdle) == kIdle)
        return false;
    data_ = nullptr;
    return true;
}

bool L2fWriter::WriteLocalMemory(uint32_t localAddress, const void* source, uint32_t lengthBytes)
{
    return Write(source, lengthBytes, localAddress, true);
}

bool L2fWriter::WriteBlock(const void* data, uint32_t address, uint32_t lengthBytes)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (lengthBytes > 0) {
        const uint32_t piece = lengthBytes <= kMaxL2fPieceBytes ? lengthBytes : kL2fPieceBytes;
        if (!Write(bytes, piece, address, piece == lengthBytes))
            return false;
        bytes += piece;
        address += piece;
        lengthBytes -= piece;
    }
    return true;
}

void L2fWriter::OnInterrupt()
{
    controller_.MaskInterrupt();
    if (state_.Load() != kIdle && dpc_)
        dpc_->Queue(0);
}

void L2fWriter::Advance(unsigned)
{
    CDpcSpinLockGuard guard(lock_);
    switch (state_.Load()) {
    case kIssued:
        if (controller_.TestAndClearReady()) {
            controller_.WriteCommand(address_, data_, lengthBytes_);
            state_.Store(kDataWritten);
        }
        break;
    case kDataWritten:
        state_.Store(kIdle);
        data_ = nullptr;
        if (waiter_)
            waiter_->Set();
        waiter_ = nullptr;
        turn_.Release();
        break;
    default: break;
    }
    if (state_.Load() != kIdle)
        controller_.UnmaskInterrupt();
}

} // namespace V3
