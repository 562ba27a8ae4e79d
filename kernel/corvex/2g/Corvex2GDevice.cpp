// The acquisition engine of the Corvex 2G boards: interrupts, completions and the requests that drive
// the grabbers.
#include "corvex/2g/Corvex2GDevice.h"

#include "corvex/common/Registers.h"
#include "corvex/common/RequestTable.h"

namespace Corvex {

using Protocol::BufferState;
using enum Protocol::KernelSignal;
namespace Wire = Protocol::Corvex;

namespace {

// A hardware line's command field of the board command register, and its routing field of the line
// control register; lines 2 and 3 share the routing fields of lines 0 and 1.
constexpr Field kLineCommand{kBoardCommand, 0, 6};
constexpr Field kLineRouting{kLineControl, 0, 16};
constexpr uint32_t kLineConnect = 16;
constexpr uint32_t kLineDisconnect = 32;
constexpr uint32_t kLineRoute = 0x4555;
constexpr uint32_t kLineUnroute = 0x8AAA;

Register GrabberRegister(Register first, uint32_t grabber)
{
    return first.At(grabber, kGrabberStride);
}

} // namespace

CCorvex2GDevice::DeferredCalls::DeferredCalls(Self* device)
    : main(device, &Self::OnMain), timeout0(device, &Self::OnTimeout0), timeout1(device, &Self::OnTimeout1)
{
}

bool CCorvex2GDevice::CreateDeferredWork()
{
    deferred_.Reset(new (NonPagedPool) DeferredCalls(this));
    return static_cast<bool>(deferred_);
}

int32_t CCorvex2GDevice::Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request)
{
    static constexpr IoctlEntry<Self> kEngineHandlers[] = {
        {IOCTL_TQ_GET_GRABBER_STATE, &Self::IoctlGrabberState},
    };
    static constexpr IoctlTable<Self, kFamilyFunctions> kTable(BoardRequests<Self>::kRows,
                                                               SharedRequests<Self>::kRows, kEngineHandlers);
    return DispatchIoctl(this, kTable, file, code, request);
}

// ---- The interrupt routine ----

void CCorvex2GDevice::SetTransferControl(uint32_t value, uint32_t mask)
{
    registers_.Write(kTransferControl, value);
    const uint32_t previous = controlReadBack_;
    controlReadBack_ = registers_.Read(kTransferControl);
    AtomicOr(&finishedTransfers_, previous & ~controlReadBack_ & ~mask);
}

void CCorvex2GDevice::ReadBackTransferControl()
{
    const uint32_t previous = controlReadBack_;
    controlReadBack_ = registers_.Read(kTransferControl);
    AtomicOr(&finishedTransfers_, previous & ~controlReadBack_);
}

bool CCorvex2GDevice::ServiceInterrupt()
{
    const uint32_t sources = bridge_->ReadAndClearInterrupts();
    const bool isBoard = sources & PciBridge::kLocalInterrupt;
    const bool isDma = sources & PciBridge::kDma0Interrupt;
    if (!isBoard && !isDma)
        return false;
    bool queuesMain = false;
    if (isBoard) {
        uint32_t status = registers_.Read(kInterruptStatus);
        if (status & kGrabberEvents) {
            const uint32_t bits = registers_.Read(kGrabberStatus);
            AtomicOr(&grabberStatus_, bits);
            registers_.Write(kGrabberStatus, bits);
            status = registers_.Read(kInterruptStatus);
            queuesMain = true;
            if (bits & kTransfersNeedReadBack)
                ReadBackTransferControl();
        }
        ServiceSharedSources(status);
    }
    if (isDma) {
        ReadBackTransferControl();
        queuesMain = true;
    }
    if (queuesMain)
        deferred_->main.Queue();
    return true;
}

// ---- Deferred routines ----

void CCorvex2GDevice::OnMain(unsigned)
{
    CDpcSpinLockGuard guard(dpcLock_);
    // The grabber records are the requests' as well: a start may come while a late completion is served.
    // The words are taken under the lock, so what a run left in them has been discarded by the next start.
    CDpcSpinLockGuard grabbers(grabberLock_);
    const uint32_t status = AtomicFetchAndClear(&grabberStatus_);
    ServiceGrabberStatus(0, status & 0xFF);
    ServiceGrabberStatus(1, status >> 8 & 0xFF);
    const uint32_t finished = AtomicFetchAndClear(&finishedTransfers_);
    for (uint32_t g = 0; g < kGrabberCount; ++g) {
        if (finished & kGrabberControl.At(g)(kStartBusy))
            CompleteTransfer(g);
    }
}

void CCorvex2GDevice::ServiceGrabberStatus(uint32_t line, uint32_t status)
{
    const int32_t g = lineMap_[line];
    if (g < 0 || !grabbers_[g].isRunning || status == 0)
        return;
    GrabberRecord& grabber = grabbers_[g];
    const uint32_t word = registers_.Read(GrabberRegister(kFrameWord, static_cast<uint32_t>(g)));
    const auto armTimer = [&] {
        if (grabber.timeoutMs != -1)
            (g == 0 ? deferred_->timeout0 : deferred_->timeout1)
                .SetOnce(static_cast<uint32_t>(grabber.timeoutMs));
    };

    if (status & kFrameEnd) {
        (g == 0 ? deferred_->timeout0 : deferred_->timeout1).Cancel();
        grabber.pendingCompletions.Increment();
        Post(g, kEventEndOfFrame);
        if (word & kFrameWasLast)
            grabber.isLastFrame = true;
        grabber.statusBits = 0;
        if (word & kCounterValid) {
            Post(g, kEventOverrun, ReadGrabberCounter(g));
            grabber.statusBits |= 1;
        }
        if (word & kNoRestart)
            grabber.statusBits |= 2;
        if (word & kFrameFaulty)
            grabber.statusBits |= 4;
    }
    if (status & kFrameStart) {
        armTimer();
        Post(g, kEventStartOfFrame);
    }
    const bool completionsPending = grabber.pendingCompletions.Load() > 0;
    if (status & kSequenceEnd) {
        if (completionsPending)
            grabber.defersEndOfSequence = true;
        else
            Post(g, kEventEndOfSequence);
        grabber.isSequenceActive = false;
    }
    if (status & kArmed && !grabber.isSequenceActive) {
        if (grabber.defersEndOfSequence)
            grabber.defersStartOfSequence = true;
        else
            Post(g, kEventStartOfSequence);
        grabber.isSequenceActive = true;
    }
    if (status & kActivityEnd) {
        if (IsTimeoutEndedByActivityEnd())
            (g == 0 ? deferred_->timeout0 : deferred_->timeout1).Cancel();
        if (completionsPending)
            grabber.defersEndOfActivity = true;
        else
            Post(g, kEventEndOfActivity);
    }
    if (status & kGrabberFailed) {
        (g == 0 ? deferred_->timeout0 : deferred_->timeout1).Cancel();
        Post(g, kEventPanic);
    }
    if (grabber.phase == 1) {
        if (status & kFrameEnd)
            grabber.phase = 0;
        if (status & kFrameStart)
            grabber.phase = 2;
    } else if (grabber.phase == 2) {
        if (status & kFrameEnd)
            grabber.phase = 0;
    } else if (status & kFrameStart) {
        grabber.phase = 2;
    } else if (status & kArmed) {
        grabber.phase = 1;
        armTimer();
        Post(g, kEventTrigger);
    }
}

void CCorvex2GDevice::OnTimeout(uint32_t g)
{
    CSpinLockGuard guard(grabberLock_);
    GrabberRecord& grabber = grabbers_[g];
    if (!grabber.isRunning)
        return;
    Post(g, kEventFailure, static_cast<uint32_t>(grabber.phase));
    grabber.phase = 0;
}

void CCorvex2GDevice::CompleteTransfer(uint32_t g)
{
    GrabberRecord& grabber = grabbers_[g];
    int32_t position = -1;
    uint32_t bytes = 0;
    uint32_t lines = 0;
    bool dropsFrame = false;
    if (!grabber.isRunning) {
        grabber.currentPosition = -1;
        return;
    }
    position = grabber.currentPosition;
    dropsFrame = grabber.statusBits != 0 && (grabber.modeFlags & Wire::kDropFaultyFrames);
    // The grabber holds its transfers, so none of them can go while the lock is held.
    if (CTransfer* transfer = TransferAt(grabber, position)) {
        MeasureFrame(g, *transfer, bytes, lines);
        if (BufferStateRecord* state = StateOf(transfer)) {
            state->state = dropsFrame ? BufferState::Free : BufferState::Filled;
            state->acquisitionId = static_cast<int32_t>(grabber.acquisitionId);
            state->completionTicks = OsGetCpuTicks();
            state->byteCount = bytes;
            state->frameNumber = grabber.frameCounter++;
            state->timeStampUs = OsGetTimeSinceEpoch_us();
            state->consumer1Mark = state->consumer2Mark = 0;
        }
        transfer->SyncPlanes();
    }
    ReadGrabberState(g);
    StartNextTransfer(g);

    const int32_t pending = grabber.pendingCompletions.Decrement();
    if (grabber.isLastFrame && pending <= 0)
        Post(g, kEventLastFrame);
    if (!dropsFrame)
        Post(g, kEventSurfaceFilled, static_cast<uint32_t>(position), lines);
    if (pending <= 0) {
        if (Exchange(grabber.defersEndOfSequence, false)) {
            Post(g, kEventEndOfSequence);
            if (Exchange(grabber.defersStartOfSequence, false))
                Post(g, kEventStartOfSequence);
        }
        if (Exchange(grabber.defersEndOfActivity, false))
            Post(g, kEventEndOfActivity);
    }
}

void CCorvex2GDevice::StartNextTransfer(uint32_t g)
{
    GrabberRecord& grabber = grabbers_[g];
    const bool takesDefault = grabber.isLastFrame && KeepsDefaultAfterLastFrame();
    if (grabber.isLastFrame && !takesDefault && grabber.pendingCompletions.Load() <= 1) {
        grabber.currentPosition = -1;
        return;
    }
    int32_t position = takesDefault ? -1 : SelectNextSurface(grabber);
    CTransfer* transfer = TransferAt(grabber, position);
    if (!transfer) {
        position = -1;
        transfer = grabber.fallback.Get();
    }
    if (!transfer) {
        grabber.currentPosition = -1;
        return;
    }
    if (!(grabber.statusBits & 2))
        (this->*transferRoutine_)(g, grabber.startMask, *transfer, false);
    if (BufferStateRecord* state = StateOf(transfer); state && position >= 0) {
        state->state = BufferState::Filling;
        grabber.currentPosition = position;
        grabber.nextPosition = (position + 1) % grabber.count;
    } else {
        grabber.currentPosition = -1;
    }
}

int32_t CCorvex2GDevice::SelectNextSurface(GrabberRecord& grabber)
{
    if (grabber.count <= 0)
        return -1;
    const int32_t start =
        grabber.nextPosition >= 0 && grabber.nextPosition < grabber.count ? grabber.nextPosition : 0;
    int32_t oldest = -1;
    uint64_t oldestTicks = 0;
    uint32_t filled = 0;
    for (int32_t step = 0; step < grabber.count; ++step) {
        const int32_t position = (start + step) % grabber.count;
        BufferStateRecord* state = StateOf(TransferAt(grabber, position));
        if (!state)
            continue;
        if (state->state == BufferState::Free)
            return position;
        if (state->state == BufferState::Filled) {
            ++filled;
            if (oldest < 0 || state->completionTicks < oldestTicks) {
                oldest = position;
                oldestTicks = state->completionTicks;
            }
        }
    }
    if (!(grabber.modeFlags & Wire::kOverwriteOldest) || filled == 0 ||
        ((grabber.modeFlags & Wire::kOverwriteNeedsTwo) && filled < 2))
        return -1;
    StateOf(TransferAt(grabber, oldest))->state = BufferState::Free;
    return oldest;
}

// ---- Transfer routines ----

bool CCorvex2GDevice::StartTransferDirect(uint32_t g, uint32_t startMask, CTransfer& transfer, bool lock)
{
    const auto start = [&] {
        registers_.Write(GrabberRegister(kFirstDescriptor, g),
                         transfer.firstSlot >= 0 ? kFormat2G.LinkTo(transfer.firstSlot) : 0);
        registers_.Write(GrabberRegister(kSecondStart, g),
                         transfer.secondStart >= 0 ? kFormat2G.LinkTo(transfer.secondStart) : 0);
        CTransferRegCriticalSection<Self>(*this, kGrabberControl.At(g)(startMask | kStartBusy), 0).Run();
    };
    if (lock) {
        CSpinLockGuard guard(grabberLock_);
        start();
    } else {
        start();
    }
    return true;
}

bool CCorvex2GDevice::StartTransferHost(uint32_t g, uint32_t startMask, CTransfer& transfer, bool lock)
{
    CNotificationEvent done;
    const auto finish = [](void* device, const CHostStart& start) {
        static_cast<Self*>(device)->FinishHostStart(start);
    };
    const uint32_t run = grabbers_[g].run;
    if (lock)
        __atomic_store_n(&hasHostStartTimedOut2G_, false, __ATOMIC_RELAXED);
    if (!QueueHostStart(transfer, g, startMask, run, finish, this, lock ? &done : nullptr))
        return false;
    if (!lock || done.WaitFor(kLongTimeoutMs))
        return true;
    // Given up on a board that does not take the descriptors: from now on the command starts nothing,
    // unless it has just started the grabber, which then counts.
    bool isStarted;
    {
        CSpinLockGuard guard(grabberLock_);
        GrabberRecord& grabber = grabbers_[g];
        isStarted = grabber.hostStartedRun == run;
        if (!isStarted)
            ++grabber.run;
    }
    // The event lives on this stack: once recalled, nothing refers to it.
    coupler_.Recall(&done);
    __atomic_store_n(&hasHostStartTimedOut2G_, !isStarted, __ATOMIC_RELAXED);
    return isStarted;
}

void CCorvex2GDevice::FinishHostStart(const CHostStart& start)
{
    CSpinLockGuard guard(grabberLock_);
    // A grabber that was stopped meanwhile, or started afresh, must not take the old transfer.
    GrabberRecord& grabber = grabbers_[start.grabber];
    if (grabber.isRunning && grabber.run == start.run) {
        StartTransferDirect(start.grabber, start.startMask, start.transfer, false);
        grabber.hostStartedRun = start.run;
    }
}

void CCorvex2GDevice::Abort(uint32_t g)
{
    CTransferRegCriticalSection<Self>(*this, kGrabberControl.At(g)(kAbortBit),
                                      kGrabberControl.At(g)(kStartBusy | kAbortBit))
        .Run();
}

void CCorvex2GDevice::DiscardLeftovers(uint32_t g)
{
    constexpr uint32_t kLineStatusBits = 0xFF;
    const int32_t line = grabbers_[g].hardwareLine;
    RunApartFromInterrupt(InterruptHandle(), [&] {
        if (line >= 0) {
            const uint32_t lineBits = kLineStatusBits << (8 * line);
            if (const uint32_t reported = registers_.Read(kGrabberStatus) & lineBits)
                registers_.Write(kGrabberStatus, reported);
            AtomicClearBits(&grabberStatus_, lineBits);
        }
        AtomicClearBits(&finishedTransfers_, kGrabberControl.At(g)(kStartBusy));
    });
}

void CCorvex2GDevice::DisconnectLine(uint32_t line)
{
    registers_.Write(kBoardCommand, kLineCommand.At(line)(kLineDisconnect));
    registers_.Write(kLineControl, kLineRouting.At(line % 2)(kLineUnroute));
}

// ---- Helpers ----

void CCorvex2GDevice::MeasureFrame(uint32_t g, const CTransfer& transfer, uint32_t& bytes, uint32_t& lines)
{
    // The line count comes from the transfer that has just been filled, not from its successor.
    bytes = ReadGrabberCounter(g);
    lines = transfer.bytesPerLine != 0 ? bytes / transfer.bytesPerLine : 0;
}

uint32_t CCorvex2GDevice::GetBytesPerLine(uint32_t g)
{
    const CTransfer* transfer = TransferAt(grabbers_[g], grabbers_[g].currentPosition);
    return transfer ? transfer->bytesPerLine : 0;
}

// ---- What the shared code asks of the engine ----

bool CCorvex2GDevice::StartDescriptorEngine()
{
    if (!SlotTable(0).ReserveIdleSlot())
        return false;
    const uint64_t scratch = scratch_.BusAddress();
    const DmaDescriptor idle{{static_cast<uint32_t>(scratch >> 32), static_cast<uint32_t>(scratch), 16,
                              kFormat2G.base | kFormat2G.linkFlags}};
    if (!WriteBoardMemory(kFormat2G.base, &idle, sizeof idle, true))
        return false;
    if (!isDescriptorEngineStarted_) {
        registers_.Write(kDescriptorBase, kFormat2G.base);
        CTransferRegCriticalSection<Self>(*this, kEngineEnable, 0xFFFFFFFF).Run();
        isDescriptorEngineStarted_ = true;
        bridge_->EnableDma(kFormat2G.base, 0, true);
    } else {
        CTransferRegCriticalSection<Self>(*this, kEngineRearm, 0xFFFFFFFF).Run();
    }
    return true;
}

void CCorvex2GDevice::StopDescriptorEngine()
{
    CTransferRegCriticalSection<Self>(*this, kAbortBoth, 0xFFFFFFFF).Run();
    bridge_->DisableDma(0);
}

void CCorvex2GDevice::ForgetLatchedState()
{
    pendingLineEvents_ = finishedTransfers_ = grabberStatus_ = controlReadBack_ = 0;
    isDescriptorEngineStarted_ = false;
    for (int32_t& grabber : lineMap_)
        grabber = -1;
}

/// A reloaded board starts idle and holds no transfer.
void CCorvex2GDevice::ResetEngine(uint32_t g)
{
    GrabberRecord& grabber = grabbers_[g];
    if (BufferStateRecord* state = StateOf(TransferAt(grabber, grabber.currentPosition));
        state && state->state == BufferState::Filling)
        state->state = BufferState::Free;
    grabber.currentPosition = -1;
    grabber.pendingCompletions.Store(0);
    grabber.isLastFrame = grabber.isSequenceActive = false;
    grabber.defersEndOfActivity = grabber.defersEndOfSequence = grabber.defersStartOfSequence = false;
    grabber.phase = 0;
    grabber.statusBits = 0;
}

void CCorvex2GDevice::StopEngine(uint32_t g)
{
    GrabberRecord& grabber = grabbers_[g];
    Abort(g);
    grabber.currentPosition = -1;
    grabber.nextPosition = -1;
    if (grabber.hardwareLine >= 0) {
        lineMap_[grabber.hardwareLine] = -1;
        DisconnectLine(static_cast<uint32_t>(grabber.hardwareLine));
    }
}

int32_t CCorvex2GDevice::IoctlGrabberState(const IoRequest& request)
{
    uint32_t grabber;
    if (!request.Read(grabber) || request.outputSize < sizeof colourValues_[0] || grabber >= kGrabberCount)
        return kRefused;
    uint32_t values[3];
    {
        CSpinLockGuard guard(grabberLock_);
        OsMemCopy(values, colourValues_[grabber], sizeof values);
    }
    OsMemCopy(request.output, values, sizeof values);
    return kOk;
}

// ---- Requests ----

int32_t CCorvex2GDevice::SetNextSurface(const Protocol::ClusterRequest& input)
{
    const uint32_t g = input.cluster;
    GrabberRecord& grabber = grabbers_[g];
    CSpinLockGuard guard(grabberLock_);
    if (input.position >= grabber.count)
        return kRefused;
    CTransfer* transfer = input.position < 0 ? grabber.fallback.Get() : TransferAt(grabber, input.position);
    BufferStateRecord* state = StateOf(transfer);
    if (!transfer || (state && state->state != BufferState::Free))
        return kRefused;
    if (!grabber.isRunning || grabber.phase != 0) {
        if (!state || input.position < 0)
            return kRefused;
        grabber.nextPosition = input.position;
        return kOk;
    }
    if (BufferStateRecord* current = StateOf(TransferAt(grabber, grabber.currentPosition));
        current && current->state == BufferState::Filling)
        current->state = BufferState::Free;
    grabber.currentPosition = input.position;
    if (input.position >= 0) {
        grabber.nextPosition = (input.position + 1) % grabber.count;
        if (state)
            state->state = BufferState::Filling;
    }
    Abort(g);
    // The grabber stays marked running, so that an early completion is not thrown away.
    (this->*transferRoutine_)(g, grabber.startMask, *transfer, false);
    return kOk;
}

int32_t CCorvex2GDevice::SetLineConnection(const Wire::AcquisitionRequest& input, bool connects)
{
    if (input.hardwareLine >= kLineCount)
        return kRefused;
    const uint32_t line = input.hardwareLine;
    CSpinLockGuard guard(grabberLock_);
    if (!connects) {
        DisconnectLine(line);
        lineMap_[line] = -1;
        return kOk;
    }
    grabbers_[input.grabber].hardwareLine = static_cast<int32_t>(line);
    lineMap_[line] = static_cast<int32_t>(input.grabber);
    registers_.Write(kBoardCommand, kLineCommand.At(line)(kLineConnect));
    registers_.Write(kLineControl, kLineRouting.At(line % 2)(kLineRoute));
    return kOk;
}

int32_t CCorvex2GDevice::StartAcquisition(const IoRequest& request, const Wire::AcquisitionRequest& input)
{
    const uint32_t g = input.grabber;
    GrabberRecord& grabber = grabbers_[g];
    if (input.startIndex > 3)
        return kRefused;
    GrabberList list;
    if (const int32_t result = HoldStart(request, input, list); result != kOk)
        return result;

    CTransfer* first = nullptr;
    {
        CSpinLockGuard guard(grabberLock_);
        if (!AdoptStart(request, input, list))
            return kRefused;
        grabber.currentPosition = -1;
        grabber.phase = 0;
        grabber.timeoutMs = input.timeoutMs;
        grabber.startMask = 1u << input.startIndex;
        grabber.pendingCompletions.Store(0);
        grabber.defersEndOfActivity = grabber.defersEndOfSequence = grabber.defersStartOfSequence = false;
        grabber.statusBits = 0;

        const int32_t position = SelectNextSurface(grabber);
        first = TransferAt(grabber, position);
        if (!first)
            return kRefused;
        if (BufferStateRecord* state = StateOf(first))
            state->state = BufferState::Filling;
        grabber.currentPosition = position;
        grabber.nextPosition = (position + 1) % grabber.count;
        DiscardLeftovers(g);
        // Running goes up first: a short frame can complete before the start returns.
        grabber.isRunning = true;
    }
    if ((this->*transferRoutine_)(g, grabber.startMask, *first, true))
        return kOk;
    // Nothing reached the board: the grabber stays stopped and its surface free.
    CSpinLockGuard guard(grabberLock_);
    grabber.isRunning = false;
    if (BufferStateRecord* state = StateOf(first))
        state->state = BufferState::Free;
    grabber.currentPosition = -1;
    return StartFailure();
}

int32_t CCorvex2GDevice::StopAcquisition(uint32_t g)
{
    GrabberRecord& grabber = grabbers_[g];
    {
        CSpinLockGuard guard(grabberLock_);
        grabber.isRunning = false;
        Abort(g);
        if (BufferStateRecord* state = StateOf(TransferAt(grabber, grabber.currentPosition)))
            state->state = BufferState::Free;
        grabber.currentPosition = -1;
    }
    coupler_.Withdraw(g);
    return kOk;
}

} // namespace Corvex
