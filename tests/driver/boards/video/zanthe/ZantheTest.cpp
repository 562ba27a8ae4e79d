// The Zanthe boards and channels, through the C API.
#include "sim/boards/BoardTable.h"
#include "sim/boards/zanthe/ZantheBoard.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Wait.h"
#include "support/sim/DeviceClient.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <csignal>
#include <future>

using namespace Testing;
using Sim::Zanthe::ZantheBoard;
using testing::ElementsAre;

namespace {

constexpr uint32_t kLutMemory = 0x40000000;

/// The model of the machine's first board, locked for one expression.
class Hardware {
public:
    explicit Hardware(SimulatedMachine& machine) : board_(machine.ModelAt<ZantheBoard>(0)), access_(board_) {}
    explicit Hardware(OpenSystem& system) : Hardware(system.Machine()) {}

    ZantheBoard* operator->() const { return &board_; }

private:
    ZantheBoard& board_;
    Sim::Board::Access access_;
};

OpenSystem OpenEbon(uint16_t deviceId)
{
    return OpenSystem({}, Sim::Clock::Mode::RealTime, [&](SimulatedMachine& machine) {
        Sim::BoardType type = Sim::FindBoardType("ebon");
        type.create = Sim::MakeBoard<ZantheBoard>(deviceId);
        machine.Plug(type);
        machine.Boot();
    });
}

size_t CountCommands(OpenSystem& system, uint32_t instruction)
{
    const std::vector<uint32_t>& commands = Hardware(system)->SerialCommands();
    return std::ranges::count_if(commands, [&](uint32_t word) { return word >> 24 == instruction; });
}

TEST(ZantheBoards, TellTheModelsOfTheEbonApart)
{
    const struct {
        uint16_t deviceId;
        int32_t type;
        const char* design;
    } cases[] = {{Sim::Zanthe::kEbon, TQ_BoardType_EBON, "FIRST"},
                 {Sim::Zanthe::kEbon2, TQ_BoardType_EBON_2, "SECOND"}};
    for (const auto& c : cases) {
        OpenSystem system = OpenEbon(c.deviceId);
        EXPECT_EQ(system.Board().Int("BoardType"), c.type);
        EXPECT_EQ(system.Board().Text("DesignNumber"), c.design);
        EXPECT_THAT(system.Board().Text("CamFileBoardName"), testing::HasSubstr("Vantor"));
    }
    OpenSystem wenn({"wenn"});
    EXPECT_EQ(wenn.Board().Int("BoardType"), TQ_BoardType_WENN);
}

TEST(ZantheBoards, KeepTheSerialMemoryInACache)
{
    OpenSystem system({"ebon"});
    constexpr uint32_t kReadByte = 0x13, kWriteByte = 0x12;
    // The identity was read when the board was opened, and only then.
    EXPECT_EQ(CountCommands(system, kReadByte), 2048u);
    EXPECT_EQ(system.Board().Text("NameBoard"), "EBON");

    system.Board().Set("NameBoard", "EBON");
    EXPECT_EQ(CountCommands(system, kWriteByte), 0u);
    system.Board().Set("NameBoard", "Left");
    EXPECT_EQ(CountCommands(system, kWriteByte), 16u) << "the whole name goes out";
    EXPECT_EQ(CountCommands(system, kReadByte), 2048u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Hardware(system)->SerialMemory().data() + 13), 4),
              "Left");
}

TEST(ZantheBoards, SendAWriteAgainThatTheBoardDidNotTake)
{
    OpenSystem system({"ebon"}, Sim::Clock::Mode::Jumping);
    Hardware(system)->Faults().stuckReadyBit = true;
    EXPECT_EQ(system.Board().TrySet("NameBoard", "Left"), TQ_IO_ERROR);
    Hardware(system)->Faults().stuckReadyBit = false;
    system.Board().Set("NameBoard", "Left");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Hardware(system)->SerialMemory().data() + 13), 4),
              "Left");
}

TEST(ZantheChannels, TakeAGrabberFromAnIdleChannelButNotFromAnActiveOne)
{
    OpenSystem system({"ebon"});
    RecordingChannel first(0, "X", "FreeRun640.cam");
    first.Set("ChannelState", "IDLE");
    {
        RecordingChannel second(0, "XBIS", "FreeRun640.cam");
        second.Set("SeqLength_Fr", 1);
        EXPECT_THAT(second.Run(), testing::Contains(TQ_SIG_SURFACE_PROCESSING));
        EXPECT_EQ(first.Text("ChannelState"), "ORPHAN");
    }

    first.Set("SeqLength_Fr", -1);
    Require(first.Activate(), "ChannelState = ACTIVE");
    RecordingChannel third(0, "XBIS", "FreeRun640.cam");
    third.Set("AcqTimeout_ms", 300);
    EXPECT_EQ(third.TrySet("ChannelState", "ACTIVE"), TQ_TIMEOUT);
    EXPECT_EQ(first.Text("ChannelState"), "ACTIVE");
}

TEST(ZantheChannels, LeaveAnAcquiringChannelAloneWhenAnotherOfTheProcessWantsItsGrabber)
{
    const struct {
        const char* board;
        const char* first;
        const char* second;
    } cases[] = {{"ebon", "X", "X"}, {"ebon", "XBIS", "XBIS"}, {"ebon", "Y", "Y"}, {"wenn", "X", "X"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " " + c.first + "/" + c.second);
        OpenSystem system({c.board});
        const std::filesystem::path log = system.Root().Path() / "Tessacq.log";
        Require(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), "ErrorLog");
        RecordingChannel first(0, c.first, "FreeRun640.cam");
        first.Set("SeqLength_Fr", -1);
        Require(first.Activate(), "ChannelState = ACTIVE");
        ASSERT_TRUE(first.WaitFor(TQ_SIG_SURFACE_PROCESSING));

        // One grabber serves one channel of a process, whatever the connector of the other.
        RecordingChannel second(0, c.second, "FreeRun640.cam");
        second.Set("AcqTimeout_ms", 300);
        EXPECT_EQ(second.TrySet("ChannelState", "ACTIVE"), TQ_TIMEOUT);
        EXPECT_EQ(second.Text("ChannelState"), "ORPHAN");
        EXPECT_THAT(ReadFile(log),
                    testing::HasSubstr(std::string("the grabber of the connector ") + c.second +
                                       " stays held by another channel: Timeout (-12)\n"));
        EXPECT_EQ(first.Text("ChannelState"), "ACTIVE");
        EXPECT_TRUE(first.WaitFor(TQ_SIG_SURFACE_PROCESSING, first.Count(TQ_SIG_SURFACE_PROCESSING) + 3));
        EXPECT_EQ(first.Count(TQ_SIG_ACQUISITION_FAILURE), 0u);

        // Once the first is idle, it gives way.
        first.Set("ChannelState", "IDLE");
        second.Set("SeqLength_Fr", 1);
        EXPECT_THAT(second.Run(), testing::Contains(TQ_SIG_SURFACE_PROCESSING));
        EXPECT_EQ(first.Text("ChannelState"), "ORPHAN");
    }
}

TEST(ZantheChannels, SayWhenAsManyProcessesShareTheirGrabberAsItServes)
{
    OpenSystem system({"ebon"});
    const std::filesystem::path log = system.Root().Path() / "Tessacq.log";
    Require(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), "ErrorLog");
    constexpr size_t kMostSharers = 16;
    std::vector<std::unique_ptr<ChildProcess>> sharers;
    for (size_t i = 0; i < kMostSharers; ++i)
        sharers.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{
            BuildDirectory() / "bin/tessacq-sim", "--boards", "ebon", "--root", system.Root().Path(),
            BuildDirectory() / "tests/bin/acquiring-client", "0", "X", "FreeRun640.cam", "claimed"}));
    for (const auto& sharer : sharers)
        ASSERT_TRUE(WaitUntil([&] { return sharer->Output().find("claimed\n") != std::string::npos; }))
            << sharer->Errors();

    RecordingChannel late(0, "X", "FreeRun640.cam");
    late.Set("AcqTimeout_ms", 300);
    EXPECT_EQ(late.TrySet("ChannelState", "ACTIVE"), TQ_NO_MORE_RESOURCES);
    EXPECT_THAT(ReadFile(log),
                testing::HasSubstr("the grabber of the connector X is shared by as many processes "
                                   "as it can serve: No More Resources (-5)\n"));
    EXPECT_THAT(ReadFile(log), testing::Not(testing::HasSubstr("stays held")));

    // The place of a sharer that dies comes free, once the system has let go of its process.
    const pid_t group = sharers.back()->Id();
    ASSERT_EQ(::kill(-group, SIGKILL), 0);
    sharers.back()->Wait();
    ASSERT_TRUE(WaitUntil([&] { return ::kill(-group, 0) != 0; }));
    late.Set("AcqTimeout_ms", 10000);
    late.Set("SeqLength_Fr", 1);
    EXPECT_THAT(late.Run(), testing::Contains(TQ_SIG_SURFACE_PROCESSING));
}

/// A one-plane surface over memory that the caller keeps.
TqHandle TableSurface(void* memory, int32_t sizeBytes, int32_t colourFormat)
{
    TqHandle surface = 0;
    Require(TqCreate(TQ_DEFAULT_SURFACE_HANDLE, &surface), "TqCreate");
    Require(TqSetParamPtr(surface, TQ_SurfaceAddr, memory), "SurfaceAddr");
    const ApiObject object(surface);
    object.Set("SurfaceSize", sizeBytes);
    object.Set("PlaneCount", 1);
    object.Set("SurfaceColorFormat", colourFormat);
    return surface;
}

TEST(ZantheChannels, FillLookupTableSlotsFromSurfaces)
{
    OpenSystem system({"ebon"});
    RecordingChannel channel(0, "X", "FreeRun640.cam");
    std::vector<uint8_t> table(256);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint8_t>(255 - i);
    const TqHandle surface = TableSurface(table.data(), 256, 0);

    EXPECT_EQ(channel.TrySet("InputLUT", static_cast<int32_t>(surface)), TQ_BAD_PARAMETER)
        << "no slot chosen";
    channel.Set("LUTIndex", 5);
    channel.Set("InputLUT", static_cast<int32_t>(surface));
    // The first free bank is 0; its 256 entries of 16 bits lie at 0.
    for (const uint32_t entry : {0u, 1u, 255u}) {
        const uint32_t word = Hardware(system)->Memory().ReadWord(kLutMemory + entry / 2 * 4);
        EXPECT_EQ(word >> (entry % 2 * 16) & 0xFFFF, 255 - entry) << "entry " << entry;
    }
    channel.Set("LUTIndex", 2);
    EXPECT_EQ(channel.Int("InputLUT"), 0);
    channel.Set("LUTIndex", 5);
    EXPECT_EQ(channel.Int("InputLUT"), static_cast<int32_t>(surface));
    EXPECT_EQ(channel.TrySet("LUTIndex", 40), TQ_RANGE_ERROR);
    EXPECT_EQ(channel.Int("LUTIndex"), 40) << "the value is kept, and selects no slot";

    ApiObject(surface).Set("SurfaceSize", 300);
    channel.Set("LUTIndex", 3);
    EXPECT_EQ(channel.TrySet("InputLUT", static_cast<int32_t>(surface)), TQ_BAD_PARAMETER);
    EXPECT_EQ(channel.TrySet("InputLUT", 0x40000000 | 999), TQ_INVALID_HANDLE);
    EXPECT_EQ(TqDelete(surface), TQ_OK);
}

TEST(ZantheChannels, NarrowTablesOfOneWordPerEntry)
{
    OpenSystem system({"ebon"});
    RecordingChannel channel(0, "X", "FreeRun640.cam");
    // 1024 words hold the largest table; the surface's size says how many of them count.
    std::vector<uint32_t> words(1024);
    for (uint32_t i = 0; i < words.size(); ++i)
        words[i] = 0x1200 | (255 - i % 256);
    const TqHandle surface = TableSurface(words.data(), 1024, 68);

    channel.Set("LUTIndex", 1);
    channel.Set("InputLUT", static_cast<int32_t>(surface));
    for (const uint32_t entry : {0u, 1u, 255u}) {
        const uint32_t word = Hardware(system)->Memory().ReadWord(kLutMemory + entry / 2 * 4);
        EXPECT_EQ(word >> (entry % 2 * 16) & 0xFFFF, 255 - entry) << "entry " << entry;
    }

    // 1024 entries make a table that this board cannot take.
    ApiObject(surface).Set("SurfaceSize", 4096);
    EXPECT_EQ(channel.TrySet("InputLUT", static_cast<int32_t>(surface)), TQ_BAD_PARAMETER);
    channel.Set("LUTIndex", 1);
    EXPECT_EQ(channel.Int("InputLUT"), 0) << "the slot is left empty";
    EXPECT_EQ(TqDelete(surface), TQ_OK);
}

/// A channel made for its connector from the start, as an application would make it.
ApiObject CreateOn(const std::string& name)
{
    TqHandle channel = 0;
    Require(TqCreateNm(name.c_str(), &channel), "TqCreateNm");
    const ApiObject object(channel);
    object.Set("DriverIndex", 0);
    return object;
}

TEST(ZantheChannels, HandTheClockSynthesiserToTheChannelThatDrivesIt)
{
    OpenSystem system({"ebon"});
    const ApiObject x = CreateOn("EBON_X");
    x.Set("PixelClk_Hz", 50000000);
    x.Set("ChannelState", "IDLE");
    EXPECT_EQ(x.Text("ClkSynth1"), "X");

    const ApiObject y = CreateOn("EBON_Y");
    EXPECT_EQ(y.Text("ClkSynth1"), "X");
    EXPECT_EQ(y.Int("ClkSynth1_Hz"), 50000000);

    x.Set("ChannelState", "FREE");
    EXPECT_EQ(x.Text("ClkSynth1"), "RELEASED");
    // Nobody drives it now, so the next refresh of Y takes it over.
    y.Set("ChannelState", "IDLE");
    EXPECT_EQ(y.Text("ClkSynth1"), "Y");
    EXPECT_EQ(TqDelete(y.Handle()), TQ_OK);
    EXPECT_EQ(TqDelete(x.Handle()), TQ_OK);
}

TEST(ZantheChannels, ShareTheBoardsThirtyTwoBanks)
{
    OpenSystem system({"ebon"});
    RecordingChannel first(0, "X", "FreeRun640.cam");
    RecordingChannel second(0, "Y", "FreeRun640.cam");
    std::vector<uint8_t> table(256, 7);
    TqHandle surface = 0;
    ASSERT_EQ(TqCreate(TQ_DEFAULT_SURFACE_HANDLE, &surface), TQ_OK);
    ASSERT_EQ(TqSetParamPtr(surface, TQ_SurfaceAddr, table.data()), TQ_OK);
    ApiObject(surface).Set("SurfaceSize", 256);
    ApiObject(surface).Set("PlaneCount", 1);

    for (int32_t slot = 1; slot <= 32; ++slot) {
        first.Set("LUTIndex", slot);
        first.Set("InputLUT", static_cast<int32_t>(surface));
    }
    second.Set("LUTIndex", 1);
    EXPECT_EQ(second.TrySet("InputLUT", static_cast<int32_t>(surface)), TQ_NO_MORE_RESOURCES);
    EXPECT_EQ(second.Int("InputLUT"), static_cast<int32_t>(surface)) << "the value stays as it was set";
    second.Set("LUTIndex", 1);
    EXPECT_EQ(second.Int("InputLUT"), 0) << "but the slot is empty";

    first.Set("LUTIndex", 7);
    first.Set("InputLUT", 0);
    second.Set("LUTIndex", 1);
    second.Set("InputLUT", static_cast<int32_t>(surface));
    EXPECT_EQ(TqDelete(surface), TQ_OK);
}

TEST(ZantheChannels, GiveBackTheBanksOfATableThatDidNotFit)
{
    OpenSystem system({"ebon"});
    RecordingChannel channel(0, "X", "FreeRun640.cam");
    std::vector<uint8_t> table(3 * 256, 7);
    const TqHandle single = TableSurface(table.data(), 256, 0);
    const TqHandle planar = TableSurface(table.data(), 256, 0);
    const ApiObject planes(planar);
    planes.Set("PlaneCount", 3);
    for (int32_t plane = 1; plane < 3; ++plane) {
        const std::string element = ":" + std::to_string(plane);
        Require(TqSetParamNmPtr(planar, ("SurfaceAddr" + element).c_str(), table.data() + 256 * plane),
                "SurfaceAddr");
        planes.Set("SurfaceSize" + element, 256);
    }

    // Two banks are left, and the three tables of the planar surface take them before they run out.
    for (int32_t slot = 1; slot <= 30; ++slot) {
        channel.Set("LUTIndex", slot);
        channel.Set("InputLUT", static_cast<int32_t>(single));
    }
    channel.Set("LUTIndex", 31);
    EXPECT_EQ(channel.TrySet("InputLUT", static_cast<int32_t>(planar)), TQ_NO_MORE_RESOURCES);
    RecordingChannel other(0, "Y", "FreeRun640.cam");
    for (int32_t slot = 1; slot <= 2; ++slot) {
        other.Set("LUTIndex", slot);
        EXPECT_EQ(other.TrySet("InputLUT", static_cast<int32_t>(single)), TQ_OK) << slot;
    }
    EXPECT_EQ(TqDelete(planar), TQ_OK);
    EXPECT_EQ(TqDelete(single), TQ_OK);
}

TEST(ZantheChannels, DeliverFramesOnTheWenn)
{
    OpenSystem system({"wenn"});
    RecordingChannel channel(0, "X", "FreeRun640.cam");
    channel.Set("SeqLength_Fr", 2);
    EXPECT_THAT(channel.Run(), ElementsAre(TQ_SIG_START_ACQUISITION_SEQUENCE, TQ_SIG_SURFACE_PROCESSING,
                                           TQ_SIG_SURFACE_PROCESSING, TQ_SIG_END_ACQUISITION_SEQUENCE,
                                           TQ_SIG_END_CHANNEL_ACTIVITY));
}

TEST(ZantheChannels, ATransferThatTheBoardRefusesLeavesNothingBehind)
{
    OpenSystem system({"ebon"}, Sim::Clock::Mode::Stepped);
    {
        // The board takes no write to its memory, so the first transfer fails.
        RecordingChannel channel(0, "X", "FreeRun640.cam");
        Hardware(system)->Faults().stuckReadyBit = true;
        auto activation =
            std::async(std::launch::async, [&] { return channel.TrySet("ChannelState", "ACTIVE"); });
        ASSERT_TRUE(system.PlayUntil(
            [&] { return activation.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_EQ(activation.get(), TQ_IO_ERROR);
        Hardware(system)->Faults().stuckReadyBit = false;

        ASSERT_EQ(channel.Activate(), TQ_OK);
        ASSERT_TRUE(system.PlayUntil([&] { return channel.Count(TQ_SIG_SURFACE_PROCESSING) > 0; }));
        channel.Set("AcqTimeout_ms", 1); // the clock stands still, so no frame in progress would end
        channel.Set("ChannelState", "FREE");
    }
    // The refused transfer went at once, and the others with the channel.
    DeviceClient probe(system.Machine(), "/dev/ebon0");
    for (uint32_t index = 0; index < 16; ++index)
        EXPECT_EQ(probe.Request(IOCTL_TQ_DELETE_TRANSFER, index), -1) << "transfer " << index << " is listed";
}

} // namespace
