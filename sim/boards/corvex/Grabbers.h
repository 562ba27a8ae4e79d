#pragma once

#include "protocol/BitField.h"

#include <cstdint>

namespace Sim::Corvex {

// The grabber registers that the first-generation, 2G and 3G boards place alike.
constexpr uint32_t kGrabberStride = 0x1000;
constexpr uint32_t kTransferControl = 0x2000;
constexpr uint32_t kFirstDescriptor = 0x4000;
constexpr uint32_t kSecondStart = 0x4800;
constexpr uint32_t kGrabberStatus = 0x12000;
constexpr uint32_t kLineEvents = 0x19000;
constexpr uint32_t kAuxiliaryEvents = 0x1A000;
constexpr uint32_t kFrameWord = 0x1C000;
constexpr uint32_t kGrabberCounter = 0x1E000;

// A field of the transfer control for each grabber: kGrabberControl.At(g).
constexpr Protocol::BitField kGrabberControl{0, 10};
constexpr uint32_t kStartBusy = 0x100;
constexpr uint32_t kAbort = 0x200;

// A grabber's status byte, in byte g of the grabber status.
constexpr uint32_t kSequenceEnd = 1 << 0;
constexpr uint32_t kFrameEnd = 1 << 2;
constexpr uint32_t kActivityEnd = 1 << 7;
// In the frame word.
constexpr uint32_t kFrameWasLast = 1 << 15;

constexpr uint32_t kLineEventsInterrupt = 1 << 24;
constexpr uint32_t kAuxiliaryEventsInterrupt = 1 << 25;

/// The grabber side that a board of either generation shares: the status bytes, the two event
/// registers, and the transfer control of a grabber that takes one transfer at a time. `BoardType`
/// makes this a friend and has `grabbers_`, `registers_`, `lineEvents_`, `auxiliaryEvents_`, and
/// `RaiseTransferDone()`, which raises the end of DMA channel 0 on its bridge.
template <typename BoardType>
struct Grabbers {
    static void AddStatusRegisters(BoardType& board)
    {
        board.registers_.Add(kGrabberStatus)
            .OnRead([&board] {
                uint32_t value = 0;
                for (uint32_t g = 0; g < 2; ++g)
                    value |= board.grabbers_[g].statusByte << 8 * g;
                return value;
            })
            .OnWrite([&board](uint32_t bits) {
                for (uint32_t g = 0; g < 2; ++g)
                    board.grabbers_[g].statusByte &= ~(bits >> 8 * g & 0xFF);
            });
        for (const uint32_t offset : {kLineEvents, kAuxiliaryEvents}) {
            board.registers_.Add(offset)
                .OnRead([&board, offset] {
                    return offset == kLineEvents ? board.lineEvents_ : board.auxiliaryEvents_;
                })
                .OnWrite([&board, offset](uint32_t written) {
                    // Bit 0 enables the events; a 1 written to any other bit clears it.
                    uint32_t& events = offset == kLineEvents ? board.lineEvents_ : board.auxiliaryEvents_;
                    events = (events & ~written & ~1u) | (written & 1u);
                });
        }
    }

    /// The interrupt status bits of pending events.
    static uint32_t EventInterrupts(const BoardType& board)
    {
        return (board.lineEvents_ & ~1u ? kLineEventsInterrupt : 0) |
               (board.auxiliaryEvents_ & ~1u ? kAuxiliaryEventsInterrupt : 0);
    }

    /// Sets the status bits of grabber `g`, and its frame word.
    static void RaiseStatus(BoardType& board, uint32_t g, uint32_t bits, uint32_t frameWord)
    {
        board.grabbers_[g].statusByte |= bits;
        board.registers_[kFrameWord + g * kGrabberStride] = frameWord;
    }

    /// Start and abort of each grabber's one transfer; the register reads back which are busy.
    static void WriteTransferControl(BoardType& board, uint32_t value)
    {
        uint32_t busy = 0;
        for (uint32_t g = 0; g < 2; ++g) {
            const uint32_t field = kGrabberControl.At(g).Extract(value);
            auto& grabber = board.grabbers_[g];
            if (field & kAbort)
                grabber.isBusy = false;
            if (field & kStartBusy)
                grabber.isBusy = true;
            busy |= grabber.isBusy ? kGrabberControl.At(g)(kStartBusy) : 0;
        }
        board.registers_[kTransferControl] = busy;
    }

    /// Ends the busy transfer of grabber `g`, if any, as its DMA completes.
    static void FinishTransfer(BoardType& board, uint32_t g)
    {
        auto& grabber = board.grabbers_[g];
        if (!grabber.isBusy)
            return;
        grabber.isBusy = false;
        board.registers_[kTransferControl] &= ~kGrabberControl.At(g)(kStartBusy);
        board.RaiseTransferDone();
    }
};

} // namespace Sim::Corvex
