// Memory of the application's own that a channel fills, on a board of each family that locks it for its
// DMA: memory that may only be read is refused, with a status and a logged reason, and the same memory
// made writable is filled.
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <sys/mman.h>
#include <unistd.h>

using namespace Testing;
using testing::HasSubstr;

namespace {

struct Input {
    const char* board;
    const char* connector;
    const char* camFile;
};

std::ostream& operator<<(std::ostream& out, const Input& input)
{
    return out << input.board;
}

/// Whole pages of anonymous memory.
class Mapping {
public:
    Mapping(size_t sizeBytes, int protection)
        : sizeBytes_(sizeBytes),
          address_(mmap(nullptr, sizeBytes, protection, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {
        if (address_ == MAP_FAILED)
            throw std::runtime_error("mmap failed");
    }
    ~Mapping() { munmap(address_, sizeBytes_); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    void* Address() const { return address_; }
    void Protect(int protection) const
    {
        if (mprotect(address_, sizeBytes_, protection) != 0)
            throw std::runtime_error("mprotect failed");
    }

private:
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

// Each family of boards that locks the application's memory for its DMA.
INSTANTIATE_TEST_SUITE_P(Boards, CallerSurface,
                         testing::Values(Input{"quelt2", "VID4", "PAL.cam"},
                                         Input{"wardel", "VID1", "PAL.cam"},
                                         Input{"orvane", "A", "FreeRun640.cam"},
                                         Input{"ebon", "X", "FreeRun640.cam"}),
                         [](const auto& row) { return std::string(row.param.board); });

} // namespace
