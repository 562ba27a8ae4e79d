#pragma once

#include "corvex/engine/BufferStates.h"
#include "corvex/engine/ComPortCslDevice.h"
#include "corvex/engine/DescListBuilder.h"
#include "corvex/engine/L2fPath.h"
#include "framework/BoardDevice.h"
#include "framework/CommonBuffer.h"
#include "framework/EepromCache.h"
#include "framework/Epec4816Bridge.h"
#include "framework/HfmImage.h"
#include "framework/NotificationTimer.h"
#include "framework/Plx9656Bridge.h"
#include "framework/QelCamCodeWriter.h"
#include "framework/SharedExclusiveLock.h"
#include "framework/WinbondFlash.h"

namespace Corvex {

/// What the two 2G cores set apart.
struct Corvex2GBuild {
    const char* driverName;
    uint32_t slotsPerGrabber;
    uint32_t hostPageLimit;
    uint32_t hostDescriptorLimit;
    uint32_t routineThreshold; ///< descriptors beyond which only host memory will do
    uint32_t commonBufferBytes;
};

/// Each 2G core defines this once.
extern const Corvex2GBuild kBuild2G;

/// A Corvex 2G board: two grabbers that walk chains of on-board descriptors, one per image.
class CCorvex2GDevice : public CBoardDevice, public CBoardMemory {
public:
    static constexpr uint32_t kGrabberCount = 2;
    static constexpr uint32_t kLineCount = 4;

    CCorvex2GDevice();
    ~CCorvex2GDevice() override;

    // Corvex2GDevice.cpp
    int32_t Init(t_DeviceInfo* info) override;
    int32_t Cleanup() override;
    int32_t GetProcInfoString(char*) override { return 0; }
    CBaseDevice* SerialPort(uint32_t port) override { return port == 0 ? serialPort_ : nullptr; }
    bool WriteBoardMemory(uint32_t address, const void* data, uint32_t sizeBytes, bool wait) override;

    // Corvex2GRequests.cpp
    int32_t Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request) override;

    // Corvex2GAcquisition.cpp
    bool ServiceInterrupt() override;
    /// Runs apart from the interrupt routine.
    void SetTransferControl(uint32_t value, uint32_t mask);

protected:
    /// The colour values of the grabber's last frame; the Rapidko CFA boards have them.
    virtual void ReadGrabberState(uint32_t) {}
    /// Call from the constructor of a board that has a PCI Express bridge.
    void UseEpecBridge() { bridge_ = &epec_; }
    const CMemoryResource& registers() const { return registers_; }
    uint32_t colourValues_[kGrabberCount][3]{};

private:
    using Self = CCorvex2GDevice;

    struct GrabberRecord {
        uint64_t owner = 0;
        bool isRunning = false;
        int32_t count = 0;
        COwnedArray<CRef<CTransfer>> surfaces; ///< let go only in process context
        CRef<CTransfer> fallback;
        int32_t nextPosition = -1;
        int32_t currentPosition = -1;
        uint32_t acquisitionId = 0;
        int32_t defaultTransfer = -1;
        uint32_t modeFlags = 0;
        int32_t eventList = -1;
        int32_t timeoutMs = -1;
        uint32_t startMask = 0;
        int32_t hardwareLine = -1;
        uint32_t frameCounter = 0;
        CAtomic<int32_t> pendingCompletions;
        bool isLastFrame = false;
        bool isSequenceActive = false;
        bool defers16 = false;
        bool defers15 = false;
        bool defers12 = false;
        int32_t phase = 0;
        uint32_t statusBits = 0;
        uint64_t lastConsumer2Take = 0;
        uint64_t lastConsumer1Take = 0;
    };

    struct DeferredCalls {
        explicit DeferredCalls(Self* device);
        CDeferredProcedureCall<Self> main, serial, register1A, register19, mailbox;
    };

    struct ViewContext {
        Self* device;
        GrabberRecord* grabber;
    };

    using TransferRoutine = void (Self::*)(uint32_t grabber, uint32_t startMask, CTransfer& transfer,
                                           bool lock);

    // Corvex2GDevice.cpp
    void ReleaseOwner(uint32_t ownerKey) override;
    void OnLastRelease() override;
    void PostToGrabbers(uint32_t grabberMask, const KernelEvent& event) override;
    bool ProgramHfm(const void* image, uint32_t sizeBytes);
    bool ProgramHfmEntry(const HfmItem& item);
    bool ProgramFpga(const HfmItem& item);
    bool ProgramPsoc(const HfmItem& item);
    void ResetBoard();
    bool LoadFirmware();
    bool StartDescriptorEngine();
    void StopDescriptorEngine();
    void ResetGrabbers();
    int32_t ReadMailbox(uint32_t& word);
    void OnMailbox(unsigned);
    int32_t LoadIdentityCache();
    void StopHardware();

    // Corvex2GAcquisition.cpp
    void OnMain(unsigned);
    void OnSerial(unsigned);
    void OnRegister1A(unsigned);
    void OnRegister19(unsigned);
    void OnTimeout0() { OnTimeout(0); }
    void OnTimeout1() { OnTimeout(1); }
    void OnTimeout(uint32_t grabber);
    void PostRegisterEvent(uint32_t signal, uint32_t value);
    void ReadBackTransferControl();
    void ServiceGrabberStatus(uint32_t line, uint32_t status);
    void CompleteTransfer(uint32_t grabber);
    void StartNextTransfer(uint32_t grabber);
    int32_t SelectNextSurface(GrabberRecord& grabber);
    void StartTransferDirect(uint32_t grabber, uint32_t startMask, CTransfer& transfer, bool lock);
    void StartTransferHost(uint32_t grabber, uint32_t startMask, CTransfer& transfer, bool lock);
    void Abort(uint32_t grabber);
    void DisconnectLine(uint32_t line);
    void Post(uint32_t grabber, uint32_t signal, uint32_t value = 0, uint32_t value2 = 0);
    CTransfer* TransferAt(const GrabberRecord& grabber, int32_t position) const;
    BufferStateRecord* StateOf(const CTransfer* transfer);
    ClusterView ViewOf(ViewContext& context);
    uint32_t ReadGrabberCounter(uint32_t grabber);
    uint32_t GetBytesPerLine(uint32_t grabber);
    int32_t IoctlBufferState(const IoRequest& request);
    int32_t IoctlCluster(const IoRequest& request);
    int32_t IoctlAcquisition(const IoRequest& request);
    int32_t StartAcquisition(const IoRequest& request, const Protocol::Corvex::AcquisitionRequest& input);
    int32_t StopAcquisition(uint32_t grabber);

    // Corvex2GRequests.cpp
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
    int32_t IoctlReadNvMemory(const IoRequest& request);
    int32_t IoctlWriteNvMemory(const IoRequest& request);
    int32_t IoctlGrabberState(const IoRequest& request);
    int32_t IoctlReadRate(const IoRequest& request);
    int32_t IoctlBoardVariant(const IoRequest& request);
    int32_t IoctlBoardStatus(const IoRequest& request);
    int32_t IoctlComConfig(const IoRequest& request);
    int32_t IoctlWriteFlash(const IoRequest& request) { return flash_.WriteFlash(*bridge_, request); }
    int32_t IoctlReadFlash(const IoRequest& request) { return flash_.ReadFlash(*bridge_, request); }
    const CMemoryResource* BoardWindow(uint32_t offset, uint32_t sizeBytes, Register& start);

    CMemoryResource& bridgeRegisters_ = Bar(0);
    CMemoryResource& registers_ = Bar(1);
    CMemoryResource& window2_ = Bar(2);
    Plx9656Bridge plx_;
    Epec4816Bridge epec_;
    PciBridge* bridge_ = &plx_;

    CListObject<CTransfer, 4096> transfers_;
    CSharedExclusiveLock transferLock_;
    COwnedArray<BufferStateRecord> states_;

    CSpinLock grabberLock_; ///< the grabber records, the buffer states and the lists
    CSpinLock dpcLock_;
    CSpinLock mailboxLock_;
    GrabberRecord grabbers_[kGrabberCount];
    int32_t lineMap_[kLineCount] = {-1, -1, -1, -1};

    // Filled by the interrupt routine, emptied by deferred routines.
    uint32_t pending1A_ = 0;
    uint32_t pending19_ = 0;
    uint32_t finishedTransfers_ = 0;
    uint32_t grabberStatus_ = 0;
    uint32_t controlReadBack_ = 0;

    COwned<DeferredCalls> deferred_;
    COwned<CNotificationTimer<Self>> timers_[kGrabberCount];

    CMutex mailboxMutex_;
    CNotificationEvent mailboxAnswered_;
    uint32_t mailboxState_ = 0; ///< 0 idle, 1 sending, 2 awaiting the answer; guarded by its lock
    uint32_t mailboxWord_ = 0;

    CCommonBuffer scratch_;
    CCommonBuffer boardCommon_;
    bool isDescriptorEngineStarted_ = false;
    bool usesHostRoutine_ = false;
    TransferRoutine transferRoutine_ = &Self::StartTransferDirect;

    Cx2gL2fController l2f_;
    L2fCoupler coupler_{l2f_};
    CDescriptorSlotTable slots_[kGrabberCount];
    COwned<CEepromCache> identity_;
    COwned<QelCamCodeWriter> codeWriter_;
    CBoardFlash flash_;
    CComPortCslDevice* serialPort_ = nullptr;

    // Guarded by the device semaphore.
    uint32_t configurationId_ = 0;
    const uint8_t* image_ = nullptr;
    uint32_t imageBytes_ = 0;
    bool isFirmwareLoaded_ = false;
    bool isFpgaOperational_ = false;
    bool isBridgeInitialised_ = false;
};

} // namespace Corvex
