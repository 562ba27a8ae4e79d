#pragma once

#include "corvex/engine/BufferStates.h"
#include "corvex/engine/ComPortCslDevice.h"
#include "corvex/engine/DescListBuilder.h"
#include "corvex/engine/HostStart.h"
#include "corvex/engine/L2fPath.h"
#include "framework/BoardDevice.h"
#include "framework/CommonBuffer.h"
#include "framework/EepromCache.h"
#include "framework/Epec4816Bridge.h"
#include "framework/HfmImage.h"
#include "framework/IoctlTable.h"
#include "framework/Plx9656Bridge.h"
#include "framework/QelCamCodeWriter.h"
#include "framework/SharedExclusiveLock.h"
#include "framework/WinbondFlash.h"

namespace Corvex {

/// What sets a generation apart in the shared code.
struct Generation {
    bool hasPcieBridge;     ///< an EPEC 4816; else a PLX 9656
    bool usesDma0Interrupt; ///< the 2G engine learns of finished transfers from DMA channel 0
    bool allowsAbove4Gb;    ///< of user pages
    bool announcesAbove4Gb; ///< tells the OS layer that the board reaches above 4 GB
    DescriptorFormat format;
    bool refusesReleaseOutsideList; ///< cluster sub-request 5 for a position beyond the list answers -1
};

/// What sets one Corvex core apart from the others of its generation.
struct CorvexBuild {
    const char* driverName;
    uint32_t slotsPerGrabber;
    uint32_t hostPageLimit;
    uint32_t hostDescriptorLimit;
    uint32_t routineThreshold; ///< descriptors beyond which only host memory will do
    uint32_t commonBufferBytes;
    uint32_t serialPorts;
};

/// Each core defines this once.
extern const CorvexBuild kBuild;

/// What the Corvex 2G and 3G boards share: bring-up and tear-down, the L2F path, firmware, the
/// mailbox, the identity memory, flash, serial ports and the requests that do not drive a grabber.
/// A generation adds its acquisition engine.
class CCorvexBoardDevice : public CBoardDevice, public CBoardMemory {
public:
    static constexpr uint32_t kGrabberCount = 2;
    static constexpr uint32_t kMaxSerialPorts = 2;

    ~CCorvexBoardDevice() override;

    int32_t Init(t_DeviceInfo* info) override;
    int32_t Cleanup() override;
    int32_t GetProcInfoString(char*) override { return 0; }
    CBaseDevice* SerialPort(uint32_t port) override
    {
        return port < kMaxSerialPorts ? serialPorts_[port].Get() : nullptr;
    }
    bool WriteBoardMemory(uint32_t address, const void* data, uint32_t sizeBytes, bool wait) override;

    // The values a board class gives the shared code.
    virtual uint32_t GetSerialClockPeriod() const { return 10; }
    virtual int32_t GetMaxPlanarBlockSize() const { return -1; }
    virtual uint32_t GetMaxTransferSize() const { return 0x3FFFC; }
    virtual bool MayDescriptorsSpanSeveralLines() const { return false; }

    /// The request rows that every Corvex 2G and 3G board serves alike.
    template <typename Device>
    struct SharedRequests;

protected:
    explicit CCorvexBoardDevice(const Generation& generation);

    /// What a grabber of either generation holds for the requests that both serve alike. Under the
    /// grabber lock.
    struct GrabberCore {
        uint64_t owner = 0;
        bool isRunning = false;
        int32_t count = 0;
        COwnedArray<CRef<CTransfer>> surfaces; ///< let go only in process context
        CRef<CTransfer> fallback;
        int32_t nextPosition = -1;
        uint32_t acquisitionId = 0;
        uint32_t modeFlags = 0;
        int32_t eventList = -1;
        uint32_t frameCounter = 0;
        bool isLastFrame = false;
        bool isSequenceActive = false;
        uint32_t run = 0; ///< counts the starts, so that a late host start of an earlier one shows
        uint64_t lastConsumer2Take = 0;
        uint64_t lastConsumer1Take = 0;
    };

    /// The transfers of a grabber's list, once out of the grabber's hands: they are let go of outside
    /// the grabber lock.
    struct GrabberList {
        COwnedArray<CRef<CTransfer>> surfaces;
        CRef<CTransfer> fallback;
    };

    /// The lists of the grabbers that a closing file stopped; they go once their host starts have.
    struct StoppedGrabbers {
        GrabberList lists[kGrabberCount];
        bool isStopped[kGrabberCount]{};
    };

    // What a generation does at the steps of the shared code.

    /// Before the bridge is reset: silence what depends on the FPGA.
    virtual void PrepareReset() {}
    /// After the bridge is reset.
    virtual void ForgetLatchedState() {}
    /// The generation's own deferred work, made before the interrupt can queue it. False without memory.
    virtual bool CreateDeferredWork() = 0;
    /// After the interrupt is gone and before anything is freed: the generation's own deferred work.
    virtual void StopDeferredWork() = 0;
    virtual bool StartDescriptorEngine() = 0;
    virtual void StopDescriptorEngine() = 0;
    virtual GrabberCore& GrabberAt(uint32_t grabber) = 0;
    /// The generation's part of making a grabber idle after a firmware load, before its list goes.
    /// Under the grabber lock.
    virtual void ResetEngine(uint32_t grabber) = 0;
    /// The generation's part of stopping a grabber whose file is closing, before its list goes. Under
    /// the grabber lock.
    virtual void StopEngine(uint32_t grabber) = 0;
    /// Cluster sub-request 0, which each generation serves in its own way.
    virtual int32_t SetNextSurface(const Protocol::ClusterRequest& input) = 0;
    // The operations of an acquisition request that each generation serves in its own way.
    virtual int32_t StartAcquisition(const IoRequest& request,
                                     const Protocol::Corvex::AcquisitionRequest& input) = 0;
    virtual int32_t StopAcquisition(uint32_t grabber) = 0;
    virtual int32_t SetLineConnection(const Protocol::Corvex::AcquisitionRequest& input, bool connects) = 0;
    /// The bytes of a line of the grabber's frames, for the read rate; 0 when it has none. Under the
    /// grabber lock.
    virtual uint32_t GetBytesPerLine(uint32_t grabber) = 0;
    /// The bytes that the grabber has written of its current frame.
    virtual uint32_t ReadGrabberCounter(uint32_t grabber);
    /// The way a table reaches board memory; a board with two grabber windows may write both.
    virtual int32_t WriteBoardMemoryBlock(const void* data, uint32_t sizeBytes, uint32_t offset);
    /// Host-memory chains are started this way; the direct routine needs no help.
    virtual bool UsesHostDescriptorMemory() const { return false; }
    virtual void OnHostRoutineChosen(bool) {}

    /// The serial ports' and the board's other sources, in the board's order. From the interrupt routine.
    void ServiceSharedSources(uint32_t status);
    void ServiceUart(uint32_t port);

    /// Reads an acquisition request and answers whether its grabber, operation and buffer list fit.
    static bool ReadAcquisitionRequest(const IoRequest& request, Protocol::Corvex::AcquisitionRequest& input);

    // Request handlers that every Corvex board serves alike.
    int32_t IoctlCluster(const IoRequest& request);
    int32_t IoctlAcquisition(const IoRequest& request);
    int32_t IoctlReadRate(const IoRequest& request);
    int32_t IoctlBufferState(const IoRequest& request);
    int32_t IoctlCreateTransfer(const IoRequest& request);
    int32_t IoctlDeleteTransfer(const IoRequest& request);
    int32_t IoctlSelectTransferRoutine(const IoRequest& request);
    int32_t IoctlLoadFirmware(const IoRequest& request);
    int32_t IoctlConfigureFpga(const IoRequest& request);
    int32_t IoctlReadRegister(const IoRequest& request);
    int32_t IoctlWriteRegisterList(const IoRequest& request);
    int32_t IoctlWriteLut(const IoRequest& request);
    int32_t IoctlReadBoardMemory(const IoRequest& request);
    int32_t IoctlWriteBoardMemory(const IoRequest& request);
    int32_t IoctlReadNvMemory(const IoRequest& request) { return identity_->Read(request); }
    int32_t IoctlWriteNvMemory(const IoRequest& request) { return identity_->Write(request); }
    int32_t IoctlBoardVariant(const IoRequest& request);
    int32_t IoctlBoardStatus(const IoRequest& request);
    int32_t IoctlComConfig(const IoRequest& request);
    int32_t IoctlWriteFlash(const IoRequest& request) { return flash_.WriteFlash(*bridge_, request); }
    int32_t IoctlReadFlash(const IoRequest& request) { return flash_.ReadFlash(*bridge_, request); }

    BufferStateRecord* StateOf(const CTransfer* transfer);
    /// The transfer at a position of the grabber's list; null for a position that names none.
    static CTransfer* TransferAt(const GrabberCore& grabber, int32_t position);
    /// The checks of an acquisition start that both generations make, and a hold on every transfer
    /// that it names: kOk, or what the start answers.
    int32_t HoldStart(const IoRequest& request, const Protocol::Corvex::AcquisitionRequest& input,
                      GrabberList& list);
    /// Gives an idle grabber the start's list and settings, and its old list to `list`. False while
    /// the grabber runs. Under the grabber lock.
    bool AdoptStart(const IoRequest& request, const Protocol::Corvex::AcquisitionRequest& input,
                    GrabberList& list);
    /// After a firmware load, and at clean-up: the grabbers are idle and hold nothing.
    void ResetGrabbers();
    /// Empties a grabber's list into `list`. Under the grabber lock.
    static void TakeList(GrabberCore& grabber, GrabberList& list);
    /// Posts a record to the grabber's event list, when it names one.
    void Post(uint32_t grabber, uint32_t signal, uint32_t value = 0, uint32_t value2 = 0);
    /// Queues the copy of a host transfer's descriptors, after which `finish` is called with `device`.
    /// False, and nothing queued, for a transfer in board memory or without memory for the command.
    /// With `event`, waits until the start has completed, as L2fCoupler::Enqueue.
    bool QueueHostStart(CTransfer& transfer, uint32_t grabber, uint32_t startMask, uint32_t run,
                        CHostStart::Finish finish, void* device, CNotificationEvent* event);

    CMemoryResource& bridgeRegisters_ = Bar(0);
    CMemoryResource& registers_ = Bar(1);
    CMemoryResource& window2_ = Bar(2);
    PciBridge* bridge_;

    CListObject<CTransfer, 4096> transfers_;
    CSharedExclusiveLock transferLock_;
    COwnedArray<BufferStateRecord> states_;
    CSpinLock grabberLock_; ///< the grabber records, the buffer states and the grabbers' lists

    CCommonBuffer scratch_;
    CCommonBuffer boardCommon_;
    Cx2gL2fController l2f_;
    L2fCoupler coupler_{l2f_};
    bool usesHostRoutine_ = false;
    bool isFpgaOperational_ = false;
    uint32_t pendingAuxiliaryEvents_ = 0;
    uint32_t pendingLineEvents_ = 0;

private:
    using Self = CCorvexBoardDevice;

    struct DeferredCalls {
        explicit DeferredCalls(Self* device);
        CDeferredProcedureCall<Self> serial0, serial1, auxiliaryEvents, lineEvents, mailbox;
    };

    void ReleaseOwner(uint32_t ownerKey) override;
    void PostToGrabbers(uint32_t grabberMask, const KernelEvent& event) override;
    /// Stops the grabbers that the file started, and hands over their lists. Runs with the transfer
    /// lock held exclusively.
    void StopGrabbersOf(uint32_t ownerKey, StoppedGrabbers& stopped);
    int32_t SetEventList(const Protocol::Corvex::AcquisitionRequest& input);
    /// Posts a register event to every running grabber.
    void PostRegisterEvent(uint32_t signal, uint32_t value);
    bool HoldTransfers(const IoRequest& request, const Protocol::Corvex::AcquisitionRequest& input,
                       GrabberList& list);
    void OnLastRelease() override { isFirmwareLoaded_ = false; }
    bool CreateSerialPorts();
    bool ProgramHfm(const void* image, uint32_t sizeBytes);
    bool ProgramHfmEntry(const HfmItem& item);
    bool ProgramFpga(const HfmItem& item);
    bool ProgramPsoc(const HfmItem& item);
    void ResetBoard();
    bool LoadFirmware();
    int32_t ReadMailbox(uint32_t& word);
    void OnSerial0(unsigned) { ServiceUart(0); }
    void OnSerial1(unsigned) { ServiceUart(1); }
    void OnAuxiliaryEvents(unsigned);
    void OnLineEvents(unsigned);
    void OnMailbox(unsigned);
    bool ReserveComPort();
    void ReleaseComPort();
    const CMemoryResource* BoardWindow(uint32_t offset, uint32_t sizeBytes, Register& start);

    Plx9656Bridge plx_;
    Epec4816Bridge epec_;
    Generation generation_;
    CDescriptorSlotTable slots_[kGrabberCount];
    COwned<DeferredCalls> deferred_;
    COwned<CEepromCache> identity_;
    COwned<QelCamCodeWriter> codeWriter_;
    CBoardFlash flash_;
    COwned<CComPortCslDevice> serialPorts_[kMaxSerialPorts];

    CMutex mailboxMutex_;
    CSpinLock mailboxLock_;
    CNotificationEvent mailboxAnswered_;
    uint32_t mailboxState_ = 0; ///< 0 idle, 1 sending, 2 awaiting the answer; guarded by its lock
    uint32_t mailboxWord_ = 0;

    // Guarded by the device semaphore.
    uint32_t configurationId_ = 0;
    const uint8_t* image_ = nullptr;
    uint32_t imageBytes_ = 0;
    bool isFirmwareLoaded_ = false;
    bool isBridgeInitialised_ = false;

protected:
    /// The idle descriptor's slot, which the 2G engine loops on while no transfer runs.
    CDescriptorSlotTable& SlotTable(uint32_t grabber) { return slots_[grabber]; }
};

/// Beside the rows of BoardRequests and the engine's own.
template <typename Device>
struct CCorvexBoardDevice::SharedRequests {
    static constexpr IoctlEntry<Device> kRows[] = {
        {IOCTL_TQ_LOCK_USER_BUFFER, &Device::IoctlLockUserBuffer},
        {IOCTL_TQ_BUFFER_STATE, &Device::IoctlBufferState},
        {IOCTL_TQ_CLUSTER_REQUEST, &Device::IoctlCluster},
        {IOCTL_TQ_WRITE_NVMEMORY, &Device::IoctlWriteNvMemory},
        {IOCTL_TQ_READ_NVMEMORY, &Device::IoctlReadNvMemory},
        {IOCTL_TQ_CREATE_TRANSFER, &Device::IoctlCreateTransfer},
        {IOCTL_TQ_READ_REGISTER, &Device::IoctlReadRegister},
        {IOCTL_TQ_LOAD_FIRMWARE, &Device::IoctlLoadFirmware},
        {IOCTL_TQ_CONFIGURE_FPGA, &Device::IoctlConfigureFpga, kInvalid},
        {IOCTL_TQ_GET_PCI_IDS, &Device::IoctlGetPciIds},
        {IOCTL_TQ_WRITE_FLASH, &Device::IoctlWriteFlash},
        {IOCTL_TQ_READ_FLASH, &Device::IoctlReadFlash},
        {IOCTL_TQ_GET_BOARD_STATUS, &Device::IoctlBoardStatus, kInvalid},

        {IOCTL_TQ_WRITE_REGISTER_LIST, &Device::IoctlWriteRegisterList},
        {IOCTL_TQ_CREATE_TRANSFER_ALIAS, &Device::IoctlCreateTransfer},
        {IOCTL_TQ_DELETE_TRANSFER, &Device::IoctlDeleteTransfer},
        {IOCTL_TQ_ACQUISITION_CONTROL, &Device::IoctlAcquisition},
        {FunctionCode(0xC04), &Device::IoctlRefuse},
        {FunctionCode(0xC05), &Device::IoctlRefuse},
        {IOCTL_TQ_WRITE_LUT, &Device::IoctlWriteLut},
        {IOCTL_TQ_COM_CONFIG, &Device::IoctlComConfig},
        {FunctionCode(0xC0A), &Device::IoctlNotImplemented},
        {FunctionCode(0xC0B), &Device::IoctlNotImplemented},
        {IOCTL_TQ_WAIT_EEPROM_IDLE, &Device::IoctlNotImplemented},
        {IOCTL_TQ_READ_BOARD_MEMORY, &Device::IoctlReadBoardMemory},
        {IOCTL_TQ_WRITE_BOARD_MEMORY, &Device::IoctlWriteBoardMemory},
        {IOCTL_TQ_COM_SHUTDOWN, &Device::IoctlNotImplemented},
        {IOCTL_TQ_SELECT_TRANSFER_ROUTINE, &Device::IoctlSelectTransferRoutine},
        {IOCTL_TQ_READ_RATE, &Device::IoctlReadRate},
        {IOCTL_TQ_GET_BOARD_VARIANT, &Device::IoctlBoardVariant},
    };
};

} // namespace Corvex
