#pragma once

#include "protocol/CodeWords.h"
#include "sim/Failure.h"

#include <cstdint>

namespace Sim::Corvex {

/// The camera side of a Corvex grabber, alike on every board: Go arms a run of frames, Break and
/// Abort end it after the current frame, and each frame starts one period after the last.
template <typename BoardType>
struct CameraRun {
    static constexpr uint32_t kFrameStart = 1 << 3;
    static constexpr uint32_t kArmed = 1 << 5;

    static void OnAction(BoardType& board, Protocol::Opcode action, uint32_t unit)
    {
        auto& grabber = board.grabbers_[unit];
        switch (action) {
        case Protocol::Opcode::Go:
            grabber.isInSequence = true;
            grabber.framesLeft = board.codes_.Unit(unit).count;
            board.RaiseStatus(unit, kArmed);
            if (!board.Faults().noVideo)
                board.frameTimers_[unit]->Start(board.codes_.Unit(unit).Period() / 4);
            break;
        case Protocol::Opcode::Break:
        case Protocol::Opcode::Abort: grabber.framesLeft = 1; break;
        default: Fail("%s takes no action code %u", board.Name().c_str(), static_cast<uint32_t>(action));
        }
    }

    static void BeginFrame(BoardType& board, uint32_t g)
    {
        auto& grabber = board.grabbers_[g];
        if (!grabber.isInSequence || board.Faults().noVideo)
            return;
        board.RaiseStatus(g, kFrameStart);
        const auto period = board.codes_.Unit(g).Period();
        board.After(period / 2, [&board, g] { board.EndFrame(g); });
        board.frameTimers_[g]->Start(period);
    }

    struct EndingFrame {
        uint32_t number;
        bool isLast;
    };

    /// Counts the frame of grabber `g` that ends; after the run's last, the camera stops.
    static EndingFrame CountFrame(BoardType& board, uint32_t g)
    {
        auto& grabber = board.grabbers_[g];
        const bool isLast = grabber.framesLeft == 1;
        if (grabber.framesLeft != Protocol::kEndlessCount)
            --grabber.framesLeft;
        if (isLast) {
            grabber.isInSequence = false;
            board.frameTimers_[g]->Stop();
        }
        return {grabber.frame++, isLast};
    }
};

} // namespace Sim::Corvex
