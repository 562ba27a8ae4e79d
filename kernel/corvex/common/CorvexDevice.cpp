// Bring-up, tear-down, firmware and the mailbox of the Corvex 2G and 3G boards.
#include "corvex/common/CorvexDevice.h"

#include "corvex/common/Registers.h"
#include "framework/Issp.h"

namespace Corvex {
namespace {

constexpr uint32_t kScratchBytes = 4096;
constexpr uint32_t kFpgaResetMs = 20;
constexpr uint32_t kPsocBootMs = 1000;
constexpr uint32_t kPsocSettleMs = 5;
constexpr Register kEngineEvents[] = {kAuxiliaryEvents, kLineEvents};

} // namespace

CCorvexBoardDevice::DeferredCalls::DeferredCalls(Self* device)
    : serial0(device, &Self::OnSerial0),
      serial1(device, &Self::OnSerial1),
      auxiliaryEvents(device, &Self::OnAuxiliaryEvents),
      lineEvents(device, &Self::OnLineEvents),
      mailbox(device, &Self::OnMailbox)
{
}

CCorvexBoardDevice::CCorvexBoardDevice(const Generation& generation)
    : bridge_(generation.hasPcieBridge ? static_cast<PciBridge*>(&epec_) : &plx_),
      epec_(generation.usesDma0Interrupt),
      generation_(generation)
{
}

CCorvexBoardDevice::~CCorvexBoardDevice()
{
    transfers_.FreeAll();
}

int32_t CCorvexBoardDevice::Init(t_DeviceInfo* info)
{
    if (!CreateDeferredWork() || !AttachToBus(*info, kBuild.driverName))
        return kRefused;
    isBridgeInitialised_ = true;
    if (!bridge_->Init(&bridgeRegisters_))
        return kRefused;
    bridge_->DisableInterrupts();

    deferred_.Reset(new (NonPagedPool) DeferredCalls(this));
    if (!deferred_ || !coupler_.Start() ||
        !states_.Allocate(Protocol::Corvex::kBufferStateCount, NonPagedPool) ||
        !slots_[0].Create(kBuild.slotsPerGrabber) || !slots_[1].Create(kBuild.slotsPerGrabber))
        return kRefused;
    l2f_.Attach(&registers_, &window2_);

    if (const int32_t result = ConnectInterrupt(kBuild.driverName); result != kOk)
        return result;
    if (!CreateDmaObject(generation_.allowsAbove4Gb, generation_.announcesAbove4Gb) ||
        !scratch_.Allocate(DmaObject(), kScratchBytes) ||
        !boardCommon_.Allocate(DmaObject(), kBuild.commonBufferBytes))
        return kRefused;

    codeWriter_.Reset(new (NonPagedPool)
                          QelCamCodeWriter(&registers_, kCodeData, kCodeStatus, InterruptHandle()));
    identity_.Reset(new (NonPagedPool) CEepromCache(Protocol::Corvex::kIdentityBytes, SpiPinsMicrowireAdapter,
                                                    bridge_->GetSpiPins(0)));
    if (!codeWriter_ || !identity_)
        return kNoMemory;
    if (!CreateSerialPorts())
        return kRefused;
    usesHostRoutine_ = UsesHostDescriptorMemory();
    OnHostRoutineChosen(usesHostRoutine_);
    return kOk;
}

/// Every port must come up: a board whose first port failed is not usable either.
bool CCorvexBoardDevice::CreateSerialPorts()
{
    static constexpr const CslRegisters* kPortRegisters[] = {&kSerialPort0, &kSerialPort1};
    for (uint32_t port = 0; port < kBuild.serialPorts && port < kMaxSerialPorts; ++port) {
        serialPorts_[port].Reset(new (NonPagedPool, port, kBuild.driverName) CComPortCslDevice(
            *this, port, registers_, *kPortRegisters[port], GetSerialClockPeriod()));
        if (!serialPorts_[port]) {
            OsPrintk("CORVEX: Cannot initialize COM port: %i\n", port);
            return false;
        }
        OsPrintk("CORVEX: COM port initialized: %i\n", port);
    }
    return true;
}

/// Stops the board and every routine that it drives before anything they use is freed.
int32_t CCorvexBoardDevice::Cleanup()
{
    if (isBridgeInitialised_ && registers_.IsMapped()) {
        if (isFpgaOperational_) {
            StopDescriptorEngine();
            registers_.Write(kBoardCommand, kFpgaHalt);
        }
        bridge_->DisableInterrupts();
    }
    DisconnectInterrupt();
    StopDeferredWork();
    deferred_.Reset();
    coupler_.Stop();

    for (COwned<CComPortCslDevice>& port : serialPorts_) {
        if (port) {
            port->Cleanup();
            port.Reset();
        }
    }
    EventLists().FreeAll();
    Buffers().FreeAll();
    ResetGrabbers();
    transfers_.FreeAll();
    identity_.Reset();
    codeWriter_.Reset();
    scratch_.Free();
    boardCommon_.Free();
    return kOk;
}

void CCorvexBoardDevice::ReleaseOwner(uint32_t ownerKey)
{
    const CExclusiveGuard hold(transferLock_);
    if (!hold.IsHeld())
        return;
    {
        StoppedGrabbers stopped;
        StopGrabbersOf(ownerKey, stopped);
        // A host start on its way names a transfer of a list, which may be its last hold.
        for (uint32_t g = 0; g < kGrabberCount; ++g) {
            if (stopped.isStopped[g])
                coupler_.Withdraw(g);
        }
    }
    transfers_.FreeOwnedBy(ownerKey);
}

bool CCorvexBoardDevice::QueueHostStart(CTransfer& transfer, uint32_t grabber, uint32_t startMask,
                                        uint32_t run, CHostStart::Finish finish, void* device,
                                        CNotificationEvent* event)
{
    if (!transfer.IsInHostMemory())
        return false;
    const CHostStart::Path path{l2f_, *bridge_, boardCommon_, kBuild.commonBufferBytes, generation_.format};
    auto* command = new CHostStart(path, static_cast<CTransferInfoHostMemory&>(transfer), grabber, startMask,
                                   run, finish, device);
    return command && coupler_.Enqueue(command, event);
}

bool CCorvexBoardDevice::WriteBoardMemory(uint32_t address, const void* data, uint32_t sizeBytes, bool wait)
{
    return coupler_.WritePort(address, data, sizeBytes, wait);
}

int32_t CCorvexBoardDevice::WriteBoardMemoryBlock(const void* data, uint32_t sizeBytes, uint32_t offset)
{
    constexpr uint32_t kChunkBytes = 0xFFFC;
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t address = kBoardMemoryBase + offset;
    for (uint32_t left = sizeBytes; left != 0;) {
        const uint32_t chunk = left < 0x10000 ? left : kChunkBytes;
        if (!WriteBoardMemory(address, bytes, chunk, chunk == left))
            return kRefused;
        bytes += chunk;
        address += chunk;
        left -= chunk;
    }
    return kOk;
}

BufferStateRecord* CCorvexBoardDevice::StateOf(const CTransfer* transfer)
{
    if (!transfer || transfer->bufferState < 0 || !states_)
        return nullptr;
    return &states_[transfer->bufferState];
}

// ---- Interrupt sources that do not belong to a grabber ----

void CCorvexBoardDevice::ServiceSharedSources(uint32_t status)
{
    for (uint32_t port = 0; port < kBuild.serialPorts && port < kMaxSerialPorts; ++port) {
        if (status & kSerialInterrupt[port]) {
            registers_.Write(kSerialCommand[port], kSerialInterruptAcknowledge);
            if (port == 0)
                deferred_->serial0.Queue();
            else
                deferred_->serial1.Queue();
        }
    }
    if (status & kMailboxInterrupt) {
        registers_.Write(kMailboxControl, kMailboxAcknowledge);
        deferred_->mailbox.Queue();
    }
    if (status & kL2fInterrupt)
        coupler_.OnInterrupt();
    if (status & kLineEventsInterrupt) {
        const uint32_t value = registers_.Read(kLineEvents);
        registers_.Write(kLineEvents, value | 1);
        AtomicOr(&pendingLineEvents_, value);
        deferred_->lineEvents.Queue();
    }
    if (status & kAuxiliaryEventsInterrupt) {
        const uint32_t value = registers_.Read(kAuxiliaryEvents);
        registers_.Write(kAuxiliaryEvents, value | 1);
        AtomicOr(&pendingAuxiliaryEvents_, value);
        deferred_->auxiliaryEvents.Queue();
    }
}

void CCorvexBoardDevice::ServiceUart(uint32_t port)
{
    if (serialPorts_[port])
        serialPorts_[port]->ServiceUart();
}

void CCorvexBoardDevice::OnAuxiliaryEvents(unsigned)
{
    PostRegisterEvent(Protocol::kEventAuxiliary, AtomicFetchAndClear(&pendingAuxiliaryEvents_));
}

void CCorvexBoardDevice::OnLineEvents(unsigned)
{
    PostRegisterEvent(Protocol::kEventLines, AtomicFetchAndClear(&pendingLineEvents_));
}

// ---- Firmware ----

bool CCorvexBoardDevice::LoadFirmware()
{
    if (!image_ || !ProgramHfm(image_, imageBytes_))
        return false;
    identity_->LoadEepromCache();
    ResetGrabbers();
    isFirmwareLoaded_ = true;
    return true;
}

bool CCorvexBoardDevice::ProgramHfm(const void* image, uint32_t sizeBytes)
{
    ResetBoard();
    const HfmIds ids{Info().deviceId, Info().subsystemId, configurationId_};
    return CHfmImage(image, sizeBytes).ProgramMatchingEntries(ids, [this](const HfmItem& item) {
        return ProgramHfmEntry(item);
    });
}

bool CCorvexBoardDevice::ProgramHfmEntry(const HfmItem& item)
{
    switch (item.entry.type) {
    case HfmEntryType::Fpga: return ProgramFpga(item);
    case HfmEntryType::Psoc: return ProgramPsoc(item);
    default: return false;
    }
}

void CCorvexBoardDevice::ResetBoard()
{
    KeepingInterruptLine([this] {
        PrepareReset();
        bridge_->EnterConfigurationMode();
    });
    pendingAuxiliaryEvents_ = 0;
    isFpgaOperational_ = false;
    ForgetLatchedState();
}

bool CCorvexBoardDevice::ProgramFpga(const HfmItem& item)
{
    const HfmEntry& entry = item.entry;
    const Register check{entry.checkOffset};
    // The PLX bridge writes each byte at the entry's position in the FPGA's range.
    if (entry.checkBar >= kBarCount || !Bar(entry.checkBar).Contains(check) ||
        (bridge_ == &plx_ && !registers_.Contains({entry.position}, 1)))
        return false;
    for (uint32_t i = 0; i < entry.dataBytes; ++i)
        bridge_->UploadProgramToFpga(item.data[i], entry.position, registers_);
    bridge_->EnterOperationalMode(entry.delayUs);
    if (!bridge_->IsFpgaOperational() ||
        (Bar(entry.checkBar).Read(check) & entry.checkMask) != entry.expected) {
        OsPrintk("%s: FPGA not configured\n", kBuild.driverName);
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

/// A PSoC that already runs the entry's version is left alone; no answer counts as another version.
bool CCorvexBoardDevice::ProgramPsoc(const HfmItem& item)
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

// ---- The mailbox ----

/// Sends a word to the board's microcontroller and answers 0 with its reply in `word`; -1 when it
/// does not answer in time, and then the mailbox is idle again.
int32_t CCorvexBoardDevice::ReadMailbox(uint32_t& word)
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

void CCorvexBoardDevice::OnMailbox(unsigned)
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

// ---- Serial ports ----

/// Takes every port, or none.
bool CCorvexBoardDevice::ReserveComPort()
{
    for (uint32_t port = 0; port < kMaxSerialPorts; ++port) {
        if (serialPorts_[port] && !serialPorts_[port]->Reserve()) {
            while (port-- > 0) {
                if (serialPorts_[port])
                    serialPorts_[port]->Unreserve();
            }
            return false;
        }
    }
    return true;
}

void CCorvexBoardDevice::ReleaseComPort()
{
    for (const COwned<CComPortCslDevice>& port : serialPorts_) {
        if (port)
            port->Unreserve();
    }
}

} // namespace Corvex
