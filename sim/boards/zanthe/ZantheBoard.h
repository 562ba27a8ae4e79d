#pragma once

#include "sim/boards/CodeWordDecoder.h"
#include "sim/chips/Fpga.h"
#include "sim/chips/LocalMemory.h"
#include "sim/chips/MicrowireEeprom.h"
#include "sim/chips/Plx9656.h"

#include <deque>

namespace Sim::Zanthe {

/// The PCI device ids of the boards.
enum DeviceId : uint16_t { kEbon = 0x0401, kEbon2 = 0x0402, kWenn = 0x0411 };

/// A Vantor Ebon or Wenn. Each of its three cameras takes a frame into on-board memory, and then the
/// grabber that takes that camera's source copies it to the host by its chain of descriptors.
///
/// Camera k runs once its connector is tied, code words have given unit k a COUNT and GO, and a grabber
/// with source k has its run bit. It sets connector bits 2 and 3, writes the picture at BUFLOC, sets bit
/// 30 (with 25 and then 31 on the last frame); the chain then copies, the run bit clears and the bridge
/// raises its DMA interrupt. The test card's connector is k.
class ZantheBoard : public Board {
public:
    ZantheBoard(const BoardSlot& slot, uint16_t deviceId);

    // For tests; hold an Access.

    RegisterFile& Registers() { return registers_; }
    LocalMemory& Memory() { return memory_; }
    std::vector<uint8_t>& SerialMemory() { return serialMemory_; }
    /// Every word written to the serial memory's command port since the last reset.
    const std::vector<uint32_t>& SerialCommands() const { return serialCommands_; }
    const Fpga& Logic() const { return fpga_; }
    uint32_t FramesCopied(uint32_t grabber) const { return framesCopied_[grabber]; }
    bool IsInFrame(uint32_t camera) const { return cameras_[camera].isInFrame; }
    /// Sets bits of the status register, as the board does when a connector's timing goes wrong
    /// (bits 12-14) or it stops a grabber itself (bits 16-18). Nothing here raises them otherwise.
    void RaiseStatus(uint32_t bits);

private:
    static constexpr uint32_t kCameraCount = 3;
    static constexpr uint32_t kGrabberCount = 3;

    struct Camera {
        bool isTied = false;
        bool isRunning = false; ///< GO has come
        bool isInFrame = false;
        bool isBreakPending = false;
        uint32_t remaining = 0;
        uint32_t frame = 0;
    };

    bool IsWenn() const { return deviceId_ == kWenn; }
    void Reset();
    uint32_t InterruptStatus();

    void AddTransferControl();
    void WriteTransferControl(uint32_t value);
    void WriteConnectorCodes(uint32_t value);
    void AddMemoryWriter(RegisterFile& data);
    void AddSerialMemory();
    void TakeSerialCommand(uint32_t word);

    void OnAction(Protocol::Opcode action, uint32_t unit);
    int32_t GrabberOfSource(uint32_t camera) const;
    void Schedule(uint32_t camera);
    void BeginFrame(uint32_t camera);
    void EndFrame(uint32_t camera);
    void EndSequence(uint32_t camera);
    void RaiseConnector(uint32_t camera, uint32_t bits);
    void CopyChain(uint32_t grabber);

    uint16_t deviceId_;
    PciFunction& function_;
    Plx9656 bridge_;
    RegisterFile& registers_;
    Fpga fpga_;
    MicrowireEeprom eeprom_;
    LocalMemory memory_;
    CodeWordDecoder codes_;

    Camera cameras_[kCameraCount];
    std::deque<BoardTimer> frameTimers_;
    std::deque<BoardTimer> frameEnds_;
    uint32_t runBits_ = 0; ///< bit g: grabber g has a chain to run
    uint32_t sourceOf_[kGrabberCount] = {};
    uint32_t framesCopied_[kGrabberCount] = {};
    std::vector<uint32_t> pendingCopies_;
    BoardTimer copyTimer_;

    bool isWriterArmed_ = false;
    uint32_t writtenBytes_ = 0;
    bool isSerialArmed_ = false;
    bool isWriteEnabled_ = false;
    uint32_t busyReads_ = 0; ///< status reads for which the last write is still in progress
    std::vector<uint8_t> serialMemory_;
    std::vector<uint32_t> serialCommands_;
};

} // namespace Sim::Zanthe
