// Bring-up, the write engine, host starts and the interrupt routine of the first-generation boards.
#include "corvex/first/CorvexDevice.h"

#include "corvex/first/ComPortMax3100Device.h"
#include "corvex/first/FirstRegisters.h"
#include "protocol/FirstCorvexRequests.h"

namespace Corvex::FirstGeneration {
namespace {

constexpr uint32_t kScratchBytes = 4096;
constexpr uint32_t kSettleMs = 20;
constexpr uint32_t kWaitMs = 10000;
constexpr uint8_t kInterruptLineOffset = 60;
constexpr uint32_t kEventsSetUp[] = {0xFFFFFFFE, 1};

Register GrabberRegister(Register first, uint32_t grabber)
{
    return first.At(grabber, kGrabberStride);
}

int32_t EepromPins(const MicrowirePinOperation& operation)
{
    return static_cast<CCorvexDevice*>(operation.context)->DriveEepromPin(operation);
}

} // namespace

CCorvexDevice::FirstDeferredCalls::FirstDeferredCalls(Self* device)
    : serial0(device, &Self::OnSerial0),
      serial1(device, &Self::OnSerial1),
      boardMemory(device, &Self::OnBoardMemory),
      auxiliaryEvents(device, &Self::OnAuxiliaryEvents),
      lineEvents(device, &Self::OnLineEvents)
{
}

CCorvexDevice::CCorvexDevice() : pool_(kFirstBuild.slotCount) {}

CCorvexDevice::~CCorvexDevice() = default;

int32_t CCorvexDevice::Init(t_DeviceInfo* info)
{
    if (!AttachToBus(*info, kFirstBuild.messagePrefix))
        return kRefused;
    bridgeRegisters_.Write(kBridgeInterrupts, 0);

    // The deferred routines and timers exist before the interrupt can queue them.
    deferred_.Reset(new (NonPagedPool) DeferredCalls(this));
    firstDeferred_.Reset(new (NonPagedPool) FirstDeferredCalls(this));
    if (!deferred_ || !firstDeferred_ || !pool_.IsValid() ||
        !states_.Allocate(Protocol::Corvex::kBufferStateCount, NonPagedPool))
        return kRefused;
    OsMemSet(states_.Get(), 0, sizeof(BufferStateRecord) * Protocol::Corvex::kBufferStateCount);
    if (const int32_t result = ConnectInterrupt(kBuild.driverName); result != kOk)
        return result;
    if (!CreateDmaObject(false))
        return kRefused;
    variant_ = kFirstBuild.variantOf(uint32_t{Info().vendorId} << 16 | Info().deviceId);
    if (!scratch_.Allocate(DmaObject(), kScratchBytes))
        return kRefused;
    identity_.Reset(new (NonPagedPool) CEepromCache(Protocol::FirstCorvex::kIdentityBytes, EepromPins, this));
    if (!identity_ || !CreateSerialPorts())
        return kRefused;
    isHostRoutine_ = false;
    OnHostRoutineChosen(false);
    return kOk;
}

bool CCorvexDevice::CreateSerialPorts()
{
    for (uint32_t port = 0; port < kFirstBuild.serialPorts && port < kMaxSerialPorts; ++port) {
        ports_[port].Reset(new (NonPagedPool, port, kBuild.driverName)
                               CComPortMax3100Device(*this, port, registers_, kMax3100Registers[port]));
        if (!ports_[port]) {
            OsPrintk("CORVEX: Cannot initialize COM port: %i\n", port);
            return false;
        }
        OsPrintk("CORVEX: COM port initialized: %i\n", port);
    }
    return true;
}

CBaseDevice* CCorvexDevice::SerialPort(uint32_t port)
{
    return port < kMaxSerialPorts ? ports_[port].Get() : nullptr;
}

/// Stops the engine, the interrupt, the deferred routines and the timers before anything they use goes.
int32_t CCorvexDevice::Cleanup()
{
    if (registers_.IsMapped() && bridgeRegisters_.IsMapped()) {
        StopDescriptorEngine();
        registers_.Write(kBoardCommand, kFpgaHalt);
        bridgeRegisters_.Write(kBridgeInterrupts, 0);
    }
    DisconnectInterrupt();
    StopDeferredWork();
    for (COwned<CComPortMax3100Device>& port : ports_) {
        if (port) {
            port->Cleanup();
            port.Reset();
        }
    }
    {
        CSpinLockGuard guard(queueLock_);
        for (HostStartRecord* record = Exchange(queueHead_, nullptr); record;)
            RetireStart(Exchange(record, record->next));
        queueTail_ = nullptr;
        if (HostStartRecord* current = Exchange(currentStart_, nullptr))
            RetireStart(current);
    }
    ReleaseRetiredStarts();
    EventLists().FreeAll();
    Buffers().FreeAll();
    ResetGrabbers();
    transfers_.FreeAll();
    identity_.Reset();
    scratch_.Free();
    return kOk;
}

void CCorvexDevice::StopDeferredWork()
{
    deferred_.Reset();
    firstDeferred_.Reset();
}

void CCorvexDevice::OnLastRelease()
{
    ReleaseRetiredStarts();
    isFirmwareLoaded_ = false;
    image_.Free();
}

// ---- Bring-up ----

void CCorvexDevice::ResetBoard()
{
    uint8_t line = 0;
    OsPciReadConfigByte(Info().pciDevice, kInterruptLineOffset, &line);
    bridgeRegisters_.Write(kBridgeInterrupts, 0);
    bridgeRegisters_.Write8(kDma0Command, 0);
    if (!(bridgeRegisters_.Read8(kDma0Command) & kDmaDone))
        bridgeRegisters_.Write8(kDma0Command, kDmaAbort);
    bridgeRegisters_.Write(kDma0Mode, 0);

    uint32_t control = (bridgeRegisters_.Read(kBridgeControl) & ~kReload) | kResetPulse;
    bridgeRegisters_.Write(kBridgeControl, control);
    OsSleep(kSettleMs);
    control &= ~kLocalReset;
    bridgeRegisters_.Write(kBridgeControl, control);
    OsSleep(kSettleMs);
    control |= kReload;
    bridgeRegisters_.Write(kBridgeControl, control);
    OsSleep(kSettleMs);
    control &= ~kReload;
    bridgeRegisters_.Write(kBridgeControl, control);
    OsPciWriteConfigByte(Info().pciDevice, kInterruptLineOffset, line);

    pendingAuxiliaryEvents_ = 0;
    ForgetLatchedState();
}

bool CCorvexDevice::IsFpgaDone()
{
    const bool high = bridgeRegisters_.Read(kBridgeControl) & kFpgaDone;
    // The first Tarn boards pull the done input low.
    return kFirstBuild.IsTarn() && variant_ == 1 ? !high : high;
}

bool CCorvexDevice::ConfigureFpga(const uint8_t* bitstream, uint32_t sizeBytes)
{
    if (!bitstream)
        return false;
    ResetBoard();
    for (uint32_t i = 0; i < sizeBytes; ++i)
        registers_.Write8(kBitstreamPort, bitstream[i]);
    OsSleep(kSettleMs);
    if (!IsFpgaDone()) {
        OsPrintk("CORVEX: FPGA not configured\n");
        return false;
    }
    bridgeRegisters_.Write(kDma0Mode, kDma0ModeValue);
    bridgeRegisters_.Write(kBridgeInterrupts, kBridgeRunning);
    registers_.Write(kBoardCommand, kFpgaReset);
    OsSleep(kSettleMs);
    registers_.Write(kBoardCommand, kFpgaRun);
    bridgeRegisters_.Write(kBridgeArbitration, kArbitrationValue);
    bridgeRegisters_.Write(kDmaThreshold, kThresholdValue);
    if (!StartDescriptorEngine())
        return false;
    if (!kFirstBuild.IsTintara()) {
        static constexpr Register kEventRegisters[] = {kAuxiliaryEvents, kLineEvents};
        for (const Register events : kEventRegisters) {
            for (const uint32_t value : kEventsSetUp)
                registers_.Write(events, value);
        }
    }
    isFpgaOperational_ = true;
    return true;
}

bool CCorvexDevice::LoadFirmware()
{
    if (!image_)
        return false;
    const bool configured = ConfigureFpga(image_.Get(), imageBytes_);
    image_.Free();
    if (!configured)
        return false;
    (void)identity_->LoadEepromCache();
    ResetGrabbers();
    isFirmwareLoaded_ = true;
    return true;
}

bool CCorvexDevice::StartDescriptorEngine()
{
    const uint32_t idleBytes = kFirstBuild.IsTarn() && variant_ == 1 ? 4 : 16;
    const DmaDescriptor idle{{scratch_.BusAddress(), kIdleSource, idleBytes, kIdleLink}};
    if (!WriteBoardMemory(kBoardMemoryBase, &idle, sizeof idle, true))
        return false;
    if (!isDescriptorEngineStarted_) {
        registers_.Write(kDescriptorBase, kBoardMemoryBase);
        CTransferRegCriticalSection<CCorvex2GDevice>(*this, kEngineEnable, 0xFFFFFFFF).Run();
        isDescriptorEngineStarted_ = true;
        bridgeRegisters_.Write(kDma0Descriptor, kIdleLink);
        bridgeRegisters_.Write8(kDma0Command, kDmaEnable);
        bridgeRegisters_.Write8(kDma0Command, kDmaEnable | kDmaStart);
    } else {
        CTransferRegCriticalSection<CCorvex2GDevice>(*this, kEngineRearm, 0xFFFFFFFF).Run();
    }
    return true;
}

void CCorvexDevice::StopDescriptorEngine()
{
    CTransferRegCriticalSection<CCorvex2GDevice>(*this, kAbortBoth, 0xFFFFFFFF).Run();
    bridgeRegisters_.Write(kBridgeInterrupts,
                           bridgeRegisters_.Read(kBridgeInterrupts) & ~kDma0InterruptEnable);
    bridgeRegisters_.Write8(kDma0Command, 0);
    bridgeRegisters_.Write8(kDma0Command, kDmaAbort);
}

int32_t CCorvexDevice::DriveEepromPin(const MicrowirePinOperation& operation)
{
    const auto set = [this](uint32_t bits, uint32_t clear) {
        bridgeRegisters_.Write(kBridgeControl, (bridgeRegisters_.Read(kBridgeControl) & ~clear) | bits);
    };
    switch (operation.operation) {
    case MicrowirePinOperation::ChipSelect: set(operation.level ? kEepromSelect : 0, kEepromSelect); return 0;
    case MicrowirePinOperation::Clock: set(operation.level ? kEepromClock : 0, kEepromClock); return 0;
    case MicrowirePinOperation::DataIn:
        set(operation.level ? kEepromDataIn : 0,
            operation.level ? kEepromListen : kEepromDataIn | kEepromListen);
        return 0;
    case MicrowirePinOperation::DataOut:
        // The first Tarn boards hear the part through the data-in pin, the others through bit 31.
        if (kFirstBuild.IsTarn() && variant_ == 1)
            set(kEepromDataIn, 0);
        else
            set(kEepromListen, 0);
        return (bridgeRegisters_.Read(kBridgeControl) & kEepromDataOut) != 0;
    case MicrowirePinOperation::Begin:
    case MicrowirePinOperation::End: return 0;
    default: return kRefused;
    }
}

// ---- The write engine ----

bool CCorvexDevice::WriteBoardMemory(uint32_t address, const void* data, uint32_t sizeBytes, bool wait)
{
    CNotificationEvent done;
    if (!boardMemoryTurn_.TryAcquire(kWaitMs)) {
        // A write that was never copied would point at memory its caller is about to let go.
        bool withdrawn = false;
        {
            CSpinLockGuard guard(boardMemoryLock_);
            if (writeState_ == 1 && !writeWaiter_) {
                __atomic_store_n(&writeState_, 0, __ATOMIC_RELEASE);
                withdrawn = true;
            }
        }
        if (withdrawn)
            boardMemoryTurn_.Release();
        return false;
    }
    {
        CSpinLockGuard guard(boardMemoryLock_);
        writeWaiter_ = wait ? &done : nullptr;
        writeAddress_ = address;
        writeBytes_ = sizeBytes;
        writeSource_ = static_cast<const uint8_t*>(data);
        __atomic_store_n(&writeState_, 1, __ATOMIC_RELEASE);
    }
    registers_.Write(kWriteEngineInterrupt, 1);
    if (!wait)
        return true;
    // An engine that never gets ready again must not hold the request, nor the next writer, for ever.
    if (done.WaitFor(kWaitMs))
        return true;
    bool withdrawn = false;
    {
        CSpinLockGuard guard(boardMemoryLock_);
        writeWaiter_ = nullptr;
        if (writeState_ == 1) {
            __atomic_store_n(&writeState_, 0, __ATOMIC_RELEASE);
            withdrawn = true;
        }
    }
    if (withdrawn)
        boardMemoryTurn_.Release();
    return false;
}

void CCorvexDevice::OnBoardMemory(unsigned)
{
    if (ServeHostStart())
        return;
    ServeWrite();
    if (IsBoardMemoryBusy())
        registers_.Write(kWriteEngineInterrupt, 1);
}

/// Answers true when the engine was given to DMA channel 1, which ends this pass.
bool CCorvexDevice::ServeHostStart()
{
    HostStartRecord* record;
    {
        CDpcSpinLockGuard guard(queueLock_);
        record = currentStart_;
    }
    if (!record)
        return false;
    if (record->phase == 1) {
        if (__atomic_load_n(&record->status, __ATOMIC_ACQUIRE) != 0) {
            FinishHostStart(record);
            return false;
        }
        {
            CDpcSpinLockGuard guard(boardMemoryLock_);
            if (!(registers_.Read(kWriteEngineStatus) & kWriteEngineReady))
                return false;
            (void)registers_.Read(kWriteEngineInterrupt);
        }
        CTransferInfoHostMemory& transfer = *record->transfer;
        registers_.Write(kWriteEngineAddress, DescriptorAddress(static_cast<uint32_t>(transfer.firstSlot)));
        registers_.Write(kWriteEngineCount, 16 * transfer.descriptorCount);
        bridgeRegisters_.Write(kDma1Mode, kDma1ModeValue);
        bridgeRegisters_.Write(kDma1Descriptor, transfer.TableBusAddress() | kPciSpace);
        bridgeRegisters_.Write8(kDma1Command, kDmaEnable);
        bridgeRegisters_.Write8(kDma1Command, kDmaEnable | kDmaStart);
        record->phase = 2;
        registers_.Write(kWriteEngineInterrupt, 1);
        return true;
    }
    if (record->phase == 2) {
        bridgeRegisters_.Write8(kDma1Command, 0);
        {
            // A grabber that was stopped while its descriptors were being copied stays stopped.
            CDpcSpinLockGuard guard(grabberLock_);
            if (__atomic_load_n(&record->status, __ATOMIC_ACQUIRE) == 0 &&
                grabbers_[record->grabber].isRunning)
                StartTransferDirect(record->grabber, record->startMask, *record->transfer, false);
        }
        FinishHostStart(record);
    }
    return false;
}

/// Lets the requester go, frees the record and starts the next.
void CCorvexDevice::FinishHostStart(HostStartRecord* record)
{
    {
        CDpcSpinLockGuard guard(queueLock_);
        if (record->waiter)
            record->waiter->Set();
        currentStart_ = nullptr;
        __atomic_store_n(&isHostStartActive_, false, __ATOMIC_RELEASE);
    }
    if (record->transfer->ReleaseUnlessLast()) {
        OsFreeAtomic(record);
    } else {
        CDpcSpinLockGuard guard(queueLock_);
        RetireStart(record);
    }
    QueueHostStart(nullptr);
}

void CCorvexDevice::RetireStart(HostStartRecord* record)
{
    record->next = retired_;
    __atomic_store_n(&retired_, record, __ATOMIC_RELEASE);
}

void CCorvexDevice::ReleaseRetiredStarts()
{
    if (!__atomic_load_n(&retired_, __ATOMIC_ACQUIRE))
        return;
    HostStartRecord* record;
    {
        CSpinLockGuard guard(queueLock_);
        record = __atomic_exchange_n(&retired_, nullptr, __ATOMIC_ACQ_REL);
    }
    while (record) {
        record->transfer->Release();
        OsFreeAtomic(Exchange(record, record->next));
    }
}

void CCorvexDevice::ServeWrite()
{
    CNotificationEvent* waiter = nullptr;
    bool finished = false;
    {
        CDpcSpinLockGuard guard(boardMemoryLock_);
        if (writeState_ == 1) {
            if (!(registers_.Read(kWriteEngineStatus) & kWriteEngineReady))
                return;
            (void)registers_.Read(kWriteEngineInterrupt);
            registers_.Write(kWriteEngineAddress, writeAddress_);
            registers_.Write(kWriteEngineCount, writeBytes_);
            for (uint32_t i = 0; i < writeBytes_ / 4; ++i) {
                uint32_t word;
                OsMemCopy(&word, writeSource_ + 4 * i, sizeof word);
                memoryWindow_.Write(kWriteEngineData, word);
            }
            __atomic_store_n(&writeState_, 2, __ATOMIC_RELEASE);
        } else if (writeState_ == 2) {
            __atomic_store_n(&writeState_, 0, __ATOMIC_RELEASE);
            waiter = Exchange(writeWaiter_, nullptr);
            finished = true;
            // The event goes up under the lock: a waiter that gave up clears it under the same lock.
            if (waiter)
                waiter->Set();
        }
    }
    if (finished)
        boardMemoryTurn_.Release();
}

// ---- Host starts ----

bool CCorvexDevice::StartTransferHost(uint32_t g, uint32_t startMask, CTransfer& transfer, bool lock)
{
    if (!transfer.IsInHostMemory())
        return false;
    auto* record = static_cast<HostStartRecord*>(OsMallocAtomic(sizeof(HostStartRecord)));
    if (!record) {
        if (lock)
            __atomic_store_n(&hasHostStartTimedOut_, false, __ATOMIC_RELAXED);
        return false;
    }
    CNotificationEvent done;
    // The record holds the transfer: a new list may let go of it before the copy has run.
    transfer.AddRef();
    *record = {
        0,      lock ? &done : nullptr, 0, g, startMask, static_cast<CTransferInfoHostMemory*>(&transfer),
        nullptr};
    QueueHostStart(record);
    if (lock)
        __atomic_store_n(&hasHostStartTimedOut_, false, __ATOMIC_RELAXED);
    if (!lock || done.WaitFor(kWaitMs))
        return true;
    __atomic_store_n(&hasHostStartTimedOut_, true, __ATOMIC_RELAXED);
    // Given up: the record must no longer point at this stack, nor start the grabber.
    if (!WithdrawHostStart(record))
        done.Wait();
    return false;
}

/// True when the record was taken off the queue or told to start nothing; false when it is being
/// finished and its waiter is about to be set.
bool CCorvexDevice::WithdrawHostStart(HostStartRecord* record)
{
    CSpinLockGuard guard(queueLock_);
    if (record == currentStart_) {
        __atomic_store_n(&record->status, 1, __ATOMIC_RELEASE);
        record->waiter = nullptr;
        return true;
    }
    for (HostStartRecord** link = &queueHead_; *link; link = &(*link)->next) {
        if (*link == record) {
            *link = record->next;
            if (queueTail_ == record) {
                queueTail_ = nullptr;
                for (HostStartRecord* r = queueHead_; r; r = r->next)
                    queueTail_ = r;
            }
            RetireStart(record);
            return true;
        }
    }
    return false;
}

void CCorvexDevice::QueueHostStart(HostStartRecord* record)
{
    HostStartRecord* started = nullptr;
    {
        CSpinLockGuard guard(queueLock_);
        if (record && (currentStart_ || queueHead_)) {
            record->next = nullptr;
            (queueTail_ ? queueTail_->next : queueHead_) = record;
            queueTail_ = record;
        } else if (!currentStart_ && record) {
            started = currentStart_ = record;
        } else if (!currentStart_ && queueHead_) {
            started = currentStart_ = queueHead_;
            queueHead_ = queueHead_->next;
            if (!queueHead_)
                queueTail_ = nullptr;
        }
        if (started && started->status == 0) {
            started->phase = 1;
            __atomic_store_n(&isHostStartActive_, true, __ATOMIC_RELEASE);
        }
    }
    if (started)
        registers_.Write(kWriteEngineInterrupt, 1);
}

// ---- Grabbers ----

bool CCorvexDevice::StartTransferDirect(uint32_t g, uint32_t startMask, CTransfer& transfer, bool lock)
{
    const auto& image = static_cast<const CImageTransfer&>(transfer);
    const auto start = [&] {
        registers_.Write(
            GrabberRegister(kFirstDescriptor, g),
            image.firstSlot >= 0 ? DescriptorAddress(static_cast<uint32_t>(image.firstSlot)) : 0);
        if (!kFirstBuild.IsTintara()) {
            registers_.Write(
                GrabberRegister(kSecondStart, g),
                image.secondStart >= 0 ? DescriptorAddress(static_cast<uint32_t>(image.secondStart)) : 0);
            registers_.Write(GrabberRegister(kLineTail, g), image.lineTail & kLineTailMask);
        }
        CTransferRegCriticalSection<CCorvex2GDevice>(*this, kGrabberControl.At(g)(startMask | kStartBusy), 0)
            .Run();
    };
    if (lock) {
        CSpinLockGuard guard(grabberLock_);
        start();
    } else {
        start();
    }
    return true;
}

uint32_t CCorvexDevice::ReadGrabberCounter(uint32_t g)
{
    return registers_.Read(GrabberRegister(kGrabberCounter, g)) >> 16;
}

void CCorvexDevice::MeasureFrame(uint32_t g, const CTransfer& transfer, uint32_t& bytes, uint32_t& lines)
{
    lines = ReadGrabberCounter(g);
    bytes = lines == kCounterNoLines ? transfer.storedBytes : lines * transfer.bytesPerLine;
}

// ---- The interrupt routine and the register routines ----

bool CCorvexDevice::ServiceInterrupt()
{
    const uint32_t sources = bridgeRegisters_.Read(kBridgeInterrupts);
    const bool isBoard = sources & kBoardInterruptActive;
    const bool isDma = sources & kDma0InterruptActive;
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
        ServiceSerialSources(status);
        if (status & kWriteEngineInterruptBit) {
            registers_.Write(kWriteEngineInterrupt, 0);
            if (IsBoardMemoryBusy())
                firstDeferred_->boardMemory.Queue();
        }
        if (status & kLineEventsInterrupt) {
            const uint32_t value = registers_.Read(kLineEvents);
            registers_.Write(kLineEvents, value | 1);
            AtomicOr(&pendingLineEvents_, value);
            firstDeferred_->lineEvents.Queue();
        }
        if (status & kAuxiliaryEventsInterrupt) {
            const uint32_t value = registers_.Read(kAuxiliaryEvents);
            registers_.Write(kAuxiliaryEvents, value | 1);
            AtomicOr(&pendingAuxiliaryEvents_, value);
            firstDeferred_->auxiliaryEvents.Queue();
        }
    }
    if (isDma) {
        const uint8_t command = bridgeRegisters_.Read8(kDma0Command);
        bridgeRegisters_.Write8(kDma0Command, (command & kDmaEnable) | kDmaClearInterrupt);
        ReadBackTransferControl();
        queuesMain = true;
    }
    if (queuesMain)
        deferred_->main.Queue();
    return true;
}

void CCorvexDevice::ServiceSerialSources(uint32_t& status)
{
    for (uint32_t port = 0; port < kFirstBuild.serialPorts && port < kMaxSerialPorts; ++port) {
        CComPortMax3100Device* device = ports_[port].Get();
        const Register control{kMax3100Registers[port].control};
        if (status & kUartInterrupt[port]) {
            registers_.Write(kSerialInterruptControl, kUartSeen[port]);
            if (device)
                device->NoteUartInterrupt();
            registers_.Write(control, 1);
            status = registers_.Read(kInterruptStatus);
        }
        if (status & kSpiIdleInterrupt[port]) {
            registers_.Write(control, 0);
            (port == 0 ? firstDeferred_->serial0 : firstDeferred_->serial1).Queue();
        }
    }
}

void CCorvexDevice::ServiceSpi(uint32_t port)
{
    if (ports_[port])
        ports_[port]->ServiceSpi();
}

void CCorvexDevice::OnLineEvents(unsigned)
{
    // Each line has a byte of the register, and its bits are reported in this order.
    constexpr uint32_t kSignalBits[][2] = {{kLineTriggerViolation, Protocol::kEventTriggerViolation},
                                           {kLineStatusChange, Protocol::kEventLineStatus}};
    const uint32_t word = AtomicFetchAndClear(&pendingLineEvents_);
    CDpcSpinLockGuard guard(grabberLock_);
    for (const auto& [bit, signal] : kSignalBits) {
        for (uint32_t line = 0; line < 2; ++line) {
            const int32_t g = lineMap_[line];
            if ((kLineEventByte.At(line).Extract(word) & bit) && g >= 0 && grabbers_[g].isRunning)
                Post(static_cast<uint32_t>(g), signal);
        }
    }
}

void CCorvexDevice::OnAuxiliaryEvents(unsigned)
{
    (void)AtomicFetchAndClear(&pendingAuxiliaryEvents_);
}

} // namespace Corvex::FirstGeneration
