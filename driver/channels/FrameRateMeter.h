#pragma once

#include <chrono>
#include <cstdint>

namespace Driver {

/// Measures a frame rate over about a second, and before the first second is over, over what there is.
class FrameRateMeter {
public:
    using Clock = std::chrono::steady_clock;

    /// The next frame starts a new measurement; the last result stays readable until then.
    void Restart()
    {
        frameCount_ = 0;
        hasFullWindow_ = false;
    }

    void AddFrame(Clock::time_point now)
    {
        if (frameCount_++ == 0) {
            windowStart_ = lastFrame_ = now;
            return;
        }
        lastInterval_ = now - lastFrame_;
        lastFrame_ = now;

        const std::chrono::duration<double> window = now - windowStart_;
        const bool isFull = window >= std::chrono::seconds(1);
        if ((isFull || !hasFullWindow_) && window.count() > 0)
            rateHz_ = (frameCount_ - 1) / window.count();
        if (isFull) {
            hasFullWindow_ = true;
            windowStart_ = now;
            frameCount_ = 1;
        }
    }

    double RateHz() const { return rateHz_; }
    int64_t LastIntervalUs() const { return lastInterval_ / std::chrono::microseconds(1); }

private:
    Clock::time_point windowStart_;
    Clock::time_point lastFrame_;
    Clock::duration lastInterval_{};
    uint32_t frameCount_ = 0;
    bool hasFullWindow_ = false;
    double rateHz_ = 0;
};

} // namespace Driver
