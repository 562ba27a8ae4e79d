#pragma once

#include "framework/BoardDevice.h"
#include "framework/DeferredProcedureCall.h"
#include "framework/HfmImage.h"
#include "vantor-video-bridge-zanthe/video-bridge/Acquisition.h"
#include "vantor-video-bridge-zanthe/video-bridge/Eeprom.h"
#include "vantor-video-bridge-zanthe/video-bridge/EncoderPort.h"
#include "vantor-video-bridge-zanthe/video-bridge/IoMonitor.h"
#include "vantor-video-bridge-zanthe/video-bridge/LocalBus.h"
#include "vantor-video-bridge-zanthe/video-bridge/MemoryWriter.h"

namespace VideoBridge {

constexpr char kDriverName[] = "wardel";
constexpr char kMessagePrefix[] = "WARDEL.SYS";

/// A Pellian Wardel or Talvo board. Init leaves its FPGA blank: the first process to open the board
/// sends the firmware.
class CVideoBridgeDevice final : public CBoardDevice {
public:
    CVideoBridgeDevice() : CBoardDevice(kClusterCount, kNoMemory) {}

    // VideoBridgeDevice.cpp
    int32_t Init(t_DeviceInfo* info) override;
    int32_t Cleanup() override;
    int32_t GetProcInfoString(char* buffer) override;

    // Interrupts.cpp
    bool ServiceInterrupt() override;

    // Requests.cpp
    int32_t Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request) override;

private:
    using Self = CVideoBridgeDevice;

    struct DeferredCalls {
        explicit DeferredCalls(Self* device);
        CDeferredProcedureCall<Self> endOfFrame, writer, localBus, violations, auxiliary, ioLines, stopLines,
            lineSent;
    };

    // VideoBridgeDevice.cpp
    void ReleaseOwner(uint32_t ownerKey) override;
    void OnLastRelease() override { isFirmwareLoaded_ = false; }
    void PostToGrabbers(uint32_t grabberMask, const KernelEvent& event) override;
    void StopHardware();

    // Interrupts.cpp
    void ServiceFpga(uint32_t status);
    uint32_t Acknowledge(Register pending) const;
    void OnEndOfFrame(unsigned) { acquisition_.ServiceEndOfFrame(); }
    void OnWriter(unsigned) { writer_.Advance(); }
    void OnLocalBus(unsigned) { localBus_.Advance(); }
    void OnViolations(unsigned) { acquisition_.ServiceViolations(); }
    /// No event of the second status register means anything to a process; its bits are only let go of.
    void OnAuxiliary(unsigned) { AtomicFetchAndClear(&auxiliaryEvents_); }
    void OnIoLines(unsigned) { ioMonitor_.PostEvents(); }
    void OnStopLines(unsigned) { acquisition_.ServiceStopLines(); }
    void OnLineSent(unsigned) { encoderPort_.OnLineSent(); }

    // Firmware.cpp; all under the device semaphore, which LoadFirmware takes
    int32_t LoadFirmware(const IoRequest& request);
    bool ProgramHfm(const void* image, uint32_t sizeBytes);
    bool ProgramHfmEntry(const HfmItem& item);
    void ResetBoard();
    bool ProgramFpga(const HfmItem& item);
    bool ConfigureFpga(const HfmItem& item);
    bool StartDescriptorDma();
    bool LoadDecoderCode(const HfmItem& item);
    bool ProgramPsoc(const HfmItem& item);
    bool PsocHasVersion(uint32_t version);

    // Requests.cpp
    int32_t IoctlBufferState(const IoRequest& request) { return acquisition_.ServeBufferState(request); }
    int32_t IoctlCluster(const IoRequest& request) { return acquisition_.ServeCluster(request); }
    int32_t IoctlControl(const IoRequest& request) { return acquisition_.Control(request); }
    int32_t IoctlDeleteTransfer(const IoRequest& request) { return acquisition_.DeleteTransfer(request); }
    int32_t IoctlReadEeprom(const IoRequest& request) { return eeprom_.Read(request); }
    int32_t IoctlWriteEeprom(const IoRequest& request) { return eeprom_.Write(request); }
    int32_t IoctlSubscribe(const IoRequest& request) { return ioMonitor_.Subscribe(request); }
    int32_t IoctlUnsubscribe(const IoRequest& request) { return ioMonitor_.Unsubscribe(request); }
    int32_t IoctlReadWindow(const IoRequest& request) { return windows_.Read(request); }
    int32_t IoctlWriteWindow(const IoRequest& request) { return windows_.Write(request); }
    int32_t IoctlCommandLines(const IoRequest& request) { return encoderPort_.WriteCommandLines(request); }
    int32_t IoctlLaneRegisters(const IoRequest& request)
    {
        return encoderPort_.WriteDeviceRegisters(request);
    }
    int32_t IoctlWriteLut(const IoRequest& request);
    int32_t IoctlCreateImageTransfer(const IoRequest& request);
    int32_t IoctlCreateBridgeTransfer(const IoRequest& request);
    int32_t IoctlReadRegister(const IoRequest& request);
    int32_t IoctlWriteRegisterList(const IoRequest& request);
    template <typename Description>
    int32_t CreateTransfer(const IoRequest& request, const Description& description);
    bool WriteLocalBusWords(LocalBus bus, const uint8_t* words, uint32_t wordCount);
    bool WriteCode(const uint8_t* words, uint32_t wordCount);

    CMemoryResource& bridgeRegisters_ = Bar(kBridgeBar);
    CMemoryResource& registers_ = Bar(kRegisterBar);
    Plx9656Bridge bridge_;
    CCommonBuffer scratch_;
    CCommonBuffer channelStatus_;
    CSemaphore codeWindowSemaphore_;

    CEeprom eeprom_{bridge_};
    CLocalBus localBus_{registers_};
    CMemoryWriter writer_{registers_, Bar(kDataBar)};
    Surfaces::CBoardWindows windows_{registers_, Bar(kDataBar)};
    CEncoderPort encoderPort_{bridgeRegisters_, registers_};
    CIoMonitor ioMonitor_{registers_, EventLists()};
    CLocalMemoryPool descriptorSlots_{kDescriptorSlots};
    CAcquisition acquisition_{*this, registers_, EventLists()}; ///< its transfers go before their pool does
    COwned<DeferredCalls> deferred_;
    uint32_t auxiliaryEvents_ = 0; ///< filled by the interrupt routine, emptied by its deferred routine

    // Guarded by the device semaphore.
    bool isFirmwareLoaded_ = false;
    bool isDescriptorDmaStarted_ = false;
    COwnedArray<uint8_t> decoderCode_;
    uint32_t decoderLineCount_ = 0;
};

} // namespace VideoBridge
