// Bring-up, tear-down, firmware and the mailbox of the Corvex 2G boards.
#include "corvex/2g/Corvex2GDevice.h"

#include "corvex/2g/Registers2G.h"
#include "framework/Issp.h"

namespace Corvex {
namespace {

constexpr uint32_t kScratchBytes = 4096;
constexpr uint32_t kClockPeriodNs = 10;
constexpr uint32_t kFpgaResetMs = 20;
constexpr uint32_t kPsocBootMs = 1000;
constexpr uint32_t kPsocSettleMs = 5;
constexpr Register kEngineEvents[] = {kEvents1A, kEvents19};

} // namespace

CCorvex2GDevice::DeferredCalls::DeferredCalls(Self* device)
    : main(device, &Self::OnMain),
      serial(device, &Self::OnSerial),
      register1A(device, &Self::OnRegister1A),
      register19(device, &Self::OnRegister19),
      mailbox(device, &Self::OnMailbox)
{
}

CCorvex2GDevice::CCorvex2GDevice() = default;

CCorvex2GDevice::~CCorvex2GDevice()
{
    transfers_.FreeAll();
}

int32_t CCorvex2GDevice::Init(t_DeviceInfo* info)
{
    if (!AttachToBus(*info, kBuild2G.driverName))
        return kRefused;
    isBridgeInitialised_ = true;
    if (!bridge_->Init(&bridgeRegisters_))
        return kRefused;
    bridge_->DisableInterrupts();

    deferred_.Reset(new (NonPagedPool) DeferredCalls(this));
    timers_[0].Reset(new (NonPagedPool) CNotificationTimer<Self>(this, &Self::OnTimeout0));
    timers_[1].Reset(new (NonPagedPool) CNotificationTimer<Self>(this, &Self::OnTimeout1));
    if (!deferred_ || !timers_[0] || !timers_[1] || !coupler_.Start() ||
        !states_.Allocate(Protocol::Corvex::kBufferStateCount, NonPagedPool) ||
        !slots_[0].Create(kBuild2G.slotsPerGrabber) || !slots_[1].Create(kBuild2G.slotsPerGrabber))
        return kRefused;
    l2f_.Attach(&registers_, &window2_);

    if (const int32_t result = ConnectInterrupt(kBuild2G.driverName); result != kOk)
        return result;
    if (!CreateDmaObject(false) || !scratch_.Allocate(DmaObject(), kScratchBytes) ||
        !boardCommon_.Allocate(DmaObject(), kBuild2G.commonBufferBytes))
        return kRefused;

    codeWriter_.Reset(new (NonPagedPool)
                          QelCamCodeWriter(&registers_, kCodeData, kCodeStatus, InterruptHandle()));
    identity_.Reset(new (NonPagedPool) CEepromCache(Protocol::Corvex::kIdentityBytes, SpiPinsMicrowireAdapter,
                                                    bridge_->GetSpiPins(0)));
    if (!codeWriter_ || !identity_)
        return kNoMemory;

    serialPort_ = new (NonPagedPool, 0, kBuild2G.driverName)
        CComPortCslDevice(*this, 0, registers_, kSerialPort0, kClockPeriodNs);
    if (!serialPort_) {
        OsPrintk("CORVEX: Cannot initialize COM port: %i\n", 0);
        return kRefused;
    }
    OsPrintk("CORVEX: COM port initialized: %i\n", 0);
    transferRoutine_ = usesHostRoutine_ ? &Self::StartTransferHost : &Self::StartTransferDirect;
    return kOk;
}

/// Stops the board and every routine that it drives before anything they use is freed.
int32_t CCorvex2GDevice::Cleanup()
{
    if (isBridgeInitialised_ && registers_.IsMapped())
        StopHardware();
    DisconnectInterrupt();
    for (COwned<CNotificationTimer<Self>>& timer : timers_)
        timer.Reset();
    deferred_.Reset();
    coupler_.Stop();

    if (serialPort_) {
        serialPort_->Cleanup();
        delete Exchange(serialPort_, nullptr);
    }
    EventLists().FreeAll();
    Buffers().FreeAll();
    transfers_.FreeAll();
    for (GrabberRecord& grabber : grabbers_) {
        grabber.surfaces.Free();
        grabber.fallback = CRef<CTransfer>();
    }
    identity_.Reset();
    codeWriter_.Reset();
    scratch_.Free();
    boardCommon_.Free();
    return kOk;
}

void CCorvex2GDevice::StopHardware()
{
    if (isFpgaOperational_) {
        StopDescriptorEngine();
        registers_.Write(kBoardCommand, kFpgaHalt);
    }
    bridge_->DisableInterrupts();
}

void CCorvex2GDevice::ReleaseOwner(uint32_t ownerKey)
{
    if (!transferLock_.AcquireExclusive())
        return;
    COwnedArray<CRef<CTransfer>> surfaces[kGrabberCount];
    CRef<CTransfer> fallbacks[kGrabberCount];
    {
        CSpinLockGuard guard(grabberLock_);
        for (uint32_t g = 0; g < kGrabberCount; ++g) {
            GrabberRecord& grabber = grabbers_[g];
            if (grabber.owner != ownerKey || !grabber.isRunning)
                continue;
            grabber.isRunning = false;
            Abort(g);
            // Let go of the transfers after the lock: the last reference may sleep.
            grabber.surfaces.Swap(surfaces[g]);
            grabber.fallback.Swap(fallbacks[g]);
            grabber.count = 0;
            grabber.currentPosition = -1;
            if (grabber.hardwareLine >= 0) {
                lineMap_[grabber.hardwareLine] = -1;
                DisconnectLine(static_cast<uint32_t>(grabber.hardwareLine));
            }
        }
    }
    transfers_.FreeOwnedBy(ownerKey);
    transferLock_.ReleaseExclusive();
}

void CCorvex2GDevice::OnLastRelease()
{
    isFirmwareLoaded_ = false;
}

void CCorvex2GDevice::PostToGrabbers(uint32_t grabberMask, const KernelEvent& event)
{
    for (uint32_t g = 0; g < kGrabberCount; ++g) {
        if (grabberMask & 1u << g)
            EventLists().PostForGrabber(g, grabbers_[g].eventList, event);
    }
}

bool CCorvex2GDevice::WriteBoardMemory(uint32_t address, const void* data, uint32_t sizeBytes, bool wait)
{
    return coupler_.WritePort(address, data, sizeBytes, wait);
}

// ---- Firmware ----

bool CCorvex2GDevice::LoadFirmware()
{
    if (!image_ || !ProgramHfm(image_, imageBytes_))
        return false;
    LoadIdentityCache();
    ResetGrabbers();
    isFirmwareLoaded_ = true;
    return true;
}

void CCorvex2GDevice::ResetGrabbers()
{
    // A reloaded board starts with empty queues; their surfaces are no longer being filled.
    CSpinLockGuard guard(grabberLock_);
    for (GrabberRecord& grabber : grabbers_) {
        grabber.isRunning = false;
        if (CTransfer* transfer = TransferAt(grabber, grabber.currentPosition)) {
            if (BufferStateRecord* state = StateOf(transfer);
                state && state->state == Protocol::BufferState::Filling)
                state->state = Protocol::BufferState::Free;
        }
        grabber.nextPosition = -1;
        grabber.currentPosition = -1;
        grabber.eventList = -1;
        grabber.frameCounter = 0;
        grabber.pendingCompletions.Store(0);
        grabber.isLastFrame = grabber.isSequenceActive = false;
        grabber.defers12 = grabber.defers15 = grabber.defers16 = false;
        grabber.phase = 0;
        grabber.statusBits = 0;
    }
}

bool CCorvex2GDevice::ProgramHfm(const void* image, uint32_t sizeBytes)
{
    ResetBoard();
    const HfmIds ids{Info().deviceId, Info().subsystemId, configurationId_};
    return CHfmImage(image, sizeBytes).ProgramMatchingEntries(ids, [this](const HfmItem& item) {
        return ProgramHfmEntry(item);
    });
}

bool CCorvex2GDevice::ProgramHfmEntry(const HfmItem& item)
{
    switch (item.entry.type) {
    case HfmEntryType::Fpga: return ProgramFpga(item);
    case HfmEntryType::Psoc: return ProgramPsoc(item);
    default: return false;
    }
}

void CCorvex2GDevice::ResetBoard()
{
    KeepingInterruptLine([this] { bridge_->EnterConfigurationMode(); });
    pending1A_ = pending19_ = finishedTransfers_ = grabberStatus_ = controlReadBack_ = 0;
    isDescriptorEngineStarted_ = false;
    isFpgaOperational_ = false;
    for (int32_t& grabber : lineMap_)
        grabber = -1;
}

bool CCorvex2GDevice::ProgramFpga(const HfmItem& item)
{
    const HfmEntry& entry = item.entry;
    const Register check{entry.checkOffset};
    // The PLX bridges write each byte at the entry's position in the FPGA's range.
    if (entry.checkBar >= kBarCount || !Bar(entry.checkBar).Contains(check) ||
        (bridge_ == &plx_ && !registers_.Contains({entry.position}, 1)))
        return false;
    for (uint32_t i = 0; i < entry.dataBytes; ++i)
        bridge_->UploadProgramToFpga(item.data[i], entry.position, registers_);
    bridge_->EnterOperationalMode(entry.delayUs);
    if (!bridge_->IsFpgaOperational() ||
        (Bar(entry.checkBar).Read(check) & entry.checkMask) != entry.expected) {
        OsPrintk("%s: FPGA not configured\n", kBuild2G.driverName);
        return false;
    }

    bridge_->SetDmaConfiguration(false, true);
    bridge_->SetDmaThresholds(16, 112, 64, 16);
    registers_.Write(kBoardCommand, kFpgaReset);
    OsSleep(kFpgaResetMs);
    registers_.Write(kBoardCommand, kFpgaRun);
    if (!StartDescriptorEngine())
        return false;
    for (const Register events : kEngineEvents) {
        registers_.Write(events, 0xFFFFFFFE);
        registers_.Write(events, 1);
    }
    isFpgaOperational_ = true;
    return true;
}

bool CCorvex2GDevice::ProgramPsoc(const HfmItem& item)
{
    CIsspCorvex2GPinControl pins(registers_);
    CISSP programmer(&pins, 0, 0);

    registers_.Write(kMailboxControl, kPsocRun);
    OsSleep(kPsocBootMs);
    uint32_t version = kReadPsocVersion;
    const bool answered = ReadMailbox(version) == kOk;
    OsSleep(kPsocSettleMs);
    if (answered && version == item.entry.expected)
        return true;

    registers_.Write(kMailboxControl, kPsocProgram);
    programmer.ProgramFromIntelHex(item.Text(), item.entry.dataBytes);
    registers_.Write(kMailboxControl, kPsocRun);
    version = kReadPsocVersion;
    return ReadMailbox(version) == kOk && version == item.entry.expected;
}

bool CCorvex2GDevice::StartDescriptorEngine()
{
    if (!slots_[0].ReserveIdleSlot())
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

int32_t CCorvex2GDevice::LoadIdentityCache()
{
    return identity_ ? identity_->LoadEepromCache() : kRefused;
}

// ---- The mailbox ----

/// Sends a word to the board's microcontroller and answers 0 with its reply in `word`; -1 when it
/// does not answer in time, and then the mailbox is idle again.
int32_t CCorvex2GDevice::ReadMailbox(uint32_t& word)
{
    CGuard guard(mailboxMutex_);
    {
        CSpinLockGuard lock(mailboxLock_);
        mailboxWord_ = word;
        mailboxState_ = 1;
        mailboxAnswered_.Clear();
    }
    registers_.Write(kMailboxControl, kMailboxSend);
    mailboxAnswered_.WaitFor(kLongTimeoutMs);
    CSpinLockGuard lock(mailboxLock_);
    if (mailboxState_ != 0) {
        mailboxState_ = 0;
        return kRefused;
    }
    word = mailboxWord_;
    return kOk;
}

void CCorvex2GDevice::OnMailbox(unsigned)
{
    bool answered = false;
    {
        CDpcSpinLockGuard guard(mailboxLock_);
        if (registers_.Read(kMailboxStatus) & kMailboxReady) {
            if (mailboxState_ == 1) {
                registers_.Write(kMailboxStatus, kMailboxReady);
                registers_.Write(kMailboxData, mailboxWord_);
                mailboxState_ = 2;
            } else if (mailboxState_ == 2) {
                mailboxWord_ = registers_.Read(kMailboxData) & 0xFFFF;
                mailboxState_ = 0;
                answered = true;
            }
        }
        if (mailboxState_ != 0)
            registers_.Write(kMailboxControl, kMailboxSend);
    }
    if (answered)
        mailboxAnswered_.Set();
}

} // namespace Corvex
