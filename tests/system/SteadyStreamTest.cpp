// A V3 channel that sends a thousand 640 x 480 frames a second: every frame reaches the callback, and
// once the stream is steady neither the library nor the core takes anything from the heap for a frame,
// and the surfaces handed out are the very buffers that the board wrote by DMA.
//
// The suite plays the machine's clock one frame at a time, and lets the callback catch up before the next,
// so that a loaded host cannot lose a frame for it; 300 frames go round the surfaces often enough.
// `make soak` builds the same cases with 10,000 frames in real time, where the host must keep up by itself.
#include "sim/boards/v3/V3Board.h"
#include "support/AllocationCount.h"
#include "support/Wait.h"
#include "support/system/OpenSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <set>

#ifndef TQ_STEADY_FRAMES
#define TQ_STEADY_FRAMES 300
#endif
#ifndef TQ_STEADY_SURFACES
#define TQ_STEADY_SURFACES 4
#endif
#ifndef TQ_STEADY_REAL_TIME
#define TQ_STEADY_REAL_TIME 0
#endif

using namespace Testing;

namespace {

constexpr uint32_t kFrames = TQ_STEADY_FRAMES;
constexpr bool kInRealTime = TQ_STEADY_REAL_TIME;
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
constexpr int32_t kFramePeriodUs = 1000;
constexpr int32_t kSurfaceCount = TQ_STEADY_SURFACES;
constexpr Sim::SampleFormat kFormat{Sim::PixelFormat::Y8};
/// Frames before the window opens: the library sizes its queues and the core arms its ring.
constexpr uint32_t kWarmUpFrames = 50;
constexpr uint32_t kWindowFrames = 200;

/// What the callback sees, kept without allocating, since it runs on the library's thread.
struct Deliveries {
    static constexpr size_t kKeptSurfaces = 64;

    std::atomic<uint32_t> count = 0;
    std::atomic<uint32_t> gaps = 0;       ///< frames between two deliveries that never came
    std::atomic<uint32_t> unreadable = 0; ///< surfaces that show no test card
    std::atomic<int64_t> lastFrame = -1;
    std::atomic<std::chrono::steady_clock::time_point> lastCall{};
    std::atomic<std::chrono::steady_clock::duration> longestPause{}; ///< between two calls, on the host
    std::array<const uint8_t*, kKeptSurfaces> addresses{}; ///< of the first deliveries of the window
    std::atomic<uint32_t> kept = 0;
    std::atomic<bool> keepsAddresses = false;

    static void OnSignal(TqCallbackInfo* info)
    {
        auto& self = *static_cast<Deliveries*>(info->Context);
        if (info->Signal == TQ_SIG_SURFACE_PROCESSING)
            self.Take(info->SignalInfo);
    }

    void Take(TqHandle surface)
    {
        const auto now = std::chrono::steady_clock::now();
        const auto previousCall = lastCall.exchange(now);
        if (count > 0 && now - previousCall > longestPause.load())
            longestPause = now - previousCall;
        void* address = nullptr;
        if (TqGetParamPtr(surface, TQ_SurfaceAddr, &address) != TQ_OK || !address) {
            ++unreadable;
            ++count;
            return;
        }
        const auto* bytes = static_cast<const uint8_t*>(address);
        const auto stamp = Sim::TestCard::ReadStamp(kFormat, kWidth, std::span(bytes, kWidth));
        if (!stamp) {
            ++unreadable;
        } else {
            const int64_t previous = lastFrame.exchange(stamp->frame);
            if (previous >= 0 && stamp->frame != previous + 1)
                gaps += static_cast<uint32_t>(stamp->frame - previous - 1);
        }
        if (keepsAddresses && kept < kKeptSurfaces)
            addresses[kept++] = bytes;
        ++count;
    }
};

class SteadyStream : public testing::Test {
protected:
    SteadyStream()
    {
        Require(TqCreate(TQ_CHANNEL, &channel), "TqCreate");
        const ApiObject object(channel);
        object.Set("DriverIndex", 0);
        object.Set("Connector", "X");
        object.Set("CamFile", "FreeRun640.cam");
        object.Set("FramePeriod_us", kFramePeriodUs);
        object.Set("SurfaceCount", kSurfaceCount);
        object.Set("SeqLength_Fr", -1);
        object.Set("SignalEnable:" + std::to_string(TQ_SIG_SURFACE_PROCESSING), "ON");
        Require(TqRegisterCallback(channel, &Deliveries::OnSignal, &deliveries), "TqRegisterCallback");
        Require(object.TrySet("ChannelState", "ACTIVE"), "ChannelState = ACTIVE");
    }

    // Stopping waits for the board to end its frame, which a stepped clock would hold back.
    ~SteadyStream() override
    {
        system.Machine().GetClock().SetMode(Sim::Clock::Mode::RealTime);
        TqDelete(channel);
    }

    uint32_t BoardFrames()
    {
        auto& board = system.Machine().ModelAt<Sim::V3::V3Board>(0);
        const Sim::Board::Access access(board);
        return board.FramesDelivered(0);
    }

    /// Until the callback has had `total` frames. With a stepped clock, one frame period at a time.
    [[nodiscard]] bool Play(uint32_t total)
    {
        if (kInRealTime)
            return WaitUntil([&] { return deliveries.count >= total; });
        while (deliveries.count < total) {
            system.Machine().GetClock().Advance(std::chrono::microseconds(kFramePeriodUs));
            const uint32_t sent = BoardFrames();
            if (!WaitUntil([&] { return deliveries.count >= sent; }))
                return false;
        }
        return true;
    }

    OpenSystem system{{"prell"}, kInRealTime ? Sim::Clock::Mode::RealTime : Sim::Clock::Mode::Stepped};
    Deliveries deliveries;
    TqHandle channel = 0;
};

/// The threads of the library, and the test's own, outside the simulated machine. A core's requests
/// run inside the machine; what a core takes shows in the machine's ledger instead.
bool IsOutsideTheMachine()
{
    return !Sim::Clock::RoleOfThisThread() && !Sim::Machine::Current().GetClock().IsClockThread();
}

TEST_F(SteadyStream, DeliversEveryFrame)
{
    ASSERT_TRUE(Play(kFrames)) << "only " << deliveries.count << " frames came";
    std::cout << deliveries.count << " frames of " << kWidth << " x " << kHeight << " every "
              << kFramePeriodUs << " us into " << kSurfaceCount << " surfaces, " << deliveries.gaps
              << " lost; the longest pause "
              << std::chrono::duration_cast<std::chrono::microseconds>(deliveries.longestPause.load()).count()
              << " us\n";
    EXPECT_EQ(deliveries.gaps, 0u) << "frames were lost";
    EXPECT_EQ(deliveries.unreadable, 0u);
}

TEST_F(SteadyStream, TakesNothingFromTheHeapAndHandsOutTheDmaBuffers)
{
    ASSERT_TRUE(Play(kWarmUpFrames));
    const uint64_t takenByCores = system.Machine().Resources().TakenCount();
    const uint32_t first = deliveries.count;
    size_t libraryAllocations = 0;
    {
        const AllocationCount window(&IsOutsideTheMachine);
        deliveries.keepsAddresses = true;
        const bool played = Play(first + kWindowFrames);
        deliveries.keepsAddresses = false;
        libraryAllocations = window.Count();
        if (libraryAllocations != 0)
            window.PrintSites(std::cout);
        ASSERT_TRUE(played);
    }
    const uint32_t frames = deliveries.count - first;
    EXPECT_EQ(libraryAllocations, 0u) << "over " << frames << " frames";
    EXPECT_EQ(system.Machine().Resources().TakenCount(), takenByCores) << "over " << frames << " frames";

    ASSERT_EQ(deliveries.kept, Deliveries::kKeptSurfaces);
    std::set<const uint8_t*> distinct;
    for (const uint8_t* address : deliveries.addresses) {
        EXPECT_TRUE(system.Machine().Dma().CoversHost(address, size_t{kWidth} * kHeight))
            << "a surface that no board can write";
        distinct.insert(address);
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kSurfaceCount)) << "the surfaces go round";
    EXPECT_EQ(deliveries.gaps, 0u);
}

} // namespace
