// The L2F path: writes into a Corvex board's own memory, one command at a time.
#pragma once

#include "framework/Allocation.h"
#include "framework/DeferredProcedureCall.h"
#include "framework/L2fController.h"
#include "framework/MemoryResource.h"

namespace Corvex {

using namespace Framework;

/// The L2F registers of the Corvex 2G and 3G boards.
class Cx2gL2fController final : public L2fController {
public:
    /// Both ranges must outlive the controller.
    void Attach(const CMemoryResource* registers, const CMemoryResource* dataPort)
    {
        registers_ = registers;
        dataPort_ = dataPort;
    }

    void MaskInterrupt() override;
    void UnmaskInterrupt() override;
    void WriteCommand(uint32_t address, const void* words, uint32_t lengthBytes) override;
    void SetAddressAndLength(uint32_t address, uint32_t lengthBytes) override;
    bool IsReady() override;
    void ClearReady() override;
    bool TestAndClearReady() override;

private:
    const CMemoryResource* registers_ = nullptr;
    const CMemoryResource* dataPort_ = nullptr;
    CSpinLock lock_;
};

using Cx3gL2fController = Cx2gL2fController;

/// A block for the board. Executed and completed in the coupler's deferred routine.
class L2fCommand {
public:
    /// Commands are deleted in the coupler's deferred routine, so they come from memory usable there.
    static void* operator new(size_t sizeBytes) noexcept { return OsMallocAtomic(sizeBytes); }
    static void operator delete(void* block) noexcept { OsFreeAtomic(block); }

    virtual ~L2fCommand() = default;
    virtual void Execute() = 0;
    /// Whether completing the command hands a transfer to grabber `grabber`.
    virtual bool StartsGrabber(uint32_t) const { return false; }
    /// What the board's having taken the block sets off. The coupler wakes the requester afterwards, and
    /// then deletes the command.
    virtual void Complete() {}

    CNotificationEvent* event = nullptr; ///< null: nobody waits; changed under the coupler's lock
};

/// Words pushed through the controller's data port. It keeps a copy of them, so that a requester who
/// gives up waiting leaves nothing behind that points at its memory.
class L2fClassicCommand final : public L2fCommand {
public:
    /// Null without memory.
    static L2fClassicCommand* Create(L2fController& controller, uint32_t address, const void* words,
                                     uint32_t lengthBytes);
    ~L2fClassicCommand() override { OsFreeAtomic(words_); }

    void Execute() override { controller_.WriteCommand(address_, words_, lengthBytes_); }

private:
    L2fClassicCommand(L2fController& controller, uint32_t address, void* words, uint32_t lengthBytes)
        : controller_(controller), words_(words), lengthBytes_(lengthBytes), address_(address)
    {
    }

    L2fController& controller_;
    void* words_;
    uint32_t lengthBytes_;
    uint32_t address_;
};

/// A block that DMA channel 1 fetches by itself, for a grabber's start; each generation says from where.
class L2fDma1Command : public L2fCommand {
public:
    explicit L2fDma1Command(uint32_t grabber) : grabber(grabber) {}
    bool StartsGrabber(uint32_t g) const override { return g == grabber; }

    const uint32_t grabber;
};

/// Holds one command; a second pusher waits until the first has been issued. All but Push run under the
/// coupler's lock.
class SingleItemBlockingQueue {
public:
    /// Waits for the slot, then stores the command under `lock`. False after kLongTimeoutMs.
    bool Push(L2fCommand* command, CSpinLock& lock);
    bool Pop(L2fCommand*& command);
    /// Takes the command back if it is still waiting. Call under the coupler's lock.
    bool Withdraw(L2fCommand* command);
    /// The waiting command, or null.
    L2fCommand* Peek() const { return item_; }
    int32_t GetSize() const { return item_ ? 1 : 0; }

private:
    L2fCommand* item_ = nullptr;
    CSemaphore semaphore_;
};

/// A queue that grows by chunks of 32 and never shrinks until it is destroyed.
class DynamicQueue {
public:
    DynamicQueue() { first_.next = &first_; }
    ~DynamicQueue();
    DynamicQueue(const DynamicQueue&) = delete;
    DynamicQueue& operator=(const DynamicQueue&) = delete;

    bool Push(L2fCommand* command);
    bool Pop(L2fCommand*& command);
    bool Peek(L2fCommand*& command) const;
    int32_t GetSize() const { return count_; }
    bool Reserve(int32_t count);

private:
    static constexpr int32_t kChunkEntries = 32;
    struct Chunk {
        L2fCommand* entries[kChunkEntries];
        Chunk* next;
    };

    bool AddChunk();
    bool ExtendCapacity(int32_t capacity);
    Chunk* ChunkAt(int32_t steps) const;

    Chunk first_{};
    Chunk* head_ = &first_;
    int32_t headIndex_ = 0;
    int32_t count_ = 0;
    int32_t reserve_ = 0;
    int32_t capacity_ = kChunkEntries;
};

/// Serialises a board's L2F commands: DMA1 commands go before a waiting port command. Each command
/// takes two interrupts: one when the controller can take it, one when it has.
class L2fCoupler {
public:
    explicit L2fCoupler(L2fController& controller) : controller_(controller) {}
    ~L2fCoupler() { Stop(); }

    /// Creates the deferred routine. False without memory.
    bool Start();
    /// Waits for a running deferred routine, then deletes what is still queued.
    void Stop();

    /// Writes words at a board address. With `wait`, returns when the board has them; false when it has
    /// not taken them within kLongTimeoutMs, and then they never reach it. Process context.
    bool WritePort(uint32_t address, const void* words, uint32_t lengthBytes, bool wait);
    /// Queues a DMA1 command, which passes to the coupler; `event` is set once it has completed. Any
    /// context. False, and the command is gone, without memory to queue it.
    bool Enqueue(L2fDma1Command* command, CNotificationEvent* event);
    /// For a requester that gives up waiting on `event`: takes its command back when the board has not
    /// taken the block yet, and otherwise lets the command complete without it. False when the command
    /// has completed already, and the event is set. Process context.
    bool Recall(CNotificationEvent* event);

    /// Drops the DMA1 commands of a grabber that the board has not taken yet, and waits (up to
    /// kLongTimeoutMs) for one that it is copying to complete. Process context; call once the grabber
    /// has stopped, and before the transfers that its commands name can go.
    void Withdraw(uint32_t grabber);

    /// From the board's interrupt routine.
    void OnInterrupt();

private:
    enum State : int32_t { kIdle, kIssued, kWritten };

    bool TryIssue();
    bool HasInHandStartOf(uint32_t grabber);
    /// A command that will never run: its waiter is woken.
    static void Abandon(L2fCommand* command);
    void Kick();
    void ExecuteCurrent();
    void OnDpc(unsigned);
    /// Waits up to kLongTimeoutMs for the command of `event` to complete; else recalls it. True when it
    /// has completed.
    bool WaitOrRecall(CNotificationEvent& event);

    L2fController& controller_;
    COwned<CDeferredProcedureCall<L2fCoupler>> dpc_;
    CSpinLock lock_;
    L2fCommand* current_ = nullptr;
    DynamicQueue dma1Commands_;
    SingleItemBlockingQueue portCommands_;
    State state_ = kIdle;
};

} // namespace Corvex
