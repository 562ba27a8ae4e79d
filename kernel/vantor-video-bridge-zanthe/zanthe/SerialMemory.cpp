#include "vantor-video-bridge-zanthe/zanthe/SerialMemory.h"

namespace Zanthe {
namespace {

constexpr uint32_t kWriteEnableCommand = 0x00000600;
constexpr uint32_t kReadStatusCommand = 0x00000500;
constexpr uint32_t kWriteByteCommand = 0x12000000;
constexpr uint32_t kReadByteCommand = 0x13000000;
constexpr uint32_t kAddressShift = 8;
constexpr uint32_t kWriteInProgress = 1;

} // namespace

int32_t CSerialMemory::Write(const IoRequest& request)
{
    uint32_t offset;
    if (!request.Read(offset) || !RangeFits(offset, request.outputSize, kSerialMemoryBytes))
        return kRefused;
    return Run(kWriteEnable, static_cast<uint8_t*>(request.output), offset, request.outputSize);
}

int32_t CSerialMemory::Read(const IoRequest& request)
{
    uint32_t offset;
    if (!request.Read(offset) || !RangeFits(offset, request.outputSize, kSerialMemoryBytes))
        return kRefused;
    return Run(kReadCommand, static_cast<uint8_t*>(request.output), offset, request.outputSize);
}

int32_t CSerialMemory::WaitIdle(const IoRequest&)
{
    return Run(kIdleWait, nullptr, 0, 0);
}

int32_t CSerialMemory::Run(State first, uint8_t* data, uint32_t offset, uint32_t lengthBytes)
{
    // The state machine always moves at least one byte.
    if (first != kIdleWait && lengthBytes == 0)
        return kOk;
    if (!turn_.TryAcquire(kLongTimeoutMs))
        return kRefused;

    CNotificationEvent done;
    {
        CSpinLockGuard guard(lock_);
        waiter_ = &done;
        data_ = data;
        remaining_ = lengthBytes;
        index_ = 0;
        address_ = offset;
        state_ = first;
    }
    registers_.Write(kSerialMemoryControl, kSerialMemoryArm);

    uint32_t stepsSeen = 0;
    for (;;) {
        done.WaitFor(kLongTimeoutMs);
        CSpinLockGuard guard(lock_);
        if (waiter_ != &done)
            return kOk;
        if (steps_ == stepsSeen) {
            // The board has stopped answering: nothing may touch the caller's memory after this.
            waiter_ = nullptr;
            data_ = nullptr;
            state_ = kIdle;
            turn_.Release();
            return kRefused;
        }
        stepsSeen = steps_;
    }
}

void CSerialMemory::Advance()
{
    CDpcSpinLockGuard guard(lock_);
    ++steps_;
    bool rearm = true;
    switch (state_) {
    case kIdle: rearm = false; break;
    case kWriteEnable:
    case kWriteByte:
    case kAskStatus:
    case kStatusBack: rearm = StepWrite(); break;
    case kReadCommand:
    case kByteArrived: rearm = StepRead(); break;
    case kIdleWait:
        if (IsReady()) {
            state_ = kIdleDone;
            Finish();
        }
        break;
    case kIdleDone:
        state_ = kIdle;
        EndRequest();
        rearm = false;
        break;
    }
    if (rearm)
        registers_.Write(kSerialMemoryControl, kSerialMemoryArm);
}

void CSerialMemory::StartWriteEnable()
{
    Command(kWriteEnableCommand);
    byteToWrite_ = data_[index_];
    state_ = kWriteByte;
}

bool CSerialMemory::StepWrite()
{
    switch (state_) {
    case kWriteEnable:
        if (!waiter_) {
            state_ = kIdle;
            EndRequest();
            return false;
        }
        if (IsReady())
            StartWriteEnable();
        return true;
    case kWriteByte:
        if (IsReady()) {
            Command(kWriteByteCommand | address_ << kAddressShift | byteToWrite_);
            ++address_;
            ++index_;
            --remaining_;
            state_ = kAskStatus;
        }
        return true;
    case kAskStatus:
        if (IsReady()) {
            Command(kReadStatusCommand);
            state_ = kStatusBack;
        }
        return true;
    default: break;
    }

    const bool writing = registers_.Read(kSerialMemoryData) & kWriteInProgress;
    const bool ready = IsReady();
    if (writing) {
        if (ready)
            Command(kReadStatusCommand);
        else
            state_ = kAskStatus;
        return true;
    }
    if (waiter_ && remaining_ != 0) {
        if (ready)
            StartWriteEnable();
        else
            state_ = kWriteEnable;
        return true;
    }
    state_ = kIdle;
    Finish();
    EndRequest();
    return false;
}

bool CSerialMemory::StepRead()
{
    if (state_ == kReadCommand) {
        if (IsReady()) {
            Command(kReadByteCommand | address_ << kAddressShift);
            state_ = kByteArrived;
        }
        return true;
    }
    if (!waiter_) {
        state_ = kIdle;
        EndRequest();
        return false;
    }
    data_[index_] = static_cast<uint8_t>(registers_.Read(kSerialMemoryData));
    ++address_;
    ++index_;
    if (--remaining_ == 0) {
        state_ = kIdle;
        Finish();
        EndRequest();
        return false;
    }
    if (IsReady())
        Command(kReadByteCommand | address_ << kAddressShift);
    else
        state_ = kReadCommand;
    return true;
}

void CSerialMemory::Finish()
{
    if (CNotificationEvent* waiter = Exchange(waiter_, nullptr))
        waiter->Set();
}

void CSerialMemory::EndRequest()
{
    data_ = nullptr;
    turn_.Release();
}

} // namespace Zanthe
