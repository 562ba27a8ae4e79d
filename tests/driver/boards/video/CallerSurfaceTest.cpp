// Memory of the application's own that a channel fills, on a board of each family that locks it for its
// DMA: memory that may only be read is refused, with a status and a logged reason, and the same memory
// made writable is filled. Memory that the application takes back once it is locked never crashes it: a
// read-only mapping still shows the frames, and a frame whose pages have gone is lost, with the reason in
// the kernel log. Where the kernel will not write into a read-only page for the board, that frame is lost
// too, and the kernel log says so.
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <iostream>
#include <memory>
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
struct TakeBack {
    const char* name;
    enum Step { MadeReadOnly, Unmapped } step;
    /// Once the first frame has come, rather than before the activity starts.
    bool whileActive;
    /// The kernel writes through the process's memory file only into pages that the process may write.
    bool kernelWritesOnlyWritablePages;
};

constexpr TakeBack kTakeBacks[] = {
    {"ReadOnlyWhenReady", TakeBack::MadeReadOnly, false, false},
    {"ReadOnlyWhileActive", TakeBack::MadeReadOnly, true, false},
    {"ReadOnlyWhileActiveWithoutForcedWrites", TakeBack::MadeReadOnly, true, true},
    {"UnmappedWhenReady", TakeBack::Unmapped, false, false},
};

class TakenBackSurface : public testing::TestWithParam<std::tuple<Input, TakeBack>> {};

TEST_P(TakenBackSurface, NeverCrashesTheClientAndGoodMemoryGetsTheNextFrames)
{
    const auto& [input, how] = GetParam();
    OpenSystem system({input.board});
    system.Machine().Faults().memoryFileWritesOnlyWritablePages = how.kernelWritesOnlyWritablePages;
    RecordingChannel channel(0, input.connector, input.camFile);
    channel.Set("ImageSizeX", 64);
    channel.Set("ImageSizeY", 16);
    channel.Set("SeqLength_Fr", how.whileActive ? -1 : 1);
    // Signal 2 counts the frames that reach a surface, without reading memory that may be gone.
    channel.Set("SignalEnable:" + std::to_string(TQ_SIG_SURFACE_FILLED), "ON");
    // Nothing may read a surface whose memory has gone.
    const bool isGone = how.step == TakeBack::Unmapped;
    channel.Set("SignalEnable:" + std::to_string(TQ_SIG_SURFACE_PROCESSING), isGone ? "OFF" : "ON");
    ASSERT_EQ(channel.Int("ImagePlaneCount"), 1);

    const auto pageBytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const auto sizeBytes = static_cast<size_t>(channel.Int("BufferSize"));
    const size_t mappedBytes = (sizeBytes + pageBytes - 1) / pageBytes * pageBytes + pageBytes;
    // The surface ends inside a page, and the rest of that page holds the application's own data.
    constexpr uint8_t kNeighbour = 0x3C;
    Mapping memory(mappedBytes, PROT_READ | PROT_WRITE);
    auto* const bytes = static_cast<uint8_t*>(memory.Address());
    const size_t surfaceOffset = mappedBytes - pageBytes - sizeBytes + 100;
    std::fill_n(bytes, mappedBytes, kNeighbour);
    TqHandle surface = 0;
    Require(TqCreate(TQ_DEFAULT_SURFACE_HANDLE, &surface), "TqCreate");
    Require(TqSetParamPtr(surface, TQ_SurfaceAddr, bytes + surfaceOffset), "SurfaceAddr");
    ApiObject(surface).Set("SurfaceSize", static_cast<int32_t>(sizeBytes));
    Require(TqSetParamInst(channel.Handle(), TQ_Cluster, surface), "Cluster");
    channel.Set("ChannelState", "READY");

    const auto takeBack = [&] {
        if (isGone)
            memory.Unmap();
        else
            memory.Protect(PROT_READ);
    };
    if (how.whileActive) {
        ASSERT_EQ(channel.Activate(), TQ_OK);
        ASSERT_TRUE(channel.WaitFor(TQ_SIG_SURFACE_PROCESSING));
        takeBack();
        channel.Forget();
        ASSERT_TRUE(channel.WaitFor(TQ_SIG_SURFACE_PROCESSING, 2));
        channel.Set("ChannelState", "IDLE");
    } else {
        takeBack();
        ASSERT_EQ(channel.Activate(), TQ_OK);
    }
    ASSERT_TRUE(channel.WaitFor(TQ_SIG_END_CHANNEL_ACTIVITY));
    EXPECT_GE(channel.Count(TQ_SIG_SURFACE_FILLED), 1u);
    EXPECT_EQ(channel.Count(TQ_SIG_ACQUISITION_FAILURE), 0u);

    const std::string log = system.Machine().KernelLog();
    const bool isRefused = log.find("which the process may only read") != std::string::npos;
    if (how.kernelWritesOnlyWritablePages) {
        EXPECT_TRUE(isRefused) << log;
    }
    if (isGone) {
        EXPECT_THAT(log, HasSubstr("is lost: the process no longer maps the page at"));
    } else {
        EXPECT_THAT(log, testing::Not(HasSubstr("no longer maps")));
        // A kernel that will not write into a read-only page for the board loses the frame, and says so.
        ASSERT_FALSE(channel.Frames().empty());
        if (!isRefused) {
            EXPECT_TRUE(
                ShowsTestCard(channel.Frames().back(), Sim::SampleFormat{input.pixels}, input.cardConnector));
        }
        EXPECT_TRUE(std::all_of(bytes, bytes + surfaceOffset, [](uint8_t b) { return b == kNeighbour; }));
        EXPECT_TRUE(std::all_of(bytes + surfaceOffset + sizeBytes, bytes + mappedBytes,
                                [](uint8_t b) { return b == kNeighbour; }));
    }

    // The same surface on memory that the application keeps.
    channel.Set("ChannelState", "FREE");
    channel.Set("SignalEnable:" + std::to_string(TQ_SIG_SURFACE_PROCESSING), "ON");
    const Mapping good(mappedBytes, PROT_READ | PROT_WRITE);
    Require(TqSetParamPtr(surface, TQ_SurfaceAddr, good.Address()), "SurfaceAddr");
    channel.Set("SeqLength_Fr", 1);
    EXPECT_THAT(channel.Run(), testing::Contains(TQ_SIG_SURFACE_PROCESSING));
    ASSERT_EQ(channel.Frames().size(), 1u);
    EXPECT_TRUE(ShowsTestCard(channel.Frames().at(0), Sim::SampleFormat{input.pixels}, input.cardConnector));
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

INSTANTIATE_TEST_SUITE_P(Boards, TakenBackSurface,
                         testing::Combine(testing::ValuesIn(kBoards), testing::ValuesIn(kTakeBacks)),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).board) + '_' +
                                    std::get<1>(row.param).name;
                         });

} // namespace
