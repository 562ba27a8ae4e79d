#pragma once

#include "sim/boards/CodeWordDecoder.h"
#include "sim/boards/corvex/CameraRun.h"
#include "sim/boards/corvex/Grabbers.h"
#include "sim/chips/CslUart.h"
#include "sim/chips/Epec4816.h"
#include "sim/chips/Fpga.h"
#include "sim/chips/LocalMemory.h"
#include "sim/chips/MicrowireEeprom.h"
#include "sim/chips/Plx9656.h"
#include "sim/chips/Psoc.h"
#include "sim/chips/SpiFlash.h"

namespace Sim::Corvex {

/// One kind of Corvex 2G or 3G board.
struct Model {
    std::string design; ///< also the name of its firmware file
    uint16_t deviceId;
    bool is3G;
    bool hasPcieBridge; ///< an EPEC 4816; else a PLX 9656
    uint32_t serialPorts;
    bool hasFlash;
};

const Model& ModelNamed(std::string_view design);

/// What the identity EEPROM of a Corvex board holds: the generated contents cut to `sizeBytes`, with the
/// board's own serial number as the u32 at byte 16, so that two boards of a kind tell themselves apart.
std::vector<uint8_t> IdentityContents(uint32_t serialNumber, size_t sizeBytes);

/// A Corvex 2G or 3G board. Its grabbers move pixels only by following the descriptors that the core
/// wrote into the board's memory, through the L2F path. Code words give each grabber (a timing unit)
/// its picture, and GO starts a sequence of COUNT frames, one per PERIOD.
class CorvexBoard : public Board {
public:
    CorvexBoard(const BoardSlot& slot, const Model& model);

    /// The bytes that grabber `grabber` sends for a frame, line by line and each line plane by plane.
    /// Planes past the picture's own repeat its first.
    static std::vector<uint8_t> CameraFrame(const UnitSettings& settings, uint32_t connector, uint32_t frame);

    // For tests; hold an Access.

    RegisterFile& Registers() { return registers_; }
    LocalMemory& Memory() { return memory_; }
    const Fpga& Logic() const { return fpga_; }
    Psoc& PsocChip() { return psoc_; }
    MicrowireEeprom& Eeprom() { return eeprom_; }
    CslUart& Uart(uint32_t port) { return *uarts_.at(port); }
    UnitSettings& Unit(uint32_t grabber) { return codes_.Unit(grabber); }
    /// Everything written to the board command register, and to the L2F address register.
    const std::vector<uint32_t>& BoardCommands() const { return boardCommands_; }
    const std::vector<uint32_t>& L2fAddresses() const { return l2fAddresses_; }
    /// Everything written to the register that routes lines on the 2G and masks grabbers on the 3G.
    const std::vector<uint32_t>& LineControlWrites() const { return lineControlWrites_; }
    uint32_t FramesDelivered(uint32_t grabber) const { return delivered_[grabber]; }
    /// Transfers handed to a 3G grabber and not yet taken by a frame.
    size_t QueuedTransfers(uint32_t grabber) const { return grabbers_[grabber].queue.size(); }
    /// The sizes of the blocks that DMA channel 1 brought, one for each record of its chain.
    const std::vector<size_t>& Dma1Blocks() const { return dma1Blocks_; }
    /// Null on a board with a PLX bridge.
    Epec4816* PcieBridge() { return epec_.get(); }
    /// Raises grabber status bits as the FPGA would, with the frame word of a 2G grabber.
    void RaiseStatus(uint32_t grabber, uint32_t bits, uint32_t frameWord = 0);
    /// Queues a completion on a 3G grabber; `isLast` sets bit 0 of its word.
    void RaiseCompletion(uint32_t grabber, uint32_t byteCount, bool isLast);

private:
    friend struct CameraRun<CorvexBoard>;
    friend struct Grabbers<CorvexBoard>;

    struct GrabberState {
        // The 2G grabber: one transfer at a time.
        bool isBusy = false;
        // The 3G grabber: a queue of transfers and the completions of those that are done.
        bool isEnabled = false;
        std::deque<uint32_t> queue;
        std::deque<std::pair<uint32_t, uint32_t>> completions; ///< byte count, word
        // The camera.
        bool isInSequence = false;
        uint32_t framesLeft = 0;
        uint32_t frame = 0;
        uint32_t statusByte = 0; ///< in byte g of the status register; on the 2G line g feeds grabber g
    };

    void Reset();
    void AddRegisters();
    void AddL2f(RegisterFile& data);
    void AddMailbox();
    void AddGrabberRegisters();
    void TakeL2fWord(uint32_t word);
    void TakeL2fBlock(std::span<const uint8_t> data);
    void WriteGrabberCommand3G(uint32_t value);
    void WriteInterruptMask(uint32_t value);
    uint32_t InterruptStatus();
    void OnAction(Protocol::Opcode action, uint32_t unit);
    void BeginFrame(uint32_t grabber);
    void EndFrame(uint32_t grabber);
    void RaiseTransferDone();
    /// Follows a chain from the descriptor the grabber sees at `first`; answers the stored bytes.
    uint32_t ExecuteChain(uint32_t grabber, uint32_t first, std::span<const uint8_t> stream);

    Model model_;
    PciFunction& function_;
    Fpga fpga_;
    std::unique_ptr<Epec4816> epec_;
    std::unique_ptr<Plx9656> plx_;
    RegisterFile& registers_;
    MicrowireEeprom eeprom_;
    SpiFlash flash_;
    Psoc psoc_;
    LocalMemory memory_;
    CodeWordDecoder codes_;
    std::vector<std::unique_ptr<CslUart>> uarts_;
    GrabberState grabbers_[2];
    std::vector<std::unique_ptr<BoardTimer>> frameTimers_;

    uint32_t l2fWritten_ = 0;
    bool isL2fUnmasked_ = false;
    bool isMailboxArmed_ = false;
    bool isPsocRunning_ = false;
    uint32_t interruptMask3G_ = 0;
    uint32_t lineEvents_ = 0;
    uint32_t auxiliaryEvents_ = 0;
    uint32_t delivered_[2]{};
    std::vector<uint32_t> boardCommands_;
    std::vector<uint32_t> l2fAddresses_;
    std::vector<size_t> dma1Blocks_;
    std::vector<uint32_t> lineControlWrites_;
};

} // namespace Sim::Corvex
