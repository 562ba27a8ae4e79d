#pragma once

#include "sim/boards/TestCard.h"
#include "support/system/OpenSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace Testing {

/// A copy of what a surface holds.
struct Frame {
    struct Plane {
        std::vector<uint8_t> bytes;
        uint32_t pitchBytes;

        bool operator==(const Plane&) const = default;
    };

    static Frame Of(TqHandle surface);

    TqHandle surface;
    uint32_t width;
    uint32_t height;
    std::vector<Plane> planes;
};

enum class RowOrder { TopDown, BottomUp };

/// Whether every byte of the frame is that of some frame of this connector's test card. A plane of fewer
/// rows than the picture keeps every n-th, and planar chroma has half the width.
testing::AssertionResult ShowsTestCard(const Frame& frame, Sim::SampleFormat format, uint32_t connector,
                                       RowOrder order = RowOrder::TopDown);

/// A channel that is made the way the studio makes one, with four surfaces. Its callback records the
/// signals 1, 7, 10, 11 and 12, and copies the first frames.
class RecordingChannel : public ApiObject {
public:
    static constexpr size_t kMaxFrames = 32;

    RecordingChannel(uint32_t driverIndex, const std::string& connector, const std::string& camFile);
    ~RecordingChannel() { TqDelete(Handle()); }

    /// Forgets what was recorded, and sets the channel ACTIVE.
    TqStatus Activate();
    /// Forgets the signals and frames recorded so far.
    void Forget();
    /// One whole activity; answers its signals.
    std::vector<int32_t> Run();
    /// One whole activity on the stepped clock of `system`, which moves a millisecond at a time and only
    /// once the library has handled every event of the machine and each frame's callback has returned.
    /// However slowly the host runs the library's threads, no frame then finds its surfaces taken.
    std::vector<int32_t> Play(SimulatedSystem& system);
    /// False when that many have not come within the tests' patience.
    [[nodiscard]] bool WaitFor(int32_t signal, size_t count = 1) const;

    std::vector<int32_t> Signals() const;
    size_t Count(int32_t signal) const;
    std::vector<Frame> Frames() const;

    /// Runs first in each callback. Change it only while the channel is idle.
    std::function<void(const TqCallbackInfo&)> onSignal;

private:
    void Record(const TqCallbackInfo& info);

    mutable std::mutex mutex_;
    std::vector<int32_t> signals_;
    std::vector<Frame> frames_;
    std::atomic<int32_t> framesHandled_ = 0;
};

} // namespace Testing
