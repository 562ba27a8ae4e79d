#pragma once

#include "framework/BoardDevice.h"
#include "framework/CommonBuffer.h"
#include "framework/DeferredProcedureCall.h"
#include "framework/EepromCache.h"
#include "framework/HfmImage.h"
#include "framework/LocalMemoryPool.h"
#include "framework/Plx9656Bridge.h"
#include "framework/QelCamCodeWriter.h"
#include "vantor-video-bridge-zanthe/common/TransferTable.h"
#include "vantor-video-bridge-zanthe/v3/ComPortCslDevice.h"
#include "vantor-video-bridge-zanthe/v3/L2fWriter.h"
#include "vantor-video-bridge-zanthe/v3/V3Channel.h"

namespace V3 {

/// What tells the three cores apart.
struct V3Model {
    const char* driverName;
    const char* messagePrefix; ///< starts the board's messages
    const char* typeLine;      ///< of the /proc text
    uint32_t descriptorSlots;  ///< of each engine's on-board memory
    uint32_t widthAlignment;   ///< of the lines that a transfer moves
    uint32_t engineCount;
    bool hasSerialPorts;
    /// Whether the module's serial-port minors lead to the first two ports. The shipped cores route none.
    bool servesPortMinors = false;
};

/// Up to two writers of command code, found by the id that starts a list.
class DispatchingCodeWriter {
public:
    bool AddWriter(uint32_t id, QelCamCodeWriter* writer);
    /// -1 for a list of one word or less, or one whose first word is no writer's id; else the writer's
    /// answer.
    int32_t WriteQelCamCode(const uint32_t* list, uint32_t sizeBytes);

private:
    uint32_t ids_[2] = {};
    QelCamCodeWriter* writers_[2] = {};
    uint32_t count_ = 0;
};

/// A Vantor Prell, Corrin or Orvane board. Init leaves the FPGA blank; the first process to open the board
/// sends the firmware, which also starts the DMA engines.
class CV3Device final : public CBoardDevice {
public:
    explicit CV3Device(const V3Model& model);
    ~CV3Device() override;

    // V3Device.cpp
    int32_t Init(t_DeviceInfo* info) override;
    int32_t Cleanup() override;
    int32_t GetProcInfoString(char* buffer) override;
    /// Answers the board's 16-bit answer, or -1 when it gave none in time. Process context.
    int32_t SendBoardCommand(uint32_t word);
    /// Null for a port that the board does not have. For tests and the port requests.
    CComPortCslDevice* Port(uint32_t port) const
    {
        return port < kSerialPortCount ? ports_[port].Get() : nullptr;
    }
    const V3Model& Model() const { return model_; }
    CBaseDevice* SerialPort(uint32_t port) override { return model_.servesPortMinors ? Port(port) : nullptr; }

    // V3Interrupts.cpp
    bool ServiceInterrupt() override;
    /// Drops the events and the completion that a channel raised before its run, which a lost or late
    /// interrupt may have left behind. Call with the channel lock held.
    void DiscardChannelEvents(uint32_t channel);

    // V3Requests.cpp
    int32_t Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request) override;

    // V3Transfers.cpp; for the channels, which hold the channel lock
    void StartTransfer(const DmaChannel& channel, const Surfaces::Transfer* transfer);
    /// Writes the transfer control register apart from the interrupt routine, and notes completions.
    void SetTransferControl(uint32_t value, uint32_t mask, uint32_t engine);
    uint32_t AlignedWidth(uint32_t widthBytes) const;

    CSpinLock& ChannelLock() { return channelLock_; }
    const CMemoryResource& Registers() { return registers_; }
    Register ChannelRegister(uint32_t channel, Register reg) const;
    static uint32_t EngineOfChannel(uint32_t channel) { return channel == 2 || channel == 3 ? 1 : 0; }

private:
    using Self = CV3Device;

    struct Engine {
        Engine(const CMemoryResource& registers, const CMemoryResource& fifo, uint32_t index,
               uint32_t slotCount)
            : controller(registers, fifo, index), writer(controller), pool(slotCount)
        {
        }
        V3L2fController controller;
        L2fWriter writer;
        CLocalMemoryPool pool;
        uint32_t completions = 0; ///< channel fields that went from set to clear; atomic
        uint32_t lastControl = 0; ///< of the transfer control register
    };

    struct DeferredCalls {
        explicit DeferredCalls(Self* device)
            : main(device, &Self::OnMainDpc), command(device, &Self::OnCommandDpc)
        {
        }
        CDeferredProcedureCall<Self> main, command;
    };

    // V3Device.cpp
    void ReleaseOwner(uint32_t ownerKey) override;
    void OnLastRelease() override;
    void PostToGrabbers(uint32_t channelMask, const KernelEvent& event) override;
    void StopAllDma();
    bool CreateCodeWriters();
    bool CreateSerialPorts();
    void OnCommandDpc(unsigned);
    Engine& EngineAt(uint32_t index) { return *engines_[index]; }

    // V3Interrupts.cpp
    bool HandleBoardInterrupt(uint32_t engine);
    void LatchCompletions(uint32_t engine);
    void OnMainDpc(unsigned);

    // V3Requests.cpp; the request handlers, public for the request table
public:
    int32_t IoctlLockBuffer(const IoRequest& request) { return IoctlLockUserBuffer(request); }
    int32_t IoctlCreateList(const IoRequest& request);
    int32_t IoctlDeleteList(const IoRequest& request);
    int32_t IoctlBoardStatus(const IoRequest& request);
    /// The four identity words, into room for five: the fifth, the revision, is left as it was.
    int32_t IoctlPciIds(const IoRequest& request);
    int32_t IoctlReadNv(const IoRequest& request) { return eeprom_.Read(request); }
    int32_t IoctlWriteNv(const IoRequest& request) { return eeprom_.Write(request); }
    int32_t IoctlReadRegister(const IoRequest& request);
    int32_t IoctlWriteRegisterList(const IoRequest& request);
    int32_t IoctlReadBoardMemory(const IoRequest& request);
    int32_t IoctlWriteBoardMemory(const IoRequest& request);
    int32_t IoctlWriteLut(const IoRequest& request);
    int32_t IoctlComConfig(const IoRequest& request);
    int32_t IoctlComShutdown(const IoRequest& request);
    int32_t IoctlBufferState(const IoRequest& request);
    int32_t IoctlCluster(const IoRequest& request);
    int32_t IoctlControl(const IoRequest& request);
    int32_t IoctlCreateTransfer(const IoRequest& request);
    int32_t IoctlDeleteTransfer(const IoRequest& request);
    int32_t IoctlLoadFirmware(const IoRequest& request);
    int32_t IoctlConfigureFpga(const IoRequest& request);

private:
    const CMemoryResource* LocateWindow(const IoRequest& request, Register& start);
    int32_t StartChannel(DmaChannel& channel, const ControlRequest& control, const IoRequest& request);
    void DropDeletedTransfers();

    // V3Transfers.cpp
    /// A transfer with no chain yet, and on a board of two engines its twin; empty without memory.
    Surfaces::TransferRef NewTransfer(uint32_t ownerKey, const TransferRequest& request);
    Surfaces::TransferRef NewTransfer(uint32_t ownerKey, const TransferRequest& request, uint32_t engine);
    /// Writes the chain on every engine.
    bool BuildChains(Surfaces::Transfer& transfer, const TransferRequest& request);
    bool BuildLineDescriptors(Surfaces::Transfer& transfer, const TransferRequest& request);
    bool BuildStatusDescriptors(Surfaces::Transfer& transfer, const TransferRequest& request);
    bool WriteStatusDescriptor(Surfaces::Transfer& transfer, int32_t slot, uint32_t kind);
    bool StartDmaEngines();
    void StopEngine(uint32_t engine);

    // V3Firmware.cpp; under the device semaphore
    bool ProgramFirmware();
    bool ProgramHfm(const void* image, uint32_t sizeBytes);
    bool ProgramEntry(const HfmItem& item);
    bool ProgramFpgaEntry(const HfmItem& item);
    bool LoadMbcBitstream(const HfmItem& item);
    bool ProgramPsocEntry(const HfmItem& item);
    bool PsocHasVersion(uint32_t version);
    void ResetBoard();
    void EnterFpgaOperationalMode();
    bool TestLocalBus();
    bool TestLocalBus(Register reg);
    void ResetLocalBus();

    const V3Model& model_;
    CMemoryResource& bridgeRegisters_ = Bar(kBridgeBar);
    CMemoryResource& registers_ = Bar(kRegisterBar);
    Plx9656Bridge bridge_;
    CCommonBuffer commonBuffer_;
    CEepromCache eeprom_;
    COwned<Engine> engines_[kMaxEngines];
    COwned<QelCamCodeWriter> codeWriters_[kMaxEngines];
    DispatchingCodeWriter codeDispatcher_;
    COwned<DeferredCalls> deferred_;
    COwned<CComPortCslDevice> ports_[kSerialPortCount];

    CSpinLock channelLock_; ///< guards the channels, their rings and the surface slots
    Surfaces::CSurfaceTable surfaces_;
    Surfaces::CTransferTable transfers_;
    COwned<DmaChannel> channels_[kChannelCount];
    uint32_t channelEvents_[4] = {}; ///< latched by the interrupt routine; atomic

    // The board command channel.
    enum CommandState : uint32_t { kCommandIdle, kCommandPending, kAnswerPending };
    CMutex commandTurn_;
    CNotificationEvent commandDone_;
    CSpinLock commandLock_;
    uint32_t commandState_ = kCommandIdle;
    uint32_t commandValue_ = 0;
    bool commandAnswered_ = false;

    // Guarded by the device semaphore.
    COwnedArray<uint8_t> hfm_;
    uint32_t hfmBytes_ = 0;
    uint32_t variant_ = 0;
    bool isFirmwareLoaded_ = false;
    bool isDmaStarted_ = false; ///< from the first FPGA load to Cleanup
};

CBoardDevice* CreateV3Device(const V3Model& model, uint32_t index);

/// Bytes of the status record that ends a frame, by the kind a transfer names; 0 for an unknown kind.
uint32_t StatusRecordBytes(uint32_t kind);

} // namespace V3
