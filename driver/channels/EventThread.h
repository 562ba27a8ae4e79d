#pragma once

#include "channels/Board.h"

#include <future>
#include <thread>

namespace Driver {

/// A kernel event queue, and the thread that reads it.
class EventThread {
public:
    using Handler = std::function<void(const KernelEvent&)>;
    enum class Priority { Normal, Highest };

    ~EventThread() { Stop(); }

    /// Creates the queue, then the thread. `board` must outlive Stop.
    TqStatus Start(CBoard& board, Priority priority, Handler handler);
    /// Blocks until the handler has returned, then deletes the queue. Not from the handler.
    void Stop();

    bool IsRunning() const { return board_ != nullptr; }
    uint32_t Queue() const { return queue_; }

    /// Throws away what is queued. Only from the handler, so that no one else takes the wake-up.
    void Drain();

private:
    void Run(const Handler& handler);

    CBoard* board_ = nullptr;
    uint32_t queue_ = 0;
    std::atomic<bool> isStopping_ = false;
    std::future<void> ended_;
    std::thread thread_;
};

} // namespace Driver
