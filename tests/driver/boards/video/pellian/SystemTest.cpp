// The Pellian boards on a simulated machine: what only this family does.
#include "sim/boards/BoardTable.h"
#include "sim/boards/bt878/JaskBoard.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Wait.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <thread>

using namespace Testing;
using testing::ElementsAre;

namespace {

constexpr int32_t kFrame = TQ_SIG_SURFACE_PROCESSING;
constexpr int32_t kFailure = TQ_SIG_ACQUISITION_FAILURE;
constexpr int32_t kEnd = TQ_SIG_END_CHANNEL_ACTIVITY;

void SetNoVideo(SimulatedMachine& machine, bool noVideo)
{
    const Sim::Board::Access access(machine.BoardAt(0));
    machine.BoardAt(0).Faults().noVideo = noVideo;
}

TEST(PellianChannels, ReportLostVideoAndCanBeStartedAgain)
{
    OpenSystem system{{"quelt2"}};
    RecordingChannel channel(0, "VID2", "PAL.cam");
    channel.Set("SeqLength_Fr", -1);
    Require(channel.Activate(), "ChannelState = ACTIVE");
    ASSERT_TRUE(channel.WaitFor(kFrame));
    EXPECT_EQ(channel.Int("Remaining_Fr"), 0) << "an endless sequence";

    SetNoVideo(system.Machine(), true);
    ASSERT_TRUE(channel.WaitFor(kEnd));
    const std::vector<int32_t> signals = channel.Signals();
    EXPECT_THAT(std::vector(signals.end() - 2, signals.end()), ElementsAre(kFailure, kEnd));
    EXPECT_EQ(channel.Text("ChannelState"), "IDLE");

    SetNoVideo(system.Machine(), false);
    channel.Set("SeqLength_Fr", 2);
    EXPECT_THAT(channel.Run(), ElementsAre(TQ_SIG_START_ACQUISITION_SEQUENCE, kFrame, kFrame,
                                           TQ_SIG_END_ACQUISITION_SEQUENCE, kEnd));
    EXPECT_TRUE(ShowsTestCard(channel.Frames().back(), {Sim::PixelFormat::Bgr24}, 1));
    EXPECT_EQ(channel.Int("Elapsed_Fr"), 2);
    EXPECT_EQ(channel.Int("Remaining_Fr"), 0);
}

TEST(PellianChannels, TakeTheFieldsAndFormatsThatTheyAreSetTo)
{
    const struct {
        const char* grabField;
        const char* colorFormat;
        Sim::PixelFormat pixels;
        int32_t height;
    } cases[] = {{"FRAME", "RGB15", Sim::PixelFormat::Rgb15, 576},
                 {"FRAME", "ARGB32", Sim::PixelFormat::Bgr32, 576},
                 {"FIELD", "Y8", Sim::PixelFormat::Y8, 288},
                 {"SECOND_FIELD", "YUV422PL", Sim::PixelFormat::PlanarYuv, 288}};
    OpenSystem system{{"kibbet4"}};
    RecordingChannel channel(0, "VID3", "PAL.cam");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.grabField) + " " + c.colorFormat);
        channel.Set("GrabField", c.grabField);
        channel.Set("ColorFormat", c.colorFormat);
        channel.Set("SeqLength_Fr", 1);
        EXPECT_EQ(channel.Int("ImageSizeY"), c.height);
        EXPECT_EQ(channel.Run().back(), kEnd);
        const std::vector<Frame> frames = channel.Frames();
        ASSERT_EQ(frames.size(), 1u);
        const Frame& frame = frames[0];
        EXPECT_EQ(frame.height, uint32_t(c.height));
        // A field holds every second row of the picture, which the check does not know.
        if (c.height == 576) {
            EXPECT_TRUE(ShowsTestCard(frame, {c.pixels}, 2));
        } else {
            EXPECT_FALSE(frame.planes[0].bytes.empty());
        }
    }
}

TEST(PellianChannels, MoveToTheChipOfTheirConnector)
{
    OpenSystem system{{"ombrel"}};
    RecordingChannel channel(0, "VID1", "NTSC.cam");
    for (const auto& [connector, chip, input] : {std::tuple{"VID6", 1, 1}, {"VID16", 3, 3}, {"VID1", 0, 0}}) {
        channel.Set("Connector", connector);
        EXPECT_EQ(channel.Int("GrabberIndex"), chip);
        EXPECT_EQ(channel.Int("ConnectorIndex"), input);
        channel.Set("SeqLength_Fr", 1);
        channel.Run();
        ASSERT_EQ(channel.Frames().size(), 1u) << connector;
        EXPECT_TRUE(ShowsTestCard(channel.Frames()[0], {Sim::PixelFormat::Bgr24},
                                  uint32_t(std::atoi(connector + 3) - 1)));
    }
}

TEST(PellianChannels, FillTheSurfacesOfTheirOwnSlots)
{
    // The second channel's surfaces take the card's next slots; the core numbers its transfers from 0.
    // Its third frame goes into its first surface again: the clock waits for the callback to give it
    // back, however long that takes on a busy host.
    OpenSystem system{{"jask"}, Sim::Clock::Mode::Stepped};
    RecordingChannel first(0, "VID1", "PAL.cam");
    RecordingChannel second(0, "VID2", "PAL.cam");
    for (RecordingChannel* channel : {&first, &second}) {
        channel->Set("SurfaceCount", 2);
        channel->Set("SeqLength_Fr", 3);
    }
    second.onSignal = [](const TqCallbackInfo&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    EXPECT_EQ(first.Play(system).back(), kEnd);
    EXPECT_EQ(second.Play(system).back(), kEnd);
    ASSERT_EQ(second.Frames().size(), 3u);
    for (const Frame& frame : second.Frames())
        EXPECT_TRUE(ShowsTestCard(frame, {Sim::PixelFormat::Bgr24}, 1));
}

TEST(PellianChannels, CanBeMadeByNameWithTheirConnector)
{
    OpenSystem system{{"quelt2"}};
    TqHandle handle = 0;
    ASSERT_EQ(TqCreateNm("PELLIAN_QUELT2_VID3", &handle), TQ_OK);
    const ApiObject channel(handle);
    channel.Set("DriverIndex", 0);
    EXPECT_EQ(channel.Text("Connector"), "VID3");
    EXPECT_EQ(channel.Int("ConnectorIndex"), 2);
    EXPECT_EQ(channel.Int("QPXRevision"), 1);
    EXPECT_EQ(TqDelete(handle), TQ_OK);
}

TEST(PellianChannels, RefuseAnotherChipWhileActive)
{
    OpenSystem system{{"jask"}};
    RecordingChannel channel(0, "VID1", "PAL.cam");
    channel.Set("SeqLength_Fr", -1);
    Require(channel.Activate(), "ChannelState = ACTIVE");
    EXPECT_EQ(channel.TrySet("GrabberIndex", 2), TQ_IN_USE);
    EXPECT_EQ(channel.Int("GrabberIndex"), 0);
    channel.Set("ChannelState", "IDLE");
    ASSERT_TRUE(channel.WaitFor(kEnd));
    channel.Set("GrabberIndex", 2);
    channel.Set("SeqLength_Fr", 1);
    EXPECT_EQ(channel.Run().back(), kEnd);
    ASSERT_EQ(channel.Frames().size(), 1u) << testing::PrintToString(channel.Signals());
    // Input 0 of chip 2.
    EXPECT_TRUE(ShowsTestCard(channel.Frames()[0], {Sim::PixelFormat::Bgr24}, 2));
}

TEST(PellianChannels, OfferTheTriggersOfTheLinesThatTheirBoardHas)
{
    const struct {
        const char* board;
        int32_t lines;
    } cases[] = {{"oldane", 0}, {"quelt2", 0}, {"ombrel", 0}, {"kibbet4", 0}, {"quelt3i", 5}, {"jask", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        OpenSystem system{{c.board}};
        RecordingChannel channel(0, "VID1", "PAL.cam");
        EXPECT_EQ(channel.TrySet("PhaseTrigMode", "TIMER"), TQ_OK);
        for (const char* mode : {"SeqTrigMode", "PhaseTrigMode", "EndTrigMode"})
            EXPECT_EQ(channel.TrySet(mode, "HARD") == TQ_OK, c.lines > 0) << mode;
        if (c.lines == 0)
            continue;
        EXPECT_NE(channel.TrySet("TrigLine", 0), TQ_OK) << "line 0 is no input";
        EXPECT_NE(channel.TrySet("TrigLine", c.lines + 1), TQ_OK);
        // Each line of the range starts a channel that waits for it.
        channel.Set("SeqTrigMode", "IMMEDIATE");
        channel.Set("EndTrigMode", "IMMEDIATE");
        channel.Set("SeqLength_Fr", -1);
        for (const int32_t line : {1, c.lines}) {
            channel.Set("TrigLine", line);
            EXPECT_EQ(channel.Activate(), TQ_OK) << "TrigLine " << line;
            channel.Set("ChannelState", "IDLE");
        }
    }
}

TEST(PellianChannels, RefuseToStartOnALineThatTheirBoardLacksAndSayWhy)
{
    // A channel model of the current folder that offers a line, on a board without one.
    OpenSystem system{{"ombrel"}};
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(BuildDirectory() / "tests/flawed-pellian-models");
    const std::filesystem::path log = system.Root().Path() / "Tessacq.log";
    ASSERT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);
    RecordingChannel channel(0, "VID1", "PAL.cam");
    // The frame trigger goes to the board as it is set, the sequence trigger at the start.
    EXPECT_EQ(channel.TrySet("PhaseTrigMode", "HARD"), TQ_BAD_PARAMETER);
    channel.Set("SeqTrigMode", "HARD");
    EXPECT_EQ(channel.Activate(), TQ_BAD_PARAMETER);
    std::filesystem::current_path(previous);
    EXPECT_EQ(channel.Text("ChannelState"), "IDLE");
    // Each refusal comes after its reason.
    const std::string why = "TrigLine 1 is no input line of its board: Bad Parameter \\(-2\\)\n[^\n]*";
    const std::string logged = ReadFile(log);
    EXPECT_THAT(logged, testing::ContainsRegex(why + "set PhaseTrigMode"));
    EXPECT_THAT(logged, testing::ContainsRegex(why + "set ChannelState"));
}

TEST(PellianChannels, GetIdsThatNoOtherProcessHas)
{
    OpenSystem system{{"quelt2"}};
    RecordingChannel first(0, "VID1", "PAL.cam");
    const std::filesystem::path done = system.Root().Path() / "done";
    ChildProcess other({(BuildDirectory() / "bin/tessacq-sim").string(), "--root",
                        system.Root().Path().string(), "--boards", "quelt2",
                        (BuildDirectory() / "tests/bin/pellian_channel_id").string(), done.string()});
    ASSERT_TRUE(WaitUntil([&] { return !other.Output().empty() || !other.IsRunning(); })) << other.Errors();
    const int32_t otherId = std::stoi(other.Output());
    RecordingChannel second(0, "VID2", "PAL.cam");
    WriteFile(done, "");
    EXPECT_EQ(other.Wait(), 0) << other.Errors();

    EXPECT_EQ(otherId, first.Int("ChannelIndex") + 1);
    EXPECT_EQ(second.Int("ChannelIndex"), otherId + 1);
}

TEST(PellianBoards, WriteMaintenanceValuesOnlyOnAJask)
{
    OpenSystem system{{"jask", "quelt2"}};
    uint32_t arguments[] = {0, 0x1234, 0x5678};
    EXPECT_EQ(TqManagerSelfTest(0, arguments, 0, TQ_SELF_TEST_WRITE_NV_WORD_PAIR), TQ_OK);
    {
        auto& jask = system.Machine().ModelAt<Sim::JaskBoard>(0);
        const Sim::Board::Access access(jask);
        EXPECT_THAT(std::vector(jask.Eeprom().bytes.begin() + 252, jask.Eeprom().bytes.end()),
                    ElementsAre(0x12, 0x34, 0x56, 0x78));
    }
    EXPECT_EQ(TqManagerSelfTest(1, arguments, 0, TQ_SELF_TEST_WRITE_NV_WORD_PAIR), TQ_BAD_PARAMETER);
    EXPECT_EQ(TqManagerSelfTest(1, arguments, 0, TQ_SELF_TEST_CHECK_DMA), TQ_NO_BOARD_FOUND);
    EXPECT_EQ(TqManagerSelfTest(0, arguments, 0, 12345), TQ_BAD_PARAMETER);
    EXPECT_EQ(TqManagerSelfTest(2, arguments, 0, TQ_SELF_TEST_WRITE_NV_WORD), TQ_NO_BOARD_FOUND);

    // The driver that is open goes on as before.
    RecordingChannel channel(1, "VID1", "PAL.cam");
    channel.Set("SeqLength_Fr", 1);
    EXPECT_EQ(channel.Run().back(), kEnd);
}

TEST(PellianBoards, CountTheChannelsOfAnOldane)
{
    OpenSystem system{{"oldane"}};
    const ApiObject board = OpenSystem::Board();
    EXPECT_EQ(board.Int("BoardInUse"), 0);
    {
        RecordingChannel first(0, "YC", "PAL.cam");
        RecordingChannel second(0, "VID2", "PAL.cam");
        EXPECT_EQ(board.Int("BoardInUse"), 2);
        EXPECT_EQ(first.Int("ConnectorIndex"), 3);
    }
    EXPECT_EQ(board.Int("BoardInUse"), 0);
}

TEST(PellianBoards, KeepAStartupTimeoutOfAtLeastFiveMinutes)
{
    OpenSystem system{{"quelt3i"}};
    const ApiObject board = OpenSystem::Board();
    for (const auto& [wanted, written] : {std::pair{120, 300}, {0, 0}, {450, 450}}) {
        board.Set("StartupTimeout_s", wanted);
        auto& model = system.Machine().ModelAt<Sim::PellianBoard>(0);
        const Sim::Board::Access access(model);
        EXPECT_EQ(model.Eeprom().WordAt(180), uint32_t(written)) << wanted;
    }
}

TEST(PellianBoards, ShowTheStateOfTheJasksInputs)
{
    OpenSystem system{{"jask"}};
    const ApiObject board = OpenSystem::Board();
    auto& jask = system.Machine().ModelAt<Sim::JaskBoard>(0);
    const auto set = [&](uint32_t input, Sim::JaskBoard::Level level) {
        const Sim::Board::Access access(jask);
        jask.SetInput(input, level);
    };
    set(0, Sim::JaskBoard::Level::High);
    set(1, Sim::JaskBoard::Level::Low);
    set(3, Sim::JaskBoard::Level::Open);
    EXPECT_EQ(board.Text("InputState:1"), "HIGH");
    EXPECT_EQ(board.Text("InputState:2"), "LOW");
    EXPECT_EQ(board.Text("InputState:4"), "DISCONNECTED");
}

TEST(PellianBoards, SignalAChangeOfAJaskInput)
{
    OpenSystem system{{"jask"}};
    auto& jask = system.Machine().ModelAt<Sim::JaskBoard>(0);
    {
        const Sim::Board::Access access(jask);
        jask.SetInput(1, Sim::JaskBoard::Level::Low);
    }
    OpenSystem::Board().Set("SignalEnable:2", "ON");
    {
        const Sim::Board::Access access(jask);
        jask.SetInput(1, Sim::JaskBoard::Level::High);
    }
    TqCallbackInfo info{};
    ASSERT_EQ(TqWaitSignal(TQ_BOARD, 2, kPatience.count(), &info), TQ_OK);
    EXPECT_EQ(OpenSystem::Board().Text("InputState:2"), "HIGH");
}

// A board that the simulator puts on the filter's core must become a card of the core and a board here, and
// the studio counts it among the video boards only by the name of its type.
TEST(PellianBoards, EverySimulatedBoardOfTheFilterIsAVideoBoardThatGrabs)
{
    size_t boardCount = 0;
    for (const Sim::BoardType& type : Sim::BoardTypes()) {
        if (type.core != "pellianquelt")
            continue;
        SCOPED_TRACE(type.name);
        ++boardCount;
        OpenSystem system{{type.name}};
        int32_t count = 0;
        TqGetParamInt(TQ_CONFIGURATION, TQ_BoardCount, &count);
        ASSERT_EQ(count, 1);
        std::string typeName = OpenSystem::Board().Text("BoardType");
        std::ranges::transform(typeName, typeName.begin(), [](unsigned char c) { return std::toupper(c); });
        EXPECT_TRUE(typeName.find("PELLIAN") != std::string::npos ||
                    typeName.find("KIBBET") != std::string::npos)
            << typeName;

        RecordingChannel channel(0, "VID1", "PAL.cam");
        channel.Set("SeqLength_Fr", 1);
        EXPECT_EQ(channel.Run().back(), kEnd);
        ASSERT_EQ(channel.Frames().size(), 1u);
        EXPECT_TRUE(ShowsTestCard(channel.Frames()[0], {Sim::PixelFormat::Bgr24}, 0));
    }
    EXPECT_GE(boardCount, 6u);
}

TEST(PellianBoards, DriveTheJasksOutputsAndWatchdog)
{
    OpenSystem system{{"jask"}};
    const ApiObject board = OpenSystem::Board();
    board.Set("OutputState:2", "HIGH");
    board.Set("OutputState:5", "HIGH");
    {
        auto& jask = system.Machine().ModelAt<Sim::JaskBoard>(0);
        const Sim::Board::Access access(jask);
        EXPECT_EQ(jask.Chip(3).PinsDrivenHigh() & 0x1F, 0x12u);
    }
    board.Set("ApplicationTimeout_s", 600);
    EXPECT_EQ(board.Int("ApplicationTimeout_s"), 600);
}

} // namespace
