#pragma once

#include "protocol/V3Boards.h"
#include "sim/boards/CodeWordDecoder.h"
#include "sim/chips/CslUart.h"
#include "sim/chips/Fpga.h"
#include "sim/chips/LocalMemory.h"
#include "sim/chips/MicrowireEeprom.h"
#include "sim/chips/Plx9656.h"
#include "sim/chips/Psoc.h"

#include <array>
#include <optional>
#include <set>
#include <vector>

namespace Sim::V3 {

/// A Vantor V3 board, as its record describes it. The FPGA counts the frames of each channel: a frame begins
/// when the channel is enabled, has been given COUNT and GO, and its transfer is running. It moves the pixels
/// by walking the transfer's descriptors in the engine's own memory, through the selected lookup table on the
/// boards that have them.
class V3Board : public Board {
public:
    V3Board(const BoardSlot& slot, const Protocol::V3::BoardRecord& record);

    // For tests; hold an Access.
    RegisterFile& Registers() { return registers_; }
    LocalMemory& Memory(uint32_t engine) { return memory_.at(engine); }
    CslUart& Uart(uint32_t port) { return *uarts_.at(port); }
    const Fpga& Logic() const { return fpga_; }
    Psoc& Controller() { return psoc_; }
    uint32_t FramesDelivered(uint32_t channel) const { return channels_.at(channel).delivered; }
    bool IsInFrame(uint32_t channel) const { return channels_.at(channel).inFrame; }
    /// The bytes that each L2F block brought since the last reset, in order, with its address, for one
    /// engine. A reset forgets them with the memory, so that a board opened again and again keeps a bounded
    /// log.
    std::vector<std::pair<uint32_t, uint32_t>> blocks[2];
    /// The camera frames of each channel whose end of frame carries the skip mark.
    std::set<uint32_t> skipMarkedFrames[4];

private:
    struct Channel {
        uint32_t number = 0;
        bool enabled = false;
        bool sequenceActive = false;
        bool firstFrame = true;
        bool inFrame = false;
        bool triggered = false;
        bool lastRequested = false;
        uint32_t framesLeft = 0;
        uint32_t frame = 0;
        uint32_t delivered = 0;
        std::unique_ptr<BoardTimer> tick;
        std::unique_ptr<BoardTimer> end;
    };
    struct Writer {
        enum class Phase { Ready, Receiving, Stored } phase = Phase::Ready;
        bool armed = false;
        uint32_t received = 0;
    };

    uint32_t EngineCount() const { return record_.engineCount; }
    uint32_t Reg(uint32_t offset, uint32_t engine) const { return offset + engine * 0x40000; }
    uint32_t ChannelReg(uint32_t offset, uint32_t channel) const
    {
        return Reg(offset, channel / 2) + (channel % 2 ? 0x1000 : 0);
    }
    void Reset();
    void AddEngine(uint32_t engine, RegisterFile& fifo);
    void AddCommandPort();
    void AddChannel(uint32_t channel);
    uint32_t InterruptStatus(uint32_t engine);
    void WriteTransferControl(uint32_t engine, uint32_t value);
    void TakeFifoWord(uint32_t engine, uint32_t word);
    void OnAction(Protocol::Opcode action, uint32_t unit);
    void Tick(Channel& channel);
    void EndFrame(Channel& channel);
    void EndSequence(Channel& channel);
    void DropFrame(Channel& channel);
    bool IsRunning(uint32_t channel);
    void Deliver(Channel& channel);
    /// What the selected bank makes of each sample: of each 8-bit one by its value, of each two-byte one by
    /// its top ten bits, which the result takes the place of. Nothing for the identity, which is what a bank
    /// never written does. Under ThreadSanitizer reading the bank for each sample was most of a frame's cost.
    std::optional<std::vector<uint16_t>> LutOf(uint32_t engine, const UnitSettings& unit,
                                               SampleFormat format) const;

    const Protocol::V3::BoardRecord& record_;
    PciFunction& function_;
    Plx9656 bridge_;
    RegisterFile& registers_;
    Fpga fpga_;
    MicrowireEeprom eeprom_;
    Psoc psoc_;
    std::array<LocalMemory, 2> memory_;
    std::array<Writer, 2> writers_;
    std::set<uint32_t> writtenBanks_;
    CodeWordDecoder codes_;
    std::vector<std::unique_ptr<CslUart>> uarts_;
    std::array<Channel, 4> channels_;
    bool commandInterruptEnabled_ = false;
};

} // namespace Sim::V3
