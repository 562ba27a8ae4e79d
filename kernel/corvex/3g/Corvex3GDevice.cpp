// The acquisition engine of the Corvex 3G boards: queues of transfers, completions and the requests
// that drive the grabbers.
#include "corvex/3g/Corvex3GDevice.h"

#include "corvex/common/Registers.h"
#include "corvex/common/RequestTable.h"

namespace Corvex {

using Protocol::BufferState;
using enum Protocol::KernelSignal;
namespace Wire = Protocol::Corvex;

namespace {

constexpr uint32_t kMaskBothGrabbers = 0x20002;

constexpr Register GrabberRegister(Register first, uint32_t grabber)
{
    return first.At(grabber, kGrabberStride);
}

constexpr uint32_t EnableBit(uint32_t grabber)
{
    return 1u << 16 * grabber;
}

} // namespace

bool CCorvex3GDevice::CreateDeferredWork()
{
    main_.Reset(new (NonPagedPool) CDeferredProcedureCall<Self>(this, &Self::OnMain));
    return static_cast<bool>(main_);
}

int32_t CCorvex3GDevice::Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request)
{
    // The 3G has no grabber state to report, and so no rows of its own.
    static constexpr IoctlTable<Self, kFamilyFunctions> kTable(BoardRequests<Self>::kRows,
                                                               SharedRequests<Self>::kRows);
    return DispatchIoctl(this, kTable, file, code, request);
}

// ---- The interrupt routine ----

bool CCorvex3GDevice::ServiceInterrupt()
{
    if (!(bridge_->ReadAndClearInterrupts() & PciBridge::kLocalInterrupt))
        return false;
    const uint32_t status = registers_.Read(kInterruptStatus);
    if (status & kGrabberEvents3G) {
        // The grabbers stay silent until the main routine has taken their status.
        registers_.Write(kLineControl, kMaskBothGrabbers);
        main_->Queue();
    }
    ServiceSharedSources(status);
    return true;
}

// ---- The main deferred routine ----

void CCorvex3GDevice::OnMain(unsigned)
{
    CDpcSpinLockGuard guard(grabberLock_);
    const uint32_t status = registers_.Read(kGrabberStatus);
    registers_.Write(kGrabberStatus, status);
    for (uint32_t g = 0; g < kGrabberCount; ++g) {
        if (grabbers_[g].isRunning)
            ServiceGrabber(g, status >> 8 * g & 0xFF);
    }
    registers_.Write(kLineControl, interruptEnable_);
}

void CCorvex3GDevice::ServiceGrabber(uint32_t g, uint32_t status)
{
    constexpr uint32_t kSequenceBits = 0x3C;
    GrabberRecord& grabber = grabbers_[g];
    if (status & kSequenceBits && !grabber.isSequenceActive) {
        Post(g, kEventStartOfSequence);
        grabber.isSequenceActive = true;
    }
    if (status & kFrameEnd)
        Post(g, kEventEndOfFrame);
    if (status & kArmed)
        Post(g, kEventTrigger);
    if (status & kFrameStart)
        Post(g, kEventStartOfFrame);

    CompleteTransfers(g);
    while (StartNextTransfer(g)) {
    }

    if (status & kGrabberFailed)
        Post(g, kEventFailure);
    if (status & kSequenceEnd) {
        Post(g, kEventEndOfSequence);
        grabber.isSequenceActive = false;
    }
    if (status & kActivityEnd)
        Post(g, kEventEndOfActivity);
}

void CCorvex3GDevice::CompleteTransfers(uint32_t g)
{
    constexpr uint32_t kLastFrame = 1;
    GrabberRecord& grabber = grabbers_[g];
    const uint32_t lineBytes = GetBytesPerLine(g);
    for (int32_t word = static_cast<int32_t>(registers_.Read(GrabberRegister(kCompletionWord, g))); word >= 0;
         word = static_cast<int32_t>(registers_.Read(GrabberRegister(kCompletionWord, g)))) {
        const uint32_t bytes = registers_.Read(GrabberRegister(kCompletionBytes, g));
        if (grabber.queuedCount < 1)
            return;
        const int32_t position = grabber.queue[grabber.queueHead];
        grabber.queueHead = (grabber.queueHead + 1) % kMaxQueueDepth;
        --grabber.queuedCount;

        if (CTransfer* transfer = TransferAt(grabber, position)) {
            if (BufferStateRecord* state = StateOf(transfer)) {
                state->state = BufferState::Filled;
                state->acquisitionId = static_cast<int32_t>(grabber.acquisitionId);
                state->completionTicks = OsGetCpuTicks();
                state->byteCount = bytes;
                state->frameNumber = grabber.frameCounter++;
                state->consumer1Mark = state->consumer2Mark = 0;
                state->timeStampUs = OsGetTimeSinceEpoch_us();
            }
            transfer->SyncPlanes();
        }
        if (static_cast<uint32_t>(word) & kLastFrame) {
            Post(g, kEventLastFrame);
            grabber.isLastFrame = true;
        }
        Post(g, kEventSurfaceFilled, static_cast<uint32_t>(position), lineBytes != 0 ? bytes / lineBytes : 0);
    }
}

// ---- The grabbers ----

bool CCorvex3GDevice::StartNextTransfer(uint32_t g, bool* hostFailed)
{
    GrabberRecord& grabber = grabbers_[g];
    if (grabber.isLastFrame || grabber.queuedCount >= grabber.queueDepth)
        return false;
    int32_t position = SelectNextSurface(grabber);
    CTransfer* transfer = TransferAt(grabber, position);
    // The default transfer keeps an empty queue going; a queue that holds surfaces needs none.
    if (!transfer && grabber.queuedCount == 0) {
        position = -1;
        transfer = grabber.fallback.Get();
    }
    if (!transfer || grabber.queuedCount >= kMaxQueueDepth)
        return false;
    grabber.queue[(grabber.queueHead + grabber.queuedCount) % kMaxQueueDepth] = position;
    ++grabber.queuedCount;
    if (BufferStateRecord* state = StateOf(transfer); state && position >= 0)
        state->state = BufferState::Filling;
    const bool started = StartTransfer(g, *transfer);
    if (!started && hostFailed)
        *hostFailed = true;
    return started || !hostFailed;
}

int32_t CCorvex3GDevice::SelectNextSurface(GrabberRecord& grabber)
{
    if (grabber.count <= 0)
        return -1;
    if (grabber.nextPosition < 0 || grabber.nextPosition >= grabber.count)
        grabber.nextPosition = 0;
    int32_t found = -1;
    int32_t oldest = -1;
    uint64_t oldestTicks = 0;
    uint32_t filling = 0;
    uint32_t filled = 0;
    for (int32_t step = 0; step < grabber.count && found < 0; ++step) {
        const int32_t position = (grabber.nextPosition + step) % grabber.count;
        BufferStateRecord* state = StateOf(TransferAt(grabber, position));
        if (!state)
            continue;
        if (state->state == BufferState::Free)
            found = position;
        else if (state->state == BufferState::Filling)
            ++filling;
        else if (state->state == BufferState::Filled) {
            ++filled;
            if (oldest < 0 || state->completionTicks < oldestTicks) {
                oldest = position;
                oldestTicks = state->completionTicks;
            }
        }
    }
    if (found < 0 && filling == 0 && (grabber.modeFlags & Wire::kOverwriteOldest) && filled > 0 &&
        (!(grabber.modeFlags & Wire::kOverwriteNeedsTwo) || filled >= 2)) {
        StateOf(TransferAt(grabber, oldest))->state = BufferState::Free;
        found = oldest;
    }
    if (found >= 0)
        grabber.nextPosition = found + 1 < grabber.count ? found + 1 : 0;
    return found;
}

bool CCorvex3GDevice::StartTransfer(uint32_t g, CTransfer& transfer)
{
    if (!usesHostRoutine_) {
        StartTransferDirect(g, transfer);
        return true;
    }
    return StartTransferHost(g, transfer);
}

void CCorvex3GDevice::StartTransferDirect(uint32_t g, CTransfer& transfer)
{
    registers_.Write(GrabberRegister(kFirstDescriptor, g),
                     transfer.firstSlot >= 0 ? kFormat3G.LinkTo(transfer.firstSlot) : 0);
}

bool CCorvex3GDevice::StartTransferHost(uint32_t g, CTransfer& transfer)
{
    const auto finish = [](void* device, const CHostStart& start) {
        static_cast<Self*>(device)->FinishHostStart(start);
    };
    return QueueHostStart(transfer, g, 0, grabbers_[g].run, finish, this, nullptr);
}

void CCorvex3GDevice::FinishHostStart(const CHostStart& start)
{
    CSpinLockGuard guard(grabberLock_);
    // A grabber that was stopped meanwhile, or started afresh, must not take the old transfer.
    const GrabberRecord& grabber = grabbers_[start.grabber];
    if (grabber.isRunning && grabber.run == start.run)
        StartTransferDirect(start.grabber, start.transfer);
}

void CCorvex3GDevice::EmptyQueue(GrabberRecord& grabber)
{
    for (; grabber.queuedCount > 0; --grabber.queuedCount) {
        if (BufferStateRecord* state = StateOf(TransferAt(grabber, grabber.queue[grabber.queueHead])))
            state->state = BufferState::Free;
        grabber.queueHead = (grabber.queueHead + 1) % kMaxQueueDepth;
    }
    grabber.queueHead = 0;
}

// ---- Helpers ----

uint32_t CCorvex3GDevice::GetBytesPerLine(uint32_t g)
{
    const CTransfer* transfer = TransferAt(grabbers_[g], 0);
    return transfer ? transfer->bytesPerLine : 0;
}

// ---- What the shared code asks of the engine ----

void CCorvex3GDevice::PrepareReset()
{
    if (bridge_->IsFpgaOperational())
        registers_.Write(kBoardCommand, kPrepareReset);
}

bool CCorvex3GDevice::StartDescriptorEngine()
{
    bridge_->EnableDma(kFormat3G.base, 0, true);
    return true;
}

void CCorvex3GDevice::StopDescriptorEngine()
{
    registers_.Write(kTransferControl, kAbortBoth);
    bridge_->DisableDma(0);
}

/// A reloaded board holds nothing: the queues are emptied and their surfaces freed, as a stop does.
void CCorvex3GDevice::ResetEngine(uint32_t g)
{
    EmptyQueue(grabbers_[g]);
}

void CCorvex3GDevice::StopEngine(uint32_t g)
{
    GrabberRecord& grabber = grabbers_[g];
    registers_.Write(kTransferControl, kGrabberControl.At(g)(kAbortBit));
    grabber.queuedCount = grabber.queueHead = 0;
    interruptEnable_ &= ~EnableBit(g);
    registers_.Write(kLineControl, 2 * EnableBit(g));
}

// ---- Requests ----

int32_t CCorvex3GDevice::SetNextSurface(const Protocol::ClusterRequest& input)
{
    GrabberRecord& grabber = grabbers_[input.cluster];
    CSpinLockGuard guard(grabberLock_);
    if (input.position < 0 || input.position >= grabber.count)
        return kRefused;
    grabber.nextPosition = input.position;
    return kOk;
}

int32_t CCorvex3GDevice::StopAcquisition(uint32_t g)
{
    {
        CSpinLockGuard guard(grabberLock_);
        GrabberRecord& grabber = grabbers_[g];
        grabber.isRunning = false;
        registers_.Write(kTransferControl, kGrabberControl.At(g)(kAbortBit));
        EmptyQueue(grabber);
    }
    coupler_.Withdraw(g);
    return kOk;
}

/// The 3G boards have no lines to route: a connected grabber may interrupt.
int32_t CCorvex3GDevice::SetLineConnection(const Wire::AcquisitionRequest& input, bool connects)
{
    const uint32_t enable = EnableBit(input.grabber);
    CSpinLockGuard guard(grabberLock_);
    interruptEnable_ = connects ? interruptEnable_ | enable : interruptEnable_ & ~enable;
    registers_.Write(kLineControl, connects ? enable : 2 * enable);
    return kOk;
}

int32_t CCorvex3GDevice::StartAcquisition(const IoRequest& request, const Wire::AcquisitionRequest& input)
{
    const uint32_t g = input.grabber;
    GrabberRecord& grabber = grabbers_[g];
    GrabberList list;
    if (const int32_t result = HoldStart(request, input, list); result != kOk)
        return result;

    CSpinLockGuard guard(grabberLock_);
    if (!AdoptStart(request, input, list))
        return kRefused;
    grabber.queuedCount = grabber.queueHead = 0;
    grabber.queueDepth = usesHostRoutine_ ? 1 : Min(Max(input.queueDepth, 1), kMaxQueueDepth);

    registers_.Write(kTransferControl, kGrabberControl.At(g)(kStartBusy));
    bool hostFailed = false;
    while (StartNextTransfer(g, &hostFailed)) {
    }
    if (hostFailed) {
        // No command could carry the descriptors: nothing reaches the board, and the start fails.
        registers_.Write(kTransferControl, kGrabberControl.At(g)(kAbortBit));
        EmptyQueue(grabber);
        return kNoMemory;
    }
    grabber.isRunning = true;
    return kOk;
}

} // namespace Corvex
