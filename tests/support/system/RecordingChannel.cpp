#include "support/system/RecordingChannel.h"

#include "support/Wait.h"

#include <algorithm>

namespace Testing {
namespace {

TqHandle CreateChannel()
{
    TqHandle channel = 0;
    Require(TqCreate(TQ_CHANNEL, &channel), "TqCreate");
    return channel;
}

std::string Element(const std::string& name, int32_t element)
{
    return name + ":" + std::to_string(element);
}

} // namespace

Frame Frame::Of(TqHandle surface)
{
    const ApiObject object(surface);
    Frame frame{surface, uint32_t(object.Int("SurfaceSizeX")), uint32_t(object.Int("SurfaceSizeY")), {}};
    for (int32_t plane = 0; plane < object.Int("PlaneCount"); ++plane) {
        const uint8_t* bytes = object.Pointer(Element("SurfaceAddr", plane));
        frame.planes.push_back({{bytes, bytes + object.Int(Element("SurfaceSize", plane))},
                                uint32_t(object.Int(Element("SurfacePitch", plane)))});
    }
    return frame;
}

testing::AssertionResult ShowsTestCard(const Frame& frame, Sim::SampleFormat format, uint32_t connector,
                                       RowOrder order)
{
    const auto rowsOf = [&](const Frame::Plane& plane) {
        return std::min<size_t>(plane.bytes.size() / plane.pitchBytes, frame.height);
    };
    const auto rowOf = [&](const Frame::Plane& plane, size_t y) {
        const size_t stored = order == RowOrder::BottomUp ? rowsOf(plane) - 1 - y : y;
        return std::span(plane.bytes).subspan(stored * plane.pitchBytes, plane.pitchBytes);
    };

    const auto stamp = Sim::TestCard::ReadStamp(format, frame.width, rowOf(frame.planes.at(0), 0));
    if (!stamp || stamp->connector != connector)
        return testing::AssertionFailure() << "the first row does not name connector " << connector;

    const Sim::TestCard card{connector, stamp->frame, frame.width, frame.height};
    for (uint32_t index = 0; index < frame.planes.size(); ++index) {
        const Frame::Plane& plane = frame.planes[index];
        const bool isChroma = index > 0 && format.pixels == Sim::PixelFormat::PlanarYuv;
        std::vector<uint8_t> expected(Sim::RowBytes(format.pixels, frame.width) / (isChroma ? 2 : 1));
        for (uint32_t y = 0; y < rowsOf(plane); ++y) {
            card.EncodeRow(format, index, y * (frame.height / rowsOf(plane)), expected);
            if (!std::ranges::equal(expected, rowOf(plane, y).first(expected.size())))
                return testing::AssertionFailure() << "row " << y << " of plane " << index << " differs";
        }
    }
    return testing::AssertionSuccess();
}

RecordingChannel::RecordingChannel(uint32_t driverIndex, const std::string& connector,
                                   const std::string& camFile)
    : ApiObject(CreateChannel())
{
    Set("DriverIndex", static_cast<int32_t>(driverIndex));
    Set("Connector", connector);
    Set("CamFile", camFile);
    const auto callback = [](TqCallbackInfo* info) {
        static_cast<RecordingChannel*>(info->Context)->Record(*info);
    };
    Require(TqRegisterCallback(Handle(), callback, this), "TqRegisterCallback");
    for (const int32_t signal :
         {TQ_SIG_SURFACE_PROCESSING, TQ_SIG_ACQUISITION_FAILURE, TQ_SIG_END_ACQUISITION_SEQUENCE,
          TQ_SIG_START_ACQUISITION_SEQUENCE, TQ_SIG_END_CHANNEL_ACTIVITY})
        Set(Element("SignalEnable", signal), "ON");
    Set("SurfaceCount", 4);
}

void RecordingChannel::Record(const TqCallbackInfo& info)
{
    if (onSignal)
        onSignal(info);
    const std::lock_guard lock(mutex_);
    if (info.Signal == TQ_SIG_SURFACE_PROCESSING && frames_.size() < kMaxFrames)
        frames_.push_back(Frame::Of(info.SignalInfo));
    signals_.push_back(info.Signal);
    framesHandled_ += info.Signal == TQ_SIG_SURFACE_PROCESSING;
}

TqStatus RecordingChannel::Activate()
{
    Forget();
    return TrySet("ChannelState", "ACTIVE");
}

void RecordingChannel::Forget()
{
    const std::lock_guard lock(mutex_);
    signals_.clear();
    frames_.clear();
    framesHandled_ = 0;
}

std::vector<int32_t> RecordingChannel::Run()
{
    Require(Activate(), "ChannelState = ACTIVE");
    EXPECT_TRUE(WaitFor(TQ_SIG_END_CHANNEL_ACTIVITY));
    return Signals();
}

std::vector<int32_t> RecordingChannel::Play(SimulatedSystem& system)
{
    constexpr std::chrono::milliseconds kStep{1};
    Sim::Clock& clock = system.Machine().GetClock();
    Require(Activate(), "ChannelState = ACTIVE");
    // Each listening thread of the library waits again once it has handled the event that woke it.
    size_t listeners = 0;
    const auto hasCaughtUp = [&] {
        const size_t waiting = clock.ListenersWaiting();
        listeners = std::max(listeners, waiting);
        return waiting == listeners && framesHandled_ == Int("Elapsed_Fr");
    };
    EXPECT_TRUE(WaitUntil([&] {
        if (Count(TQ_SIG_END_CHANNEL_ACTIVITY) != 0)
            return true;
        if (hasCaughtUp())
            clock.Advance(kStep);
        return false;
    }));
    return Signals();
}

bool RecordingChannel::WaitFor(int32_t signal, size_t count) const
{
    return WaitUntil([&] { return Count(signal) >= count; });
}

std::vector<int32_t> RecordingChannel::Signals() const
{
    const std::lock_guard lock(mutex_);
    return signals_;
}

size_t RecordingChannel::Count(int32_t signal) const
{
    return std::ranges::count(Signals(), signal);
}

std::vector<Frame> RecordingChannel::Frames() const
{
    const std::lock_guard lock(mutex_);
    return frames_;
}

} // namespace Testing
