#include "channels/EventThread.h"

#include "api/os/SysEvent.h"

#include <pthread.h>

namespace Driver {
namespace {

constexpr uint32_t kRetryDelayMs = 20;

/// A refusal is no error: acquisition works at any priority, with less margin.
void RaiseToHighestPriority()
{
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(pthread_self(), &policy, &parameters) != 0)
        return;
    parameters.sched_priority = sched_get_priority_max(policy);
    pthread_setschedparam(pthread_self(), policy, &parameters);
}

} // namespace

TqStatus EventThread::Start(CBoard& board, Priority priority, Handler handler)
{
    TQ_TRY(board.CreateEventQueue(0, queue_));
    board_ = &board;
    isStopping_ = false;
    std::packaged_task<void()> task([this, priority, handler = std::move(handler)] {
        if (priority == Priority::Highest)
            RaiseToHighestPriority();
        Run(handler);
    });
    ended_ = task.get_future();
    try {
        thread_ = std::thread(std::move(task));
    } catch (const std::system_error&) {
        Stop();
        return TQ_INTERNAL_ERROR;
    }
    return TQ_OK;
}

void EventThread::Run(const Handler& handler)
{
    while (!isStopping_) {
        KernelEvent event;
        if (board_->GetEvent(queue_, event) != TQ_OK) {
            SysSleep(kRetryDelayMs);
        } else if (event.signal != Protocol::kNoSignal) {
            Guarded([&] {
                handler(event);
                return TQ_OK;
            });
        }
    }
}

void EventThread::Stop()
{
    if (!board_)
        return;
    isStopping_ = true;
    if (thread_.joinable()) {
        do
            board_->AbortEventQueue(queue_);
        while (ended_.wait_for(std::chrono::milliseconds(kRetryDelayMs)) != std::future_status::ready);
        thread_.join();
    }
    std::exchange(board_, nullptr)->DeleteEventQueue(queue_);
}

void EventThread::Drain()
{
    // A read of an empty queue blocks unless the queue has been woken.
    KernelEvent event;
    while (board_->AbortEventQueue(queue_) == TQ_OK && board_->GetEvent(queue_, event) == TQ_OK &&
           event.signal != Protocol::kNoSignal) {
    }
}

} // namespace Driver
