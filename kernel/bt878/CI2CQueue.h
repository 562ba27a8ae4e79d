#pragma once

#include "Kernel.h"
#include "Ring.h"
#include "framework/CriticalSection.h"
#include "framework/DeferredProcedureCall.h"

namespace Bt878 {

/// Who hears of a command's end.
enum class I2CAction : uint8_t {
    None,
    Waiter, ///< a caller that blocks in the queue
    Driver, ///< I2CDriverAction
};

struct I2CCommand {
    static constexpr uint32_t kMaxWriteBytes = 3;

    uint8_t address = 0; ///< seven bits
    uint8_t count = 0;
    uint8_t bytes[kMaxWriteBytes] = {}; ///< what a write sends
    uint8_t position = 0;               ///< the bytes moved so far
    I2CAction action = I2CAction::None;
    uint8_t* destination = nullptr; ///< where a read stores; null for a write
    bool* acknowledged = nullptr;   ///< optional: gets the outcome

    template <typename... Bytes>
    static constexpr I2CCommand Write(uint8_t address, Bytes... bytes)
    {
        return {.address = address, .count = sizeof...(bytes), .bytes = {static_cast<uint8_t>(bytes)...}};
    }

    static constexpr I2CCommand Read(uint8_t address, uint8_t count, uint8_t* destination)
    {
        return {.address = address, .count = count, .destination = destination};
    }

    bool IsRead() const { return destination != nullptr; }
};

/// Runs I2C commands back to back from the interrupt routine, on a master that does one short transaction
/// at a time. A command that is not acknowledged is tried once more.
class CI2CQueue {
public:
    CI2CQueue(const CI2CQueue&) = delete;
    CI2CQueue& operator=(const CI2CQueue&) = delete;

    /// Runs `routine` while the chip's interrupt routine cannot. Not from that routine, and not nested.
    template <typename Routine>
    void Synchronised(Routine routine) const
    {
        RunApartFromInterrupt(interruptHandle_, routine);
    }

    // These block, and answer whether the device acknowledged. A full queue fails them at once.

    bool WriteAndWait(const I2CCommand& write);
    bool ReadAndWait(uint8_t address, uint8_t count, uint8_t* destination);
    /// Writes a sub-address and reads from there, with no other command in between.
    bool ReadAtAndWait(uint8_t address, uint8_t subAddress, uint8_t count, uint8_t* destination);

    /// Not from the interrupt routine.
    virtual void I2CSetFrequency(uint32_t frequencyHz) = 0;

    // These need the interrupt routine excluded, or are called from it.

    /// False when the queue is full. Nothing moves until the next Kick.
    bool Queue(const I2CCommand& command) { return commands_.Push(command); }
    /// Queues both commands of ReadAtAndWait, or neither.
    bool QueueReadAt(uint8_t subAddress, const I2CCommand& read, bool* subAddressAcknowledged = nullptr);
    void Kick();

protected:
    CI2CQueue() = default;
    virtual ~CI2CQueue() = default;

    void SetInterruptHandle(OsIrqHandle handle) { interruptHandle_ = handle; }
    void OnI2CDone(bool acknowledged);

    /// Lets `enqueue` queue `command`, synchronised with the interrupt routine, and waits for its end.
    template <typename Enqueue>
    bool RunAndWait(I2CCommand command, Enqueue enqueue)
    {
        bool acknowledged = false;
        bool queued = false;
        command.action = I2CAction::Waiter;
        command.acknowledged = &acknowledged;

        const CGuard oneWaiter(waiterMutex_);
        Synchronised([&] {
            queued = enqueue(command);
            Kick();
        });
        if (queued) {
            completion_.Acquire();
        }
        return acknowledged;
    }

    // Called with the interrupt routine excluded.
    virtual void I2CHardwareStartTransaction(const I2CCommand& command) = 0;
    virtual uint8_t I2CHardwareGetReadResult() = 0;
    /// The end of a command with I2CAction::Driver, acknowledged or not.
    virtual void I2CDriverAction() = 0;

private:
    static constexpr uint32_t kCapacity = 1024;

    void Continue();
    void Finish(bool acknowledged);
    void ReleaseWaiter(uint32_t unused);

    Ring<I2CCommand, kCapacity> commands_;
    bool mayRetry_ = true;
    bool busy_ = false;
    OsIrqHandle interruptHandle_ = 0;
    CMutex waiterMutex_;
    CSemaphore completion_{0};
    CDeferredProcedureCall<CI2CQueue> dpc_{this, &CI2CQueue::ReleaseWaiter};
};

} // namespace Bt878
