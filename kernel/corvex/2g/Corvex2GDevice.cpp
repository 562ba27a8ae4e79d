// The acquisition engine of the Corvex 2G boards: interrupts, completions and the requests that drive
// the grabbers.
#include "corvex/2g/Corvex2GDevice.h"

#include "corvex/common/Registers.h"
#include "corvex/common/RequestTable.h"

namespace Corvex {

using Protocol::BufferState;
namespace Wire = Protocol::Corvex;

namespace {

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

int32_t CCorvex2GDevice::Init(t_DeviceInfo* info)
{
    deferred_.Reset(new (NonPagedPool) DeferredCalls(this));
    if (!deferred_)
        return kRefused;
    return CCorvexBoardDevice::Init(info);
}

int32_t CCorvex2GDevice::Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request)
{
    static constexpr IoctlEntry<Self> kEngineHandlers[] = {
        {IOCTL_TQ_CLUSTER_REQUEST, &Self::IoctlCluster},
        {IOCTL_TQ_GET_GRABBER_STATE, &Self::IoctlGrabberState},
        {IOCTL_TQ_ACQUISITION_CONTROL, &Self::IoctlAcquisition},
        {IOCTL_TQ_READ_RATE, &Self::IoctlReadRate},
    };
    static constexpr auto kHandlers = CorvexRequestRows(kEngineHandlers);
    static constexpr IoctlTable<Self, kFamilyFunctions> kTable(kHandlers.rows);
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

void CCorvex2GDevice::PostRegisterEvent(uint32_t signal, uint32_t value)
{
    for (uint32_t g = 0; g < kGrabberCount; ++g) {
        if (grabbers_[g].isRunning)
            Post(g, signal, value);
    }
}

void CCorvex2GDevice::OnMain(unsigned)
{
    CDpcSpinLockGuard guard(dpcLock_);
    // The grabber records are the requests' as well: a start may come while a late completion is served.
    CDpcSpinLockGuard grabbers(grabberLock_);
    const uint32_t status = AtomicFetchAndClear(&grabberStatus_);
    ServiceGrabberStatus(0, status & 0xFF);
    ServiceGrabberStatus(1, status >> 8 & 0xFF);
    const uint32_t finished = AtomicFetchAndClear(&finishedTransfers_);
    for (uint32_t g = 0; g < kGrabberCount; ++g) {
        if (finished & ControlField(kStartBusy, g))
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
        Post(g, 6);
        if (word & kFrameWasLast)
            grabber.isLastFrame = true;
        grabber.statusBits = 0;
        if (word & kCounterValid) {
            Post(g, 4, ReadGrabberCounter(g));
            grabber.statusBits |= 1;
        }
        if (word & kNoRestart)
            grabber.statusBits |= 2;
        if (word & kFrameBit12)
            grabber.statusBits |= 4;
    }
    if (status & kFrameStart) {
        armTimer();
        Post(g, 0);
    }
    const bool completionsPending = grabber.pendingCompletions.Load() > 0;
    if (status & kSequenceEnd) {
        if (completionsPending)
            grabber.defers15 = true;
        else
            Post(g, 15);
        grabber.isSequenceActive = false;
    }
    if (status & kArmed && !grabber.isSequenceActive) {
        if (grabber.defers15)
            grabber.defers16 = true;
        else
            Post(g, 16);
        grabber.isSequenceActive = true;
    }
    if (status & kStatusBit7) {
        if (IsTimeoutEndedByBit7())
            (g == 0 ? deferred_->timeout0 : deferred_->timeout1).Cancel();
        if (completionsPending)
            grabber.defers12 = true;
        else
            Post(g, 12);
    }
    if (status & kStatusBit6) {
        (g == 0 ? deferred_->timeout0 : deferred_->timeout1).Cancel();
        Post(g, 14);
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
        Post(g, 8);
    }
}

void CCorvex2GDevice::OnTimeout(uint32_t g)
{
    CSpinLockGuard guard(grabberLock_);
    GrabberRecord& grabber = grabbers_[g];
    if (!grabber.isRunning)
        return;
    Post(g, 10, static_cast<uint32_t>(grabber.phase));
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
        Post(g, 2);
    if (!dropsFrame)
        Post(g, 1, static_cast<uint32_t>(position), lines);
    if (pending <= 0) {
        if (Exchange(grabber.defers15, false)) {
            Post(g, 15);
            if (Exchange(grabber.defers16, false))
                Post(g, 16);
        }
        if (Exchange(grabber.defers12, false))
            Post(g, 12);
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
        CTransferRegCriticalSection<Self>(*this, ControlField(startMask | kStartBusy, g), 0).Run();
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
    CTransferRegCriticalSection<Self>(*this, ControlField(kAbortBit, g), ControlField(0x300, g)).Run();
}

void CCorvex2GDevice::DisconnectLine(uint32_t line)
{
    registers_.Write(kBoardCommand, kLineDisconnect << 6 * line);
    registers_.Write(kLineControl, kLineUnroute << 16 * line % 32);
}

// ---- Helpers ----

void CCorvex2GDevice::Post(uint32_t g, uint32_t signal, uint32_t value, uint32_t value2)
{
    EventLists().Post(grabbers_[g].eventList, {signal, value, value2});
}

void CCorvex2GDevice::MeasureFrame(uint32_t g, const CTransfer& transfer, uint32_t& bytes, uint32_t& lines)
{
    // The line count comes from the transfer that has just been filled, not from its successor.
    bytes = ReadGrabberCounter(g);
    lines = transfer.bytesPerLine != 0 ? bytes / transfer.bytesPerLine : 0;
}

uint32_t CCorvex2GDevice::ReadGrabberCounter(uint32_t g)
{
    return registers_.Read(GrabberRegister(kGrabberCounter, g));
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
    pending19_ = finishedTransfers_ = grabberStatus_ = controlReadBack_ = 0;
    isDescriptorEngineStarted_ = false;
    for (int32_t& grabber : lineMap_)
        grabber = -1;
}

void CCorvex2GDevice::TakeList(GrabberRecord& grabber, COwnedArray<CRef<CTransfer>>& surfaces,
                               CRef<CTransfer>& fallback)
{
    grabber.surfaces.Swap(surfaces);
    grabber.fallback.Swap(fallback);
    grabber.count = 0;
    grabber.currentPosition = -1;
    grabber.nextPosition = -1;
}

/// A reloaded board starts idle and holds no transfer.
void CCorvex2GDevice::ResetGrabbers()
{
    COwnedArray<CRef<CTransfer>> surfaces[kGrabberCount];
    CRef<CTransfer> fallbacks[kGrabberCount];
    CSpinLockGuard guard(grabberLock_);
    for (uint32_t g = 0; g < kGrabberCount; ++g) {
        GrabberRecord& grabber = grabbers_[g];
        grabber.isRunning = false;
        if (BufferStateRecord* state = StateOf(TransferAt(grabber, grabber.currentPosition));
            state && state->state == BufferState::Filling)
            state->state = BufferState::Free;
        TakeList(grabber, surfaces[g], fallbacks[g]);
        grabber.eventList = -1;
        grabber.frameCounter = 0;
        grabber.pendingCompletions.Store(0);
        grabber.isLastFrame = grabber.isSequenceActive = false;
        grabber.defers12 = grabber.defers15 = grabber.defers16 = false;
        grabber.phase = 0;
        grabber.statusBits = 0;
    }
}

void CCorvex2GDevice::StopGrabbersOf(uint32_t ownerKey, StoppedGrabbers& stopped)
{
    CSpinLockGuard guard(grabberLock_);
    for (uint32_t g = 0; g < kGrabberCount; ++g) {
        GrabberRecord& grabber = grabbers_[g];
        if (grabber.owner != ownerKey)
            continue;
        stopped.isStopped[g] = true;
        grabber.isRunning = false;
        Abort(g);
        TakeList(grabber, stopped.surfaces[g], stopped.fallbacks[g]);
        if (grabber.hardwareLine >= 0) {
            lineMap_[grabber.hardwareLine] = -1;
            DisconnectLine(static_cast<uint32_t>(grabber.hardwareLine));
        }
    }
}

void CCorvex2GDevice::PostToGrabbers(uint32_t grabberMask, const KernelEvent& event)
{
    for (uint32_t g = 0; g < kGrabberCount; ++g) {
        if (grabberMask & 1u << g)
            EventLists().PostForGrabber(g, grabbers_[g].eventList, event);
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

int32_t CCorvex2GDevice::IoctlReadRate(const IoRequest& request)
{
    uint32_t words[3];
    if (!request.Read(words) || !request.HasRoomFor<uint32_t>() || words[0] >= kGrabberCount)
        return kRefused;
    uint32_t lineBytes;
    {
        CSpinLockGuard guard(grabberLock_);
        lineBytes = GetBytesPerLine(words[0]);
    }
    return request.Reply(lineBytes != 0 ? ReadGrabberCounter(words[0]) / lineBytes : 0);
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

int32_t CCorvex2GDevice::IoctlAcquisition(const IoRequest& request)
{
    Wire::AcquisitionRequest input;
    if (!ReadAcquisitionRequest(request, input))
        return kRefused;
    const uint32_t g = input.grabber;
    GrabberRecord& grabber = grabbers_[g];

    switch (input.operation) {
    case Wire::Acquisition::Start: return StartAcquisition(request, input);
    case Wire::Acquisition::Stop: return StopAcquisition(g);
    case Wire::Acquisition::ConnectLine: {
        if (input.hardwareLine >= kLineCount)
            return kRefused;
        const uint32_t line = input.hardwareLine;
        CSpinLockGuard guard(grabberLock_);
        grabber.hardwareLine = static_cast<int32_t>(line);
        lineMap_[line] = static_cast<int32_t>(g);
        registers_.Write(kBoardCommand, kLineConnect << 6 * line);
        registers_.Write(kLineControl, kLineRoute << 16 * line % 32);
        return kOk;
    }
    case Wire::Acquisition::DisconnectLine: {
        if (input.hardwareLine >= kLineCount)
            return kRefused;
        CSpinLockGuard guard(grabberLock_);
        DisconnectLine(input.hardwareLine);
        lineMap_[input.hardwareLine] = -1;
        return kOk;
    }
    case Wire::Acquisition::SetEventList: {
        CSpinLockGuard guard(grabberLock_);
        if (grabber.isRunning)
            return kRefused;
        grabber.eventList = input.eventList;
        return kOk;
    }
    default: return kRefused;
    }
}

int32_t CCorvex2GDevice::StartAcquisition(const IoRequest& request, const Wire::AcquisitionRequest& input)
{
    const uint32_t g = input.grabber;
    GrabberRecord& grabber = grabbers_[g];
    if (input.count == 0 || input.startPosition >= input.count || input.startIndex > 3)
        return kRefused;
    // The grabber holds every transfer of its list: one that is deleted meanwhile stays alive, and
    // with it its chain and buffers, until the grabber lets go in a request.
    COwnedArray<CRef<CTransfer>> surfaces;
    CRef<CTransfer> fallback;
    if (!HoldTransfers(request, input, surfaces, fallback))
        return kNoMemory;

    CTransfer* first = nullptr;
    {
        CSpinLockGuard guard(grabberLock_);
        if (grabber.isRunning)
            return kRefused;
        grabber.surfaces.Swap(surfaces);
        grabber.fallback.Swap(fallback);
        grabber.owner = request.OwnerKey();
        grabber.count = static_cast<int32_t>(input.count);
        grabber.acquisitionId = input.acquisitionId;
        grabber.nextPosition = static_cast<int32_t>(input.startPosition);
        grabber.currentPosition = -1;
        grabber.phase = 0;
        grabber.modeFlags = input.modeFlags;
        grabber.eventList = input.eventList;
        grabber.timeoutMs = input.timeoutMs;
        grabber.startMask = 1u << input.startIndex;
        grabber.pendingCompletions.Store(0);
        grabber.isLastFrame = grabber.isSequenceActive = false;
        grabber.defers12 = grabber.defers15 = grabber.defers16 = false;
        grabber.statusBits = 0;
        grabber.frameCounter = 0;
        ++grabber.run;

        const int32_t position = SelectNextSurface(grabber);
        first = TransferAt(grabber, position);
        if (!first)
            return kRefused;
        if (BufferStateRecord* state = StateOf(first))
            state->state = BufferState::Filling;
        grabber.currentPosition = position;
        grabber.nextPosition = (position + 1) % grabber.count;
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
