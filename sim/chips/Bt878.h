#pragma once

#include "sim/chips/Bt878Risc.h"
#include "sim/chips/I2cBus.h"

namespace Sim {

/// A Bt878 video decoder with its DMA engine, I2C master and GPIO pins, as two PCI functions.
///
/// Every camera runs in the standard that the decoder is set to, and in phase with the machine's clock.
class Bt878 {
public:
    /// How the board has connected the chip. Every hook may be left empty.
    struct Wiring {
        /// The connector whose camera reaches the decoder, if any.
        std::function<std::optional<uint32_t>()> connector = {};
        /// GPIO pins that the board pulls high, besides `outsidePins`.
        std::function<uint32_t()> pinsPulledHigh = {};
        /// The chip has changed the level or the direction of pins.
        std::function<void()> onPinsChanged = {};
        /// Whether the board holds the interrupt pin low.
        std::function<bool()> isInterruptPinLow = {};
        /// Runs shortly before each field that has a signal.
        std::function<void()> onFieldComing = {};
    };

    Bt878(Board& board, uint32_t deviceNumber, uint16_t subsystemVendorId, uint16_t subsystemId);
    Bt878(const Bt878&) = delete;
    Bt878& operator=(const Bt878&) = delete;

    Wiring wiring;
    I2cBus i2c;
    /// Levels that the outside world puts on GPIO pins.
    uint32_t outsidePins = 0;

    /// The pins that the chip drives, and those of them that it drives high.
    uint32_t DrivenPins() const { return outputEnable_.value; }
    uint32_t PinsDrivenHigh() const { return gpioData_.value & DrivenPins(); }
    /// Which of the chip's own four inputs is selected, in the order in which boards number them.
    uint32_t SelectedInput();
    /// Whether the decoder takes luma and chroma from separate wires.
    bool IsSVideo();
    bool IsFirstField();

    // For tests.
    uint32_t RiscStartAddress() const { return riscStart_.value; }
    bool IsDmaEnabled() const { return isDmaEnabled_; }
    /// Sets bits of the interrupt status, as a fault would.
    void RaiseStatus(uint32_t bits) { status_.value |= bits; }
    /// How many reads of the device status still find the PLL unlocked after a PLL register changes.
    uint32_t pllLockReads = 0;

private:
    void DeclareDecoderRegisters();
    void DeclareControlRegisters();
    void Reset();

    uint32_t ReadDeviceStatus();
    uint32_t ReadInterruptStatus();
    uint32_t LatchedStatus();
    uint32_t ReadPins();
    void OnDmaControl(uint32_t value);
    void RunI2c(uint32_t command);
    bool TransferI2c(uint32_t command);

    Duration FieldPeriod();
    uint64_t FieldNumber();
    std::optional<uint32_t> LiveConnector();
    void FollowFields();
    void OnVsync();
    void OnFieldEnd();
    std::optional<VideoField> DecodeField();

    Board& board_;
    PciFunction& video_;
    RegisterFile& registers_;
    Register& status_;
    Register& mask_;
    Register& riscStart_;
    Register& outputEnable_;
    Register& gpioData_;

    Bt878Risc risc_;
    bool isDmaEnabled_ = false;
    uint64_t firstDmaField_ = 0; ///< the first field that the running program can catch
    bool i2cAcknowledged_ = false;
    uint32_t unlockedReadsLeft_ = 0;

    Duration followedPeriod_{};
    BoardTimer vsyncTimer_;
    BoardTimer fieldEndTimer_;
    BoardTimer fieldComingTimer_;
};

} // namespace Sim
