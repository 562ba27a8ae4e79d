#pragma once

#include "sim/boards/CodeWordDecoder.h"
#include "sim/boards/corvex/CameraRun.h"
#include "sim/boards/corvex/Grabbers.h"
#include "sim/chips/Fpga.h"
#include "sim/chips/LocalMemory.h"
#include "sim/chips/Max3100.h"
#include "sim/chips/MicrowireEeprom.h"
#include "sim/chips/Plx9656.h"

namespace Sim::Corvex {

/// One kind of first-generation Corvex board.
struct FirstModel {
    std::string design; ///< also the name of its bitstream file
    uint16_t deviceId;
    uint32_t serialPorts;
    bool isStreamed;      ///< the Tintara's FPGA streams the frame to one local address
    bool isDoneLow;       ///< a variant-1 Tarn pulls the FPGA-done input low
    bool listensOnDataIn; ///< and hears its EEPROM through the data-in pin
};

const FirstModel& FirstModelNamed(std::string_view design);

/// A Corvex Tarn, Corvex Dravo or Rapidko Tintara: a PLX 9054 bridge whose DMA channel 0 follows the
/// chains of descriptors that the core wrote into board memory through the write engine, and moves the
/// frame from the FPGA's frame store to the buffers. Code words give each grabber its picture. Of two
/// chains, the odd frames, which begin with the other field, follow the second.
class FirstCorvexBoard : public Board {
public:
    FirstCorvexBoard(const BoardSlot& slot, const FirstModel& model);

    /// The frame that a grabber's camera sends, line by line and each line plane by plane.
    static std::vector<uint8_t> CameraFrame(const UnitSettings& settings, uint32_t connector, uint32_t frame);

    // For tests; hold an Access.

    RegisterFile& Registers() { return registers_; }
    LocalMemory& Memory() { return memory_; }
    const Fpga& Logic() const { return fpga_; }
    UnitSettings& Unit(uint32_t grabber) { return codes_.Unit(grabber); }
    Max3100& Uart(uint32_t port) { return *uarts_.at(port); }
    uint32_t FramesDelivered(uint32_t grabber) const { return delivered_[grabber]; }
    /// Every write of the write engine: board address and byte count.
    const std::vector<std::pair<uint32_t, uint32_t>>& BoardWrites() const { return boardWrites_; }
    /// Every value written to a register, in order.
    const std::vector<std::pair<uint32_t, uint32_t>>& RegisterWrites() const { return registerWrites_; }
    uint32_t ResetCount() const { return resetCount_; }
    void RaiseStatus(uint32_t grabber, uint32_t bits, uint32_t frameWord = 0);

private:
    friend struct CameraRun<FirstCorvexBoard>;
    friend struct Grabbers<FirstCorvexBoard>;

    struct GrabberState {
        bool isBusy = false;
        bool isInSequence = false;
        uint32_t framesLeft = 0;
        uint32_t frame = 0;
        uint32_t statusByte = 0;
    };

    void Reset();
    void AddRegisters();
    void AddWriteEngine(RegisterFile& window);
    void AddGrabberRegisters();
    void Track(uint32_t offset);
    void TakeWord(uint32_t word);
    uint32_t InterruptStatus();
    void OnAction(Protocol::Opcode action, uint32_t unit);
    void BeginFrame(uint32_t grabber);
    void EndFrame(uint32_t grabber);
    void RaiseTransferDone();
    /// Follows the grabber's chain over one frame; answers the board lines it counted.
    uint32_t ExecuteChain(uint32_t grabber, std::span<const uint8_t> frame);
    bool ExecuteDescriptor(uint32_t grabber, const uint32_t (&words)[4], std::span<const uint8_t> frame,
                           size_t& position, uint32_t& lines);

    FirstModel model_;
    PciFunction& function_;
    Fpga fpga_;
    Plx9656 plx_;
    RegisterFile& registers_;
    MicrowireEeprom eeprom_;
    LocalMemory memory_;
    CodeWordDecoder codes_;
    std::vector<std::unique_ptr<Max3100>> uarts_;
    GrabberState grabbers_[2];
    std::vector<std::unique_ptr<BoardTimer>> frameTimers_;

    bool isWriteArmed_ = false;
    bool isWriteReady_ = true;
    uint32_t writtenBytes_ = 0;
    uint32_t uartMask_ = 0;
    uint32_t lineEvents_ = 0;
    uint32_t auxiliaryEvents_ = 0;
    uint32_t delivered_[2]{};
    uint32_t resetCount_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> boardWrites_;
    std::vector<std::pair<uint32_t, uint32_t>> registerWrites_;
};

} // namespace Sim::Corvex
