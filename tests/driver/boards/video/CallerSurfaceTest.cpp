// Memory of the application's own that a channel fills, on a board of each family that locks it for its
// DMA: memory that may only be read is refused, with a status and a logged reason, and the same memory
// made writable is filled. Memory that the application takes back once it is locked never crashes it: the
// board writes into the locked pages, which a read-only mapping still shows, and a frame whose pages have
// gone is lost, with the reason in the kernel log, and never lands in what the application maps there later.
#include "sim/bus/PinnedPages.h"
#include "support/Wait.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

using namespace Testing;
using testing::HasSubstr;

namespace {

struct Input {
    const char* board;
    const char* connector;
    const char* camFile;
    Sim::PixelFormat pixels;
    uint32_t cardConnector;
};

std::ostream& operator<<(std::ostream& out, const Input& input)
{
    return out << input.board;
}

/// Whole pages of anonymous memory.
class Mapping {
public:
    Mapping(size_t sizeBytes, int protection) : Mapping(nullptr, sizeBytes, protection, 0) {}
    /// At `address`, which no mapping may hold yet.
    Mapping(void* address, size_t sizeBytes, int protection)
        : Mapping(address, sizeBytes, protection, MAP_FIXED_NOREPLACE)
    {
    }
    ~Mapping() { Unmap(); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    void* Address() const { return address_; }
    void Protect(int protection) const
    {
        if (mprotect(address_, sizeBytes_, protection) != 0)
            throw std::runtime_error("mprotect failed");
    }

    void Unmap()
    {
        if (address_ != MAP_FAILED)
            munmap(std::exchange(address_, MAP_FAILED), sizeBytes_);
    }

private:
    Mapping(void* address, size_t sizeBytes, int protection, int flags)
        : sizeBytes_(sizeBytes),
          address_(mmap(address, sizeBytes, protection, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0))
    {
        if (address_ == MAP_FAILED || (address && address_ != address))
            throw std::runtime_error("mmap failed");
    }

    size_t sizeBytes_;
    void* address_;
};

/// Why the pages of this memory cannot be pinned here; empty when they can.
std::string PinningRefusal(uint8_t* first, size_t sizeBytes)
{
    return Sim::PinnedRange(first, sizeBytes).FallbackReason();
}

class CallerSurface : public testing::TestWithParam<Input> {};

TEST_P(CallerSurface, ThatMayOnlyBeReadIsRefusedWithItsReason)
{
    OpenSystem system({GetParam().board});
    const std::filesystem::path log = system.Root().Path() / "driver.log";
    Require(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), "ErrorLog");
    RecordingChannel channel(0, GetParam().connector, GetParam().camFile);
    channel.Set("ImageSizeX", 64);
    channel.Set("ImageSizeY", 16);
    channel.Set("SeqLength_Fr", 1);
    ASSERT_EQ(channel.Int("ImagePlaneCount"), 1);

    const auto pageBytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const auto sizeBytes = static_cast<size_t>(channel.Int("BufferSize"));
    const Mapping memory((sizeBytes + pageBytes - 1) / pageBytes * pageBytes, PROT_READ);
    TqHandle surface = 0;
    Require(TqCreate(TQ_DEFAULT_SURFACE_HANDLE, &surface), "TqCreate");
    Require(TqSetParamPtr(surface, TQ_SurfaceAddr, memory.Address()), "SurfaceAddr");
    ApiObject(surface).Set("SurfaceSize", static_cast<int32_t>(sizeBytes));
    Require(TqSetParamInst(channel.Handle(), TQ_Cluster, surface), "Cluster");

    EXPECT_EQ(channel.Activate(), TQ_IO_ERROR);
    EXPECT_EQ(channel.Text("ChannelState"), "IDLE");
    const std::string logged = ReadFile(log);
    EXPECT_THAT(logged,
                HasSubstr("cannot lock the " + std::to_string(sizeBytes) + " bytes of plane 0 of surface"));
    EXPECT_THAT(logged, HasSubstr("may only read"));
    EXPECT_THAT(system.Machine().KernelLog(), HasSubstr("Cannot lock buffer"));

    memory.Protect(PROT_READ | PROT_WRITE);
    EXPECT_THAT(channel.Run(), testing::Contains(TQ_SIG_SURFACE_PROCESSING));
    EXPECT_EQ(channel.Frames().at(0).surface, surface);
    channel.Set("ChannelState", "FREE");
    Require(TqSetParamInst(channel.Handle(), TQ_Cluster, 0), "Cluster");
    EXPECT_EQ(TqDelete(surface), TQ_OK);
}

/// How the application takes back the memory of a surface that its channel has locked.
/// The last is the second where the kernel refuses to pin the pages, so that the boards reach them through
/// the process's memory file.
enum class TakeBack {
    ReadOnlyWhenReady,
    ReadOnlyWhileActive,
    UnmappedWhenReady,
    MappedAnewWhileActive,
    ReadOnlyWhileActiveUnpinned
};

std::ostream& operator<<(std::ostream& out, TakeBack how)
{
    constexpr const char* kNames[] = {"ReadOnlyWhenReady", "ReadOnlyWhileActive", "UnmappedWhenReady",
                                      "MappedAnewWhileActive", "ReadOnlyWhileActiveUnpinned"};
    return out << kNames[static_cast<int>(how)];
}

class TakenBackSurface : public testing::TestWithParam<std::tuple<Input, TakeBack>> {};

TEST_P(TakenBackSurface, NeverCrashesTheClientAndGoodMemoryGetsTheNextFrames)
{
    const auto& [input, how] = GetParam();
    OpenSystem system({input.board});
    // A case that holds the channel's callbacks counts them here, and they read these until it has gone.
    std::atomic<int> callbacks = 0;
    std::atomic<bool> isMappedAnew = false;
    RecordingChannel channel(0, input.connector, input.camFile);
    channel.Set("ImageSizeX", 64);
    channel.Set("ImageSizeY", 16);
    const bool unpinned = how == TakeBack::ReadOnlyWhileActiveUnpinned;
    const bool whileActive =
        how == TakeBack::ReadOnlyWhileActive || how == TakeBack::MappedAnewWhileActive || unpinned;
    channel.Set("SeqLength_Fr", whileActive ? -1 : 1);
    // Signal 2 counts the frames that reach a surface, without reading memory that may be gone.
    channel.Set("SignalEnable:" + std::to_string(TQ_SIG_SURFACE_FILLED), "ON");
    ASSERT_EQ(channel.Int("ImagePlaneCount"), 1);

    const auto pageBytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const auto sizeBytes = static_cast<size_t>(channel.Int("BufferSize"));
    const size_t mappedBytes = (sizeBytes + pageBytes - 1) / pageBytes * pageBytes + pageBytes;
    // The surface ends inside a page, and the rest of that page holds the application's own data.
    constexpr uint8_t kNeighbour = 0x3C;
    auto memory = std::make_unique<Mapping>(mappedBytes, PROT_READ | PROT_WRITE);
    // What the process maps where it unmapped the surface; the callbacks of that activity may still read it.
    std::unique_ptr<Mapping> later;
    auto* const bytes = static_cast<uint8_t*>(memory->Address());
    const size_t surfaceOffset = mappedBytes - pageBytes - sizeBytes + 100;
    std::fill_n(bytes, mappedBytes, kNeighbour);
    TqHandle surface = 0;
    Require(TqCreate(TQ_DEFAULT_SURFACE_HANDLE, &surface), "TqCreate");
    Require(TqSetParamPtr(surface, TQ_SurfaceAddr, bytes + surfaceOffset), "SurfaceAddr");
    ApiObject(surface).Set("SurfaceSize", static_cast<int32_t>(sizeBytes));
    Require(TqSetParamInst(channel.Handle(), TQ_Cluster, surface), "Cluster");
    system.Machine().Faults().userPagesUnpinnable = unpinned;
    channel.Set("ChannelState", "READY");
    system.Machine().Faults().userPagesUnpinnable = false;

    const auto isUntouchedAround = [&] {
        return std::all_of(bytes, bytes + surfaceOffset, [](uint8_t b) { return b == kNeighbour; }) &&
               std::all_of(bytes + surfaceOffset + sizeBytes, bytes + mappedBytes,
                           [](uint8_t b) { return b == kNeighbour; });
    };
    const Sim::SampleFormat format{input.pixels};
    switch (how) {
    case TakeBack::ReadOnlyWhenReady:
        memory->Protect(PROT_READ);
        EXPECT_THAT(channel.Run(), testing::Not(testing::Contains(TQ_SIG_ACQUISITION_FAILURE)));
        ASSERT_EQ(channel.Frames().size(), 1u);
        EXPECT_TRUE(ShowsTestCard(channel.Frames().at(0), format, input.cardConnector));
        EXPECT_TRUE(isUntouchedAround());
        break;
    case TakeBack::ReadOnlyWhileActive:
    case TakeBack::ReadOnlyWhileActiveUnpinned: {
        ASSERT_EQ(channel.Activate(), TQ_OK);
        ASSERT_TRUE(channel.WaitFor(TQ_SIG_SURFACE_PROCESSING));
        memory->Protect(PROT_READ);
        channel.Forget();
        ASSERT_TRUE(channel.WaitFor(TQ_SIG_SURFACE_PROCESSING, 2));
        channel.Set("ChannelState", "IDLE");
        EXPECT_TRUE(ShowsTestCard(channel.Frames().at(1), format, input.cardConnector));
        EXPECT_EQ(channel.Count(TQ_SIG_ACQUISITION_FAILURE), 0u);
        EXPECT_TRUE(isUntouchedAround());
        EXPECT_EQ(system.Machine().KernelLog().find("cannot be pinned") != std::string::npos, unpinned);
        break;
    }
    case TakeBack::UnmappedWhenReady:
        channel.Set("SignalEnable:" + std::to_string(TQ_SIG_SURFACE_PROCESSING), "OFF");
        memory->Unmap();
        EXPECT_EQ(channel.Activate(), TQ_OK);
        EXPECT_TRUE(channel.WaitFor(TQ_SIG_END_CHANNEL_ACTIVITY));
        EXPECT_EQ(channel.Count(TQ_SIG_SURFACE_FILLED), 1u);
        EXPECT_THAT(system.Machine().KernelLog(),
                    HasSubstr("is lost: the process no longer maps the page that it pinned"));
        channel.Set("SignalEnable:" + std::to_string(TQ_SIG_SURFACE_PROCESSING), "ON");
        break;
    case TakeBack::MappedAnewWhileActive: {
        // Without a pin nothing keeps the board from the new mapping: where the kernel refuses one, the
        // simulated machine cannot give what a real one does, and that is a failure.
        ASSERT_EQ(PinningRefusal(bytes, mappedBytes), "") << "the kernel pins no user pages here";
        // Each callback after the first waits for the new mapping, so that none reads the hole.
        channel.onSignal = [&](const TqCallbackInfo& info) {
            if (info.Signal == TQ_SIG_SURFACE_PROCESSING && callbacks++ > 0)
                (void)WaitUntil([&] { return isMappedAnew.load(); });
        };
        ASSERT_EQ(channel.Activate(), TQ_OK);
        ASSERT_TRUE(WaitUntil([&] { return callbacks >= 2; }));
        // The process's next mapping takes the hole at once, as it often does.
        memory->Unmap();
        constexpr uint8_t kLater = 0xA6;
        later = std::make_unique<Mapping>(bytes, mappedBytes, PROT_READ | PROT_WRITE);
        std::fill_n(bytes, mappedBytes, kLater);
        isMappedAnew = true;
        // Each callback comes after its frame has been written.
        ASSERT_TRUE(WaitUntil([&] { return callbacks >= 4; }));
        channel.Set("ChannelState", "IDLE");
        EXPECT_TRUE(std::all_of(bytes, bytes + mappedBytes, [](uint8_t b) { return b == kLater; }));
        EXPECT_EQ(channel.Count(TQ_SIG_ACQUISITION_FAILURE), 0u);
        break;
    }
    }

    // The same surface on memory that the application keeps, once the end of the last activity has come, so
    // that the next one does not take it for its own.
    ASSERT_TRUE(channel.WaitFor(TQ_SIG_END_CHANNEL_ACTIVITY));
    channel.Set("ChannelState", "FREE");
    const Mapping good(mappedBytes, PROT_READ | PROT_WRITE);
    Require(TqSetParamPtr(surface, TQ_SurfaceAddr, good.Address()), "SurfaceAddr");
    channel.Set("SeqLength_Fr", 1);
    EXPECT_THAT(channel.Run(), testing::Contains(TQ_SIG_SURFACE_PROCESSING));
    ASSERT_EQ(channel.Frames().size(), 1u);
    EXPECT_TRUE(ShowsTestCard(channel.Frames().at(0), format, input.cardConnector));
    channel.Set("ChannelState", "FREE");
    Require(TqSetParamInst(channel.Handle(), TQ_Cluster, 0), "Cluster");
    EXPECT_EQ(TqDelete(surface), TQ_OK);
}

// Each family of boards that locks the application's memory for its DMA.
const Input kBoards[] = {{"quelt2", "VID4", "PAL.cam", Sim::PixelFormat::Bgr24, 3},
                         {"wardel", "VID1", "PAL.cam", Sim::PixelFormat::Bgr24, 0},
                         {"orvane", "A", "FreeRun640.cam", Sim::PixelFormat::Y8, 0},
                         {"ebon", "X", "FreeRun640.cam", Sim::PixelFormat::Y8, 0}};

INSTANTIATE_TEST_SUITE_P(Boards, CallerSurface, testing::ValuesIn(kBoards),
                         [](const auto& row) { return std::string(row.param.board); });

INSTANTIATE_TEST_SUITE_P(
    Boards, TakenBackSurface,
    testing::Combine(testing::ValuesIn(kBoards),
                     testing::Values(TakeBack::ReadOnlyWhenReady, TakeBack::ReadOnlyWhileActive,
                                     TakeBack::UnmappedWhenReady, TakeBack::MappedAnewWhileActive,
                                     TakeBack::ReadOnlyWhileActiveUnpinned)),
    [](const auto& row) {
        std::ostringstream name;
        name << std::get<0>(row.param).board << '_' << std::get<1>(row.param);
        return name.str();
    });

} // namespace
