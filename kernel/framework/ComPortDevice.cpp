#include "framework/ComPortDevice.h"

#include "framework/IoctlTable.h"

namespace Framework {

using namespace Protocol;

namespace {

constexpr uint32_t kParityBit = 0x100;
constexpr uint32_t kCharacterMask = 0x1FF;

bool HasOddOnes(uint8_t byte)
{
    byte ^= byte >> 4;
    byte ^= byte >> 2;
    return (byte ^ byte >> 1) & 1;
}

} // namespace

uint32_t ComPortParityBit(uint8_t byte, Parity parity)
{
    const bool isSet = parity == Parity::Mark || parity == (HasOddOnes(byte) ? Parity::Even : Parity::Odd);
    return byte | (isSet ? kParityBit : 0);
}

bool ComPortCheckParity(uint32_t character, Parity parity)
{
    return (character & kCharacterMask) == ComPortParityBit(static_cast<uint8_t>(character), parity);
}

// ---- Opening ----

int32_t CComPortDevice::Open(FileSlot* file, int32_t flags)
{
    constexpr uint32_t kSettlingMs = 50;

    CGuard guard(deviceSemaphore_);
    if (isOpen_)
        return kInUse;
    if (const int32_t result = board_.Open(file, flags); result != kOk)
        return result;
    const int32_t result = IoctlBoard(IOCTL_TQ_COM_CONFIG, portNumber_);
    OsSleep(kSettlingMs);
    isOpen_ = result == kOk;
    if (!isOpen_)
        board_.Release(file, flags);
    return result;
}

int32_t CComPortDevice::Release(FileSlot* file, int32_t flags)
{
    CGuard guard(deviceSemaphore_);
    isOpen_ = false;
    return board_.Release(file, flags);
}

bool CComPortDevice::Reserve()
{
    CGuard guard(deviceSemaphore_);
    return !Exchange(isOpen_, true);
}

void CComPortDevice::Unreserve()
{
    CGuard guard(deviceSemaphore_);
    isOpen_ = false;
}

int32_t CComPortDevice::IoctlBoard(uint32_t code, uint32_t value)
{
    TqDeviceIoRequest request{reinterpret_cast<uintptr_t>(&value), 0, sizeof value, 0};
    return board_.Ioctl(nullptr, code, &request);
}

int32_t CComPortDevice::Configure()
{
    Reset();
    return SerialAdapterInitialize();
}

void CComPortDevice::Reset()
{
    CSpinLockGuard guard(lock_);
    timeouts_ = kDefaultTimeouts;
    errors_ = 0;
    received_.Empty();
}

// ---- Data ----

int32_t CComPortDevice::Read(void* buffer, uint32_t length)
{
    // The caller's memory may fault, so it is not touched under the lock.
    uint8_t bytes[kQueueSize];
    uint32_t count = 0;
    {
        CSpinLockGuard guard(lock_);
        while (count < length && received_.Pop(bytes[count]))
            ++count;
    }
    if (count != 0)
        OsMemCopy(buffer, bytes, count);
    return static_cast<int32_t>(count);
}

int32_t CComPortDevice::Write(const void* buffer, uint32_t length)
{
    if (length == 0)
        return 0;
    COwnedArray<uint8_t> copy;
    if (!copy.Allocate(length, NonPagedPool))
        return kNoMemory;
    if (OsCopyFromUser(copy.Get(), buffer, length) != 0)
        return kRefused;

    CGuard turn(writerTurn_);
    {
        CSpinLockGuard guard(lock_);
        writeDone_.Clear();
        toSend_ = copy.Get();
        toSendBytes_ = length;
        sentBytes_ = 0;
    }
    SerialAdapterWakeUpTx();
    writeDone_.Wait();

    // After a signal the service is still sending from the copy.
    CSpinLockGuard guard(lock_);
    toSend_ = nullptr;
    return static_cast<int32_t>(sentBytes_);
}

void CComPortDevice::ReceiveCharacter(uint32_t character)
{
    if (!ComPortCheckParity(character, lineControl_.parity))
        NoteErrors(kParityError);
    if (!received_.Push(static_cast<uint8_t>(character)))
        NoteErrors(kQueueOverrun);
}

uint32_t CComPortDevice::TakeCharacterToSend()
{
    const uint8_t byte = toSend_[sentBytes_++];
    if (sentBytes_ == toSendBytes_) {
        toSend_ = nullptr;
        writeDone_.Set();
    }
    return ComPortParityBit(byte, lineControl_.parity);
}

// ---- Requests ----

int32_t CComPortDevice::Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* envelope)
{
    if (!envelope)
        return kInvalid;
    const void* input = CallerAddress(envelope->inputAddress);
    void* output = CallerAddress(envelope->outputAddress);
    const IoRequest request{file, input, input ? envelope->inputSize : 0, output,
                            output ? envelope->outputSize : 0};
    switch (code) {
    case IOCTL_SERIAL_SET_BAUD_RATE: return SerialAdapterSetBaudRate(request);
    case IOCTL_SERIAL_SET_LINE_CONTROL: return SerialAdapterSetLineControl(request);
    case IOCTL_SERIAL_SET_TIMEOUTS: return SetTimeouts(request);
    case IOCTL_SERIAL_PURGE: return Purge(request);
    case IOCTL_SERIAL_GET_COMMSTATUS: return GetCommStatus(request);
    case IOCTL_TQ_COM_IDENTIFY: return request.Reply(SerialAdapterSignature());
    default: return kNotImplemented;
    }
}

int32_t CComPortDevice::SerialAdapterApplySetting(uint32_t setting)
{
    CGuard turn(settingTurn_);
    {
        CSpinLockGuard guard(lock_);
        settingApplied_.Clear();
        SerialAdapterSetPending(setting);
    }
    SerialAdapterWakeUpTx();
    settingApplied_.Wait();
    return kOk;
}

int32_t CComPortDevice::SetTimeouts(const IoRequest& request)
{
    SerialTimeouts timeouts;
    if (!request.Read(timeouts))
        return kRefused;
    if ((timeouts.readInterval & timeouts.readTotalMultiplier & timeouts.readTotalConstant &
         timeouts.writeTotalMultiplier & timeouts.writeTotalConstant) == kNoSerialTimeout)
        return kInvalid;
    CSpinLockGuard guard(lock_);
    timeouts_ = timeouts;
    return kOk;
}

int32_t CComPortDevice::Purge(const IoRequest& request)
{
    uint32_t mask;
    if (!request.Read(mask))
        return kRefused;
    if (mask > kPurgeAll)
        return kInvalid;
    CSpinLockGuard guard(lock_);
    if (mask & kPurgeReceived)
        received_.Empty();
    return kOk;
}

int32_t CComPortDevice::GetCommStatus(const IoRequest& request)
{
    if (!request.HasRoomFor<SerialStatus>())
        return kRefused;
    SerialStatus status{};
    {
        CSpinLockGuard guard(lock_);
        status.errors = Exchange(errors_, 0u);
        status.bytesReceived = received_.InQueue();
    }
    return request.Reply(status);
}

} // namespace Framework
