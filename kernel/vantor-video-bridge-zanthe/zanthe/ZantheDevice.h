#pragma once

#include "framework/BoardDevice.h"
#include "framework/CommonBuffer.h"
#include "framework/DeferredProcedureCall.h"
#include "framework/LocalMemoryPool.h"
#include "framework/Microwire.h"
#include "vantor-video-bridge-zanthe/zanthe/Acquisition.h"
#include "vantor-video-bridge-zanthe/zanthe/MemoryWriter.h"
#include "vantor-video-bridge-zanthe/zanthe/SerialMemory.h"

namespace Zanthe {

/// What the Ebon and the Wenn builds of the core differ in.
struct Build {
    const char* driverName;
    const char* messagePrefix; ///< of the complaint about bus mastering
    const char* typeLine;      ///< takes the variant's suffix
    bool readsVariant;
};

constexpr uint32_t kEventListCount = 65;

/// Each build defines this once.
extern const Build kBuild;

/// A Vantor Ebon or Wenn board. Init leaves its FPGA blank: the first process to open the board sends
/// the bitstream, which the device keeps while the board is open.
class CZantheDevice final : public CBoardDevice, IGrabberDevice {
public:
    CZantheDevice() : CBoardDevice(kEventListCount, kNoMemory) {}

    // ZantheDevice.cpp
    int32_t Init(t_DeviceInfo* info) override;
    int32_t Cleanup() override;
    int32_t GetProcInfoString(char* buffer) override;

    // Interrupts.cpp
    bool ServiceInterrupt() override;

    // Requests.cpp
    int32_t Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request) override;

    // Firmware.cpp; called through CTransferRegCriticalSection, apart from the interrupt routine
    void SetTransferControl(uint32_t value, uint32_t mask);

private:
    using Self = CZantheDevice;

    struct DeferredCalls {
        explicit DeferredCalls(Self* device);
        CDeferredProcedureCall<Self> main, serialMemory, writer, status;
    };

    // ZantheDevice.cpp
    void ReleaseOwner(uint32_t ownerKey) override { acquisition_.ReleaseOwner(ownerKey); }
    void OnLastRelease() override;
    void PostToGrabbers(uint32_t grabberMask, const KernelEvent& event) override
    {
        acquisition_.PostToGrabbers(grabberMask, event);
    }

    // Firmware.cpp
    void WriteTransferControl(uint32_t value, uint32_t mask) override;
    int32_t LoadFirmware(const IoRequest& request);
    void ResetBoard();
    bool ProgramFpga(const uint8_t* image, uint32_t sizeBytes);
    bool ReloadFpga();
    bool StartDescriptorDma();
    void StopDma();
    int32_t IoctlWriteNvMemory(const IoRequest& request);
    int32_t IoctlReadNvMemory(const IoRequest& request);
    bool CanReachNvMemory(const IoRequest& request);
    static int32_t EepromPins(const MicrowirePinOperation& operation);

    // Interrupts.cpp
    void ServiceFpga();
    void OnMain(unsigned);
    void OnSerialMemory(unsigned) { serialMemory_.Advance(); }
    void OnWriter(unsigned) { writer_.Advance(); }
    void OnStatus(unsigned) { acquisition_.ServiceStatus(pendingStatus_); }
    void ForgetPending();
    uint32_t DiscardLeftovers(uint32_t connector, uint32_t grabber) override;

    // Requests.cpp
    int32_t IoctlBufferState(const IoRequest& request) { return acquisition_.ServeBufferState(request); }
    int32_t IoctlCluster(const IoRequest& request) { return acquisition_.ServeCluster(request); }
    int32_t IoctlControl(const IoRequest& request) { return acquisition_.Control(request); }
    int32_t IoctlDeleteTransfer(const IoRequest& request) { return acquisition_.DeleteTransfer(request); }
    int32_t IoctlWriteSerialMemory(const IoRequest& request) { return serialMemory_.Write(request); }
    int32_t IoctlReadSerialMemory(const IoRequest& request) { return serialMemory_.Read(request); }
    int32_t IoctlWaitSerialMemory(const IoRequest& request) { return serialMemory_.WaitIdle(request); }
    int32_t IoctlReadWindow(const IoRequest& request) { return windows_.Read(request); }
    int32_t IoctlWriteWindow(const IoRequest& request) { return windows_.Write(request); }
    int32_t IoctlCreateTransfer(const IoRequest& request);
    int32_t IoctlReadRegister(const IoRequest& request);
    int32_t IoctlWriteRegisterList(const IoRequest& request);
    int32_t IoctlWriteLut(const IoRequest& request);
    int32_t IoctlGetVariant(const IoRequest& request) { return request.Reply(variant_); }

    CMemoryResource& bridgeRegisters_ = Bar(kBridgeBar);
    CMemoryResource& registers_ = Bar(kRegisterBar);
    CCommonBuffer scratch_;
    CMicrowirePort eeprom_;

    CMemoryWriter writer_{registers_, Bar(kDataBar)};
    CSerialMemory serialMemory_{registers_};
    Surfaces::CBoardWindows windows_{registers_, Bar(kDataBar)};
    CLocalMemoryPool descriptorSlots_{kDescriptorSlots};
    CAcquisition acquisition_{registers_, EventLists(), *this}; ///< its transfers go before their pool does
    COwned<DeferredCalls> deferred_;
    uint32_t variant_ = 1;

    // Filled by the interrupt routine.
    uint32_t pendingConnectors_[kGrabberCount] = {};
    uint32_t pendingTransfersDone_ = 0;
    uint32_t pendingStatus_ = 0;
    uint32_t previousTransferControl_ = 0; ///< written apart from the interrupt routine

    // Guarded by the device semaphore.
    bool isFirmwareLoaded_ = false;
    bool isEngineStarted_ = false;
    COwnedArray<uint8_t> image_;
};

} // namespace Zanthe
