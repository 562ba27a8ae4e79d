#include "sim/boards/video-bridge/Grabber.h"

#include <utility>

namespace Sim::VideoBridge {

using namespace std::chrono_literals;

Grabber::Grabber(Board& board, Hooks hooks)
    : board_(board),
      hooks_(std::move(hooks)),
      frameBegin_(board, [this] { BeginFrame(); }),
      frameEnd_(board, [this] { EndFrame(); }),
      nextStep_(board, [this] { MoveFrame(); })
{
}

void Grabber::Start()
{
    isStopped_ = false;
    isStopPending_ = false;
    AwaitFrame();
}

void Grabber::Stop()
{
    isStopPending_ = true;
    if (!IsInFrame())
        CompleteStop();
}

void Grabber::Arm(uint32_t firstDescriptor)
{
    armedWith_ = firstDescriptor;
    AwaitFrame();
}

void Grabber::Disarm()
{
    armedWith_.reset();
    frameBegin_.Stop();
    frameEnd_.Stop();
    nextStep_.Stop();
    moveFrame_ = nullptr;
    if (isStopPending_)
        CompleteStop();
}

void Grabber::AwaitFrame()
{
    if (isStopped_ || !armedWith_ || IsInFrame())
        return;
    const Duration period = hooks_.period();
    frameBegin_.Start(period - board_.Now() % period);
}

void Grabber::BeginFrame()
{
    constexpr Duration kLongestFrame = 40ms;

    if (!hooks_.hasSignal()) {
        AwaitFrame();
        return;
    }
    const Duration period = hooks_.period();
    frame_ = static_cast<uint32_t>(board_.Now() / period);
    // 576 of 625 lines carry the picture. A longer period only skips frames.
    frameEnd_.Start(std::min(period, kLongestFrame) * 576 / 625);
}

void Grabber::EndFrame()
{
    moveFrame_ = hooks_.deliver(frame_, *std::exchange(armedWith_, std::nullopt));
    MoveFrame();
}

void Grabber::MoveFrame()
{
    // Interrupt and deferred routines run between the steps, as they would while a board's DMA goes on.
    if (moveFrame_()) {
        nextStep_.Start(Duration::zero());
        return;
    }
    moveFrame_ = nullptr;
    if (isStopPending_)
        CompleteStop();
}

void Grabber::CompleteStop()
{
    const bool wasStopped = std::exchange(isStopped_, true);
    isStopPending_ = false;
    armedWith_.reset();
    frameBegin_.Stop();
    if (!wasStopped)
        hooks_.onStopped();
}

} // namespace Sim::VideoBridge
