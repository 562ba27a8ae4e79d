#pragma once

#include "sim/bus/Board.h"

namespace Sim::VideoBridge {

/// When one grabber takes a frame. It needs the start code and, for each frame, to be armed.
/// Frames begin at whole periods of the machine's clock, and end shortly before the next one.
class Grabber {
public:
    struct Hooks {
        std::function<Duration()> period;
        /// Asked at the beginning of each frame.
        std::function<bool()> hasSignal;
        /// Runs at the end of a frame, with the descriptor address that it was armed with, and answers
        /// the step that moves the frame to the host: it answers true while some of the frame is left.
        /// Each step is an event of its own, and the frame lasts until the last.
        std::function<std::function<bool()>(uint32_t frame, uint32_t firstDescriptor)> deliver;
        std::function<void()> onStopped;
    };

    Grabber(Board& board, Hooks hooks);

    bool IsStopped() const { return isStopped_; }
    bool IsInFrame() const { return frameEnd_.IsRunning() || static_cast<bool>(moveFrame_); }

    void Start();
    /// At once between frames, else at the end of the frame.
    void Stop();
    void Arm(uint32_t firstDescriptor);
    /// Drops the frame in progress too.
    void Disarm();

private:
    void AwaitFrame();
    void BeginFrame();
    void EndFrame();
    void MoveFrame();
    void CompleteStop();

    Board& board_;
    Hooks hooks_;
    BoardTimer frameBegin_;
    BoardTimer frameEnd_;
    BoardTimer nextStep_;
    std::function<bool()> moveFrame_; ///< while the frame goes to the host
    bool isStopped_ = true;
    bool isStopPending_ = false;
    std::optional<uint32_t> armedWith_;
    uint32_t frame_ = 0;
};

} // namespace Sim::VideoBridge
