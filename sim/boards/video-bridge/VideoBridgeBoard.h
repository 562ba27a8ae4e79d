#pragma once

#include "sim/boards/CodeWordDecoder.h"
#include "sim/boards/video-bridge/DescriptorEngine.h"
#include "sim/boards/video-bridge/Grabber.h"
#include "sim/boards/video-bridge/LocalBuses.h"
#include "sim/chips/Fpga.h"
#include "sim/chips/MicrowireEeprom.h"
#include "sim/chips/Plx9656.h"

namespace Sim::VideoBridge {

/// A Pellian Wardel or Talvo, by its PCI device id. Code words give each grabber its picture size and
/// frame period, which are those of PAL until then; the frames themselves are started by registers.
/// The test card's connector counts from 0 for VID1.
class VideoBridgeBoard : public Board {
public:
    VideoBridgeBoard(const BoardSlot& slot, uint16_t deviceId);

    // For tests; hold an Access.

    RegisterFile& Registers() { return registers_; }
    LocalMemory& Memory() { return memory_; }
    LocalBuses& Buses() { return buses_; }
    MicrowireEeprom& Eeprom() { return eeprom_; }
    const Fpga& Logic() const { return fpga_; }
    EncoderLane& Lane(uint32_t lane) { return lanes_.at(lane); }
    const Grabber& GrabberAt(uint32_t grabber) const { return grabbers_.at(grabber); }
    uint32_t StartCount(uint32_t grabber) { return startCounts_[grabber]; }

    void SetInputLine(uint32_t line, bool high);
    /// The next frame that ends on a grabber of this input is a damaged one.
    void DamageFrame(uint32_t input);
    void PulseStopLine(uint32_t line);
    void ViolateTrigger(uint32_t grabber);

private:
    bool IsTalvo() const;
    void Reset();

    void AddInterrupts();
    uint32_t InterruptStatus();
    void AddMemoryWriter(RegisterFile& data);
    void AddLocalBuses();
    void WritePeripheralControl(uint32_t value);
    void AddLanes();
    void TakeCommandWords(uint32_t localAddress, std::span<const uint8_t> data);

    void AddGrabber(uint32_t grabber);
    void AddGrabberRegisters();
    /// Calls `action(grabber, its number, code)` for each code of a control or command word that is not 0.
    void ForEachCode(uint32_t bank, uint32_t codes,
                     const std::function<void(Grabber&, uint32_t, uint32_t)>& action);
    uint32_t StoppedBits(bool bridgeGrabbers) const;
    /// The step that moves the frame; the last one tells the core that the frame has ended.
    std::function<bool()> Deliver(uint32_t grabber, uint32_t frame, uint32_t firstDescriptor);

    uint16_t deviceId_;
    PciFunction& function_;
    Plx9656 bridge_;
    RegisterFile& registers_;
    Fpga fpga_;
    MicrowireEeprom eeprom_;
    LocalMemory memory_;
    LocalBuses buses_{*this};
    DescriptorEngine engine_{*this, memory_};
    CodeWordDecoder codes_;
    std::vector<EncoderLane> lanes_;
    std::map<uint32_t, Grabber> grabbers_;
    std::map<uint32_t, uint32_t> startCounts_;

    uint32_t enabledWhenReady_ = 0; ///< the status bits of the writer and the buses that the core wants
    uint32_t inputLevels_ = 0;
    uint32_t writtenBytes_ = 0; ///< of the writer's current block
};

} // namespace Sim::VideoBridge
