#pragma once

#include "framework/IoRequest.h"
#include "framework/Locks.h"
#include "vantor-video-bridge-zanthe/zanthe/Registers.h"

namespace Zanthe {

/// The board's 2048-byte SPI serial memory, moved one byte for each ready interrupt of its interface.
/// One request at a time; the deferred routine runs every step after the first.
class CSerialMemory {
public:
    explicit CSerialMemory(const CMemoryResource& registers) : registers_(registers) {}

    /// Serve IOCTL_TQ_WRITE_EEPROM_BLOCK, IOCTL_TQ_READ_EEPROM_BLOCK and IOCTL_TQ_WAIT_EEPROM_IDLE. Process
    /// context. Each blocks until the board has finished, and gives up after kLongTimeoutMs in which
    /// the board made no progress.
    int32_t Write(const IoRequest& request);
    int32_t Read(const IoRequest& request);
    int32_t WaitIdle(const IoRequest& request);

    /// The deferred half of the interface's ready interrupt.
    void Advance();

private:
    enum State : uint32_t {
        kIdle = 0,
        kWriteEnable = 1,
        kReadCommand = 2,
        kWriteByte = 3,
        kAskStatus = 4,
        kStatusBack = 5,
        kByteArrived = 6,
        kIdleWait = 7,
        kIdleDone = 8,
    };

    int32_t Run(State first, uint8_t* data, uint32_t offset, uint32_t lengthBytes);
    bool IsReady() const { return (registers_.Read(kSerialMemoryControl) & kSerialMemoryReady) != 0; }
    void Command(uint32_t word) const { registers_.Write(kSerialMemoryData, word); }
    void StartWriteEnable();
    /// Each returns whether the step re-arms the ready interrupt.
    bool StepWrite();
    bool StepRead();
    void Finish();
    void EndRequest();

    const CMemoryResource& registers_;
    CSemaphore turn_;

    CSpinLock lock_; ///< guards the request below against a caller that gives up
    CNotificationEvent* waiter_ = nullptr;
    uint8_t* data_ = nullptr;
    uint8_t byteToWrite_ = 0;
    uint32_t remaining_ = 0;
    uint32_t index_ = 0;
    uint32_t address_ = 0;
    State state_ = kIdle;
    uint32_t steps_ = 0; ///< counts the steps, so that a waiter can see progress
};

} // namespace Zanthe
