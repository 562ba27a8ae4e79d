#include "corvex/engine/L2fPath.h"

namespace Corvex {
namespace {

constexpr Register kL2fControl{0x9000};
constexpr Register kL2fStatus{0x9800};
constexpr Register kL2fAddress{0xA000};
constexpr Register kL2fLength{0xB000};
constexpr Register kL2fDataPort{0};

constexpr uint32_t kUnmask = 1;
constexpr uint32_t kMask = 2;
constexpr uint32_t kReady = 0x10000;

} // namespace

// ---- The controller ----

void Cx2gL2fController::MaskInterrupt()
{
    registers_->Write(kL2fControl, kMask);
}

void Cx2gL2fController::UnmaskInterrupt()
{
    registers_->Write(kL2fControl, kUnmask);
}

void Cx2gL2fController::SetAddressAndLength(uint32_t address, uint32_t lengthBytes)
{
    registers_->Write(kL2fAddress, address);
    registers_->Write(kL2fLength, lengthBytes);
}

void Cx2gL2fController::WriteCommand(uint32_t address, const void* words, uint32_t lengthBytes)
{
    SetAddressAndLength(address, lengthBytes);
    CopyToRegisters(words, *dataPort_, kL2fDataPort, lengthBytes / sizeof(uint32_t));
}

bool Cx2gL2fController::IsReady()
{
    return (registers_->Read(kL2fStatus) & kReady) != 0;
}

void Cx2gL2fController::ClearReady()
{
    registers_->Write(kL2fStatus, kReady);
}

bool Cx2gL2fController::TestAndClearReady()
{
    CSpinLockGuard guard(lock_);
    if (!IsReady())
        return false;
    ClearReady();
    return true;
}

// ---- Commands ----

L2fClassicCommand* L2fClassicCommand::Create(L2fController& controller, uint32_t address, const void* words,
                                             uint32_t lengthBytes)
{
    void* copy = OsMallocAtomic(lengthBytes);
    if (!copy)
        return nullptr;
    OsMemCopy(copy, words, lengthBytes);
    auto* command = new L2fClassicCommand(controller, address, copy, lengthBytes);
    if (!command)
        OsFreeAtomic(copy);
    return command;
}

// ---- Queues ----

bool SingleItemBlockingQueue::Push(L2fCommand* command, CSpinLock& lock)
{
    if (!semaphore_.TryAcquire(kLongTimeoutMs))
        return false;
    CSpinLockGuard guard(lock);
    item_ = command;
    return true;
}

bool SingleItemBlockingQueue::Pop(L2fCommand*& command)
{
    if (!item_)
        return false;
    command = Exchange(item_, nullptr);
    semaphore_.Release();
    return true;
}

bool SingleItemBlockingQueue::Withdraw(L2fCommand* command)
{
    if (item_ != command)
        return false;
    L2fCommand* taken;
    return Pop(taken);
}

DynamicQueue::~DynamicQueue()
{
    Chunk* chunk = first_.next;
    while (chunk != &first_) {
        Chunk* next = chunk->next;
        delete chunk;
        chunk = next;
    }
}

bool DynamicQueue::Push(L2fCommand* command)
{
    if (count_ == capacity_ && !AddChunk())
        return false;
    const int32_t position = headIndex_ + count_;
    ChunkAt(position / kChunkEntries)->entries[position % kChunkEntries] = command;
    ++count_;
    if (reserve_ > 0)
        --reserve_;
    return true;
}

DynamicQueue::Chunk* DynamicQueue::ChunkAt(int32_t steps) const
{
    Chunk* chunk = head_;
    for (; steps > 0; --steps)
        chunk = chunk->next;
    return chunk;
}

bool DynamicQueue::Pop(L2fCommand*& command)
{
    if (count_ == 0)
        return false;
    command = head_->entries[headIndex_];
    headIndex_ = (headIndex_ + 1) % kChunkEntries;
    if (headIndex_ == 0)
        head_ = head_->next;
    --count_;
    return true;
}

bool DynamicQueue::Peek(L2fCommand*& command) const
{
    if (count_ == 0)
        return false;
    command = head_->entries[headIndex_];
    return true;
}

bool DynamicQueue::Reserve(int32_t count)
{
    reserve_ = Max(0, reserve_ + count);
    return ExtendCapacity(count_ + reserve_);
}

bool DynamicQueue::ExtendCapacity(int32_t capacity)
{
    while (capacity_ < capacity) {
        if (!AddChunk())
            return false;
    }
    return true;
}

bool DynamicQueue::AddChunk()
{
    auto* chunk = new (NonPagedPool) Chunk{};
    if (!chunk)
        return false;
    if (headIndex_ + count_ > capacity_) {
        // The newest entries have wrapped into the front of the head chunk. The new chunk takes the
        // head's older entries and becomes the head, so the wrapped ones now follow the last chunk.
        for (int32_t i = headIndex_; i < kChunkEntries; ++i)
            chunk->entries[i] = head_->entries[i];
        chunk->next = head_->next;
        head_->next = chunk;
        head_ = chunk;
    } else {
        // Nothing wraps, so the new chunk goes at the end of the ring, just before the head.
        ChunkAt(capacity_ / kChunkEntries - 1)->next = chunk;
        chunk->next = head_;
    }
    capacity_ += kChunkEntries;
    return true;
}

// ---- The coupler ----

bool L2fCoupler::Start()
{
    dpc_.Reset(new (NonPagedPool) CDeferredProcedureCall<L2fCoupler>(this, &L2fCoupler::OnDpc));
    return static_cast<bool>(dpc_);
}

void L2fCoupler::Abandon(L2fCommand* command)
{
    if (command->event)
        command->event->Set();
    delete command;
}

void L2fCoupler::Stop()
{
    dpc_.Reset();
    // Nothing is completed here: a board that is going away starts no grabber.
    L2fCommand* command = nullptr;
    if (current_)
        Abandon(Exchange(current_, nullptr));
    while (dma1Commands_.Pop(command))
        Abandon(command);
    while (portCommands_.Pop(command))
        Abandon(command);
    state_ = kIdle;
}

void L2fCoupler::Withdraw(uint32_t grabber)
{
    bool isDroppedInHand = false;
    {
        CSpinLockGuard guard(lock_);
        // Each command goes round once; the ones kept go back in their order, into room they had.
        for (int32_t left = dma1Commands_.GetSize(); left > 0; --left) {
            L2fCommand* command = nullptr;
            dma1Commands_.Pop(command);
            if (command->StartsGrabber(grabber))
                Abandon(command);
            else
                dma1Commands_.Push(command);
        }
        // A board that never got ready for the one in hand has taken nothing of it.
        if (current_ && state_ == kIssued && current_->StartsGrabber(grabber)) {
            Abandon(Exchange(current_, nullptr));
            state_ = kIdle;
            isDroppedInHand = true;
        }
    }
    if (isDroppedInHand)
        Kick();
    // The board is copying the one in hand; it lets go of its transfer only when it completes.
    for (uint32_t waitedMs = 0; waitedMs < kLongTimeoutMs && HasInHandStartOf(grabber); ++waitedMs)
        OsSleep(1);
}

bool L2fCoupler::HasInHandStartOf(uint32_t grabber)
{
    CSpinLockGuard guard(lock_);
    return current_ && current_->StartsGrabber(grabber);
}

bool L2fCoupler::WritePort(uint32_t address, const void* words, uint32_t lengthBytes, bool wait)
{
    CNotificationEvent done;
    L2fClassicCommand* command = L2fClassicCommand::Create(controller_, address, words, lengthBytes);
    if (!command)
        return false;
    command->event = wait ? &done : nullptr;
    if (!portCommands_.Push(command, lock_)) {
        delete command;
        return false;
    }
    Kick();
    return !wait || WaitOrRecall(done);
}

bool L2fCoupler::Enqueue(L2fDma1Command* command, CNotificationEvent* event)
{
    command->event = event;
    bool queued;
    {
        CSpinLockGuard guard(lock_);
        queued = dma1Commands_.Push(command);
    }
    if (!queued) {
        delete command;
        return false;
    }
    Kick();
    return true;
}

bool L2fCoupler::WaitOrRecall(CNotificationEvent& event)
{
    return event.WaitFor(kLongTimeoutMs) || !Recall(&event);
}

bool L2fCoupler::Recall(CNotificationEvent* event)
{
    bool isFound = false;
    bool isDroppedInHand = false;
    {
        CSpinLockGuard guard(lock_);
        for (int32_t left = dma1Commands_.GetSize(); left > 0; --left) {
            L2fCommand* command = nullptr;
            dma1Commands_.Pop(command);
            if (command->event == event) {
                delete command;
                isFound = true;
            } else {
                dma1Commands_.Push(command);
            }
        }
        if (L2fCommand* waiting = portCommands_.Peek(); waiting && waiting->event == event) {
            portCommands_.Pop(waiting);
            delete waiting;
            isFound = true;
        }
        if (current_ && current_->event == event) {
            isFound = true;
            if (state_ == kIssued) {
                delete Exchange(current_, nullptr);
                state_ = kIdle;
                isDroppedInHand = true;
            } else {
                // The board has the block: the command completes, for nobody.
                current_->event = nullptr;
            }
        }
    }
    if (isDroppedInHand)
        Kick();
    return isFound;
}

bool L2fCoupler::TryIssue()
{
    CSpinLockGuard guard(lock_);
    if (current_)
        return false;
    L2fCommand* command = nullptr;
    if (!dma1Commands_.Pop(command) && !portCommands_.Pop(command))
        return false;
    current_ = command;
    state_ = kIssued;
    return true;
}

void L2fCoupler::Kick()
{
    if (TryIssue())
        controller_.UnmaskInterrupt();
}

void L2fCoupler::OnInterrupt()
{
    controller_.MaskInterrupt();
    // The deferred routine looks at the command in hand, under the lock that requesters take.
    if (dpc_)
        dpc_->Queue(0);
}

void L2fCoupler::OnDpc(unsigned)
{
    State state;
    {
        CSpinLockGuard guard(lock_);
        state = current_ ? state_ : kIdle;
    }
    if (state == kIssued) {
        ExecuteCurrent();
    } else if (state == kWritten) {
        // A written command stays in hand until here: Recall only detaches its waiter.
        current_->Complete();
        {
            CSpinLockGuard guard(lock_);
            state_ = kIdle;
            L2fCommand* done = Exchange(current_, nullptr);
            // The waiter is woken under the lock, under which one that gives up detaches itself.
            if (done->event)
                done->event->Set();
            delete done;
        }
        if (TryIssue())
            ExecuteCurrent();
    }
}

void L2fCoupler::ExecuteCurrent()
{
    {
        // Under the lock: a requester that gives up meanwhile takes back only what the board has not got.
        CSpinLockGuard guard(lock_);
        if (current_ && state_ == kIssued && controller_.TestAndClearReady()) {
            current_->Execute();
            state_ = kWritten;
        }
    }
    controller_.UnmaskInterrupt();
}

} // namespace Corvex
