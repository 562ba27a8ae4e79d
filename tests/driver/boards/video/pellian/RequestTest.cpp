// The requests that the Pellian boards and channels send through the filter device, word for word.
#include "protocol/FilterRequests.h"
#include "sim/MachineRoot.h"
#include "support/BuildPaths.h"
#include "support/Wait.h"
#include "support/driver/RecordingHost.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <cstring>

using namespace Testing;
using namespace Protocol::Filter;
using testing::_;
using testing::ElementsAre;
using enum Protocol::KernelSignal;

namespace {

constexpr uint32_t kAny = kUnused;

/// The NV memory of a card: serial number 4711, the name "CAM ONE", evolution 0x410102.
std::vector<uint32_t> NvWords()
{
    std::vector<uint32_t> words(kNvSizeBytes / 4);
    words[kNvSerialNumber / 4] = 4711;
    std::memcpy(&words[kNvName / 4], "CAM ONE", 7);
    words[kNvEvolution / 4] = 0x410102;
    return words;
}

/// Keeps the bytes that each NV write carries, which live only as long as the request.
std::shared_ptr<std::vector<std::vector<uint8_t>>> RecordNvWrites(RecordingHost& host)
{
    auto written = std::make_shared<std::vector<std::vector<uint8_t>>>();
    host.On(IOCTL_TQ_WRITE_NVMEMORY, [written](const RecordedRequest& request, std::span<uint8_t>) {
        NvWriteDescriptor descriptor{};
        std::memcpy(&descriptor, request.output.data(), sizeof descriptor);
        const auto* data = reinterpret_cast<const uint8_t*>(descriptor.dataAddress);
        written->emplace_back(data, data + descriptor.lengthBytes);
        return std::optional<int>(0);
    });
    return written;
}

class PellianRequests : public testing::Test {
protected:
    void Open(std::vector<uint32_t> types = {uint32_t(CardType::Quelt2)}, uint32_t moduleMask = 0)
    {
        Sim::PrepareRoot(root.Path());
        host.Answer(IOCTL_TQ_FILTER_GET_BOARD_COUNT, {uint32_t(types.size())});
        host.Answer(IOCTL_TQ_FILTER_GET_BOARD_TYPES, types);
        host.On(IOCTL_TQ_FILTER_GET_CARD_INFO,
                [moduleMask](const RecordedRequest& request, std::span<uint8_t> output) {
                    CardInfo info{0x40, 3, {}, 4, moduleMask};
                    std::memcpy(info.name, "SIXTEEN CHAR NAM", sizeof info.name);
                    info.cardOrPciDevice = request.InputWords().at(0) == 0 ? 0x40 : 0x48;
                    std::memcpy(output.data(), &info, sizeof info);
                    return std::optional<int>(0);
                });
        host.Answer(IOCTL_TQ_READ_NVMEMORY, NvWords());
        status = TqOpenDriver(nullptr);
    }
    ~PellianRequests() override
    {
        if (status == TQ_OK)
            TqCloseDriver();
    }

    static int32_t BoardCount()
    {
        int32_t count = -1;
        TqGetParamInt(TQ_CONFIGURATION, TQ_BoardCount, &count);
        return count;
    }

    PrivateRoot root;
    RecordingHost host{{"/dev/unitqfilter0"}};
    TqStatus status = TQ_INTERNAL_ERROR;
};

TEST_F(PellianRequests, MakeABoardForEachCardThatIsOffered)
{
    const struct {
        std::vector<uint32_t> types;
        TqStatus status;
        std::vector<int32_t> boardTypes;
    } cases[] = {
        {{}, TQ_OK, {}},
        {{4, 8192, 1}, TQ_OK, {TQ_BoardType_PELLIAN_QUELT2, TQ_BoardType_PELLIAN}},
        {{1, 2}, TQ_NO_MORE_RESOURCES, {}},
        {std::vector<uint32_t>(17, 4), TQ_NO_MORE_RESOURCES, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types.size());
        host.ForgetRequests();
        Open(c.types);
        EXPECT_EQ(status, c.status);
        if (status != TQ_OK)
            continue;
        ASSERT_EQ(BoardCount(), int32_t(c.boardTypes.size()));
        for (size_t i = 0; i < c.boardTypes.size(); ++i)
            EXPECT_EQ(OpenSystem::Board(uint32_t(i)).Int("BoardType"), c.boardTypes[i]);
        EXPECT_EQ(host.Requests(IOCTL_TQ_FILTER_GET_BOARD_TYPES).size(), c.types.empty() ? 0u : 1u);
        if (c.boardTypes.size() == 2) {
            // The Oldane is the third card, in the second slot.
            EXPECT_EQ(OpenSystem::Board(1).Int("BoardIndex"), 2);
            EXPECT_THAT(host.Requests(IOCTL_TQ_FILTER_GET_CARD_INFO).at(1).InputWords(),
                        ElementsAre(2, 0, 0, 0, 0, 0, 0, 0));
        }
        TqCloseDriver();
        status = TQ_INTERNAL_ERROR;
    }
}

TEST_F(PellianRequests, SkipACardWhoseModelIsForAnotherTypeAndSayWhy)
{
    const auto why = [](int card) {
        return "the filter's card " + std::to_string(card) +
               " (card type 4) gets no board: its model PellianQuelt2Board is a board model of the family "
               "15, "
               "where a board model of the family 14 is wanted: Parameter database error (-8)\n";
    };
    // Models in the current folder come first.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(BuildDirectory() / "tests/flawed-pellian-models");
    Open({uint32_t(CardType::Quelt2), uint32_t(CardType::Oldane)});
    EXPECT_EQ(status, TQ_OK);
    EXPECT_EQ(BoardCount(), 1);
    EXPECT_EQ(OpenSystem::Board().Int("BoardType"), TQ_BoardType_PELLIAN);
    const std::filesystem::path log = root.Path() / "Tessacq.log";
    EXPECT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);
    EXPECT_THAT(ReadFile(log), testing::HasSubstr(why(0)));
    if (status == TQ_OK)
        TqCloseDriver();

    Open({uint32_t(CardType::Oldane), uint32_t(CardType::Quelt2)});
    EXPECT_EQ(status, TQ_DATABASE_ERROR) << "the result of the last card";
    std::filesystem::current_path(previous);
    EXPECT_THAT(ReadFile(root.Path() / "opt/tessacq/bin/Tessacq.log"), testing::HasSubstr(why(1)));
}

TEST_F(PellianRequests, SayWhichCardHasNoModel)
{
    Sim::PrepareRoot(root.Path());
    root.WriteConfiguration("[PARAMETERS]\nHARD=" + (root.Path() / "etc").string() +
                            "\nINSTALLDIR=" + (root.Path() / "opt/tessacq").string() + "\n");
    Open();
    EXPECT_EQ(status, TQ_INTERNAL_ERROR);
    EXPECT_THAT(
        ReadFile(root.Path() / "opt/tessacq/bin/Tessacq.log"),
        testing::HasSubstr("the filter's card 0 (card type 4) has no model PellianQuelt2Board: there is no "
                           "PellianQuelt2Board.qpx in the current folder or in " +
                           (root.Path() / "etc").string() + ": Internal Error (-4)\n"));
}

TEST_F(PellianRequests, ShowTheIdentityOfTheCard)
{
    Open();
    ASSERT_EQ(status, TQ_OK);
    const ApiObject board = OpenSystem::Board();
    EXPECT_EQ(board.Int("SerialNumber"), 4711);
    EXPECT_EQ(board.Text("NameBoard"), "CAM ONE");
    EXPECT_EQ(board.Text("EvolutionNumber"), "A12");
    EXPECT_EQ(board.Text("BoardIdentifier"), "PELLIAN_QUELT2_004711");
    EXPECT_EQ(board.Int("PciPosition"), 3 << 16 | 0x40);
    EXPECT_EQ(board.Int("ConnectorCount"), 4);
    EXPECT_THAT(host.Requests(IOCTL_TQ_READ_NVMEMORY).at(0).InputWords(), ElementsAre(kAny, 0, kAny, kAny));

    RecordingChannel channel(0, "VID1", "PAL.cam");
    EXPECT_EQ(channel.Text("BoardIdentifier"), "PELLIAN_QUELT2_004711");
    EXPECT_EQ(channel.Int("BoardIndex"), 0);
}

TEST_F(PellianRequests, ReadTheNvMemoryOnceForAllUsersOfTheCard)
{
    Open();
    ASSERT_EQ(status, TQ_OK);
    ASSERT_EQ(host.Requests(IOCTL_TQ_READ_NVMEMORY).size(), 1u);
    // The self-test makes boards of its own on the same cards.
    uint32_t arguments[3] = {};
    EXPECT_EQ(TqManagerSelfTest(0, arguments, 0, TQ_SELF_TEST_CHECK_BUS), TQ_NO_BOARD_FOUND);
    EXPECT_EQ(host.Requests(IOCTL_TQ_READ_NVMEMORY).size(), 1u);
    EXPECT_EQ(host.Requests(IOCTL_TQ_FILTER_GET_BOARD_COUNT).size(), 2u);
}

TEST_F(PellianRequests, PassTheApplicationTimeoutToTheFilter)
{
    Open();
    ASSERT_EQ(status, TQ_OK);
    ASSERT_EQ(TqSetParamInt(TQ_CONFIGURATION, TQ_ApplicationTimeout_s, 30), TQ_OK);
    const auto requests = host.Requests(IOCTL_TQ_FILTER_SET_APPLICATION_TIMEOUT);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_THAT(requests[0].InputWords(), ElementsAre(30));
}

TEST_F(PellianRequests, WriteTheMaintenanceWordsWithTheirFunction)
{
    Open({uint32_t(CardType::Jask)});
    ASSERT_EQ(status, TQ_OK);
    const auto written = RecordNvWrites(host);
    uint32_t arguments[] = {7, 0x1234, 0x5678};
    ASSERT_EQ(TqManagerSelfTest(0, arguments, 0, TQ_SELF_TEST_WRITE_NV_WORD_PAIR), TQ_OK);
    ASSERT_EQ(TqManagerSelfTest(0, arguments, 0, TQ_SELF_TEST_WRITE_NV_WORD), TQ_OK);
    const auto writes = host.Requests(IOCTL_TQ_WRITE_NVMEMORY);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_THAT(writes[0].InputWords(), ElementsAre(kAny, 0, 7, kAny));
    EXPECT_EQ(writes[0].OutputWords().at(2), kNvMaintenancePair);
    EXPECT_THAT(written->at(0), ElementsAre(0x12, 0x34, 0x56, 0x78));
    EXPECT_EQ(writes[1].OutputWords().at(2), kNvMaintenanceWord);
    EXPECT_THAT(written->at(1), ElementsAre(0x34, 0x12, 0, 0));
}

TEST_F(PellianRequests, ReadTheQuelt3IsInputsWhereModule12PutsThem)
{
    Open({uint32_t(CardType::Quelt3I)}, kWideSwitchModule | 0x3);
    ASSERT_EQ(status, TQ_OK);
    const ApiObject board = OpenSystem::Board();
    EXPECT_EQ(board.Int("Module_12_Present"), 1);
    EXPECT_EQ(board.Int("MIO_0_Present"), 1);
    EXPECT_EQ(board.Int("MIO_1_Present"), 1);
    EXPECT_EQ(board.Int("MIO_2_Present"), 0);
    host.ForgetRequests();
    board.Text("InputState:1");
    const auto reads = host.Requests(IOCTL_TQ_READ_REGISTER);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_THAT(reads[0].InputWords(), ElementsAre(kAny, 0, 0, kAny, 0x0F000024));
}

TEST_F(PellianRequests, ArmTheJasksTriggerInputsForTheStartAndTheEndOfASequence)
{
    Open({uint32_t(CardType::Jask)});
    ASSERT_EQ(status, TQ_OK);
    RecordingChannel channel(0, "VID1", "PAL.cam");
    channel.Set("AcqTimeout_ms", 5);
    channel.Set("TrigLine", 2);
    channel.Set("TrigFilter", "STRONG");
    channel.Set("TrigCtl", 3);
    channel.Set("EndTrigMode", "HARD");
    channel.Set("EndTrigLine", 3);
    channel.Set("EndTrigEdge", "FALLING");
    channel.Set("EndTrigFilter", "MEDIUM");
    channel.Set("EndTrigCtl", 2);
    host.ForgetRequests();
    channel.Set("SeqTrigMode", "HARD");
    channel.Set("SeqLength_Fr", 1);
    ASSERT_EQ(channel.Activate(), TQ_OK);

    // The board tells an input that ends sequences by its style, four above that of a starting one.
    const ApiObject board = OpenSystem::Board();
    EXPECT_EQ(board.Text("InputConfig:2"), "SOFT");
    EXPECT_EQ(board.Int("InputStyle:2"), 3);
    EXPECT_EQ(board.Int("InputFilter:2"), 7);
    EXPECT_EQ(board.Text("InputConfig:3"), "SOFT");
    EXPECT_EQ(board.Int("InputStyle:3"), 6);
    EXPECT_EQ(board.Int("InputFilter:3"), 6);
    const std::vector<uint32_t> triggers = host.Requests(IOCTL_TQ_SCHEDULE_ACQUISITION).at(0).InputWords();
    EXPECT_THAT(std::vector(triggers.begin() + 14, triggers.begin() + 23),
                ElementsAre(2, 1, 2, 0x0F021060, 0x38, uint32_t(EdgeMode::Rising), 0x0F021060, 0x700,
                            uint32_t(EdgeMode::Falling)));
    EXPECT_EQ(channel.Int("ActivityLength"), 1);
}

TEST_F(PellianRequests, WriteTheNvMemoryOnlyWhereItChangesAndRetryARefusedWrite)
{
    Open();
    ASSERT_EQ(status, TQ_OK);
    const ApiObject board = OpenSystem::Board();
    host.ForgetRequests();
    board.Set("NameBoard", "CAM ONE");
    EXPECT_TRUE(host.Requests(IOCTL_TQ_WRITE_NVMEMORY).empty());

    host.Refuse(IOCTL_TQ_WRITE_NVMEMORY);
    EXPECT_EQ(board.TrySet("NameBoard", "CAM TWO"), TQ_IO_ERROR);
    const auto written = RecordNvWrites(host);
    board.Set("NameBoard", "CAM TWO");
    const auto writes = host.Requests(IOCTL_TQ_WRITE_NVMEMORY);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_THAT(writes[1].InputWords(), ElementsAre(kAny, 0, kAny, kAny));
    EXPECT_EQ(writes[1].OutputWords().at(2), kNvName);
    ASSERT_EQ(written->size(), 1u);
    EXPECT_EQ(std::string(written->at(0).begin(), written->at(0).begin() + 7), "CAM TWO");
    EXPECT_EQ(board.Text("NameBoard"), "CAM TWO");
}

TEST_F(PellianRequests, ScheduleTheSlotsOfTheSurfacesAndDeleteTheTransfersThatTheCoreAnswered)
{
    Open();
    ASSERT_EQ(status, TQ_OK);
    RecordingChannel channel(0, "VID3", "PAL.cam");
    channel.Set("AcqTimeout_ms", 5);
    channel.Set("SurfaceCount", 2);
    channel.Set("SeqLength_Fr", 3);
    host.ForgetRequests();
    // The core numbers the transfers of a channel in its own way, apart from the surfaces' slots.
    auto transferCount = std::make_shared<uint32_t>(0);
    host.On(IOCTL_TQ_CREATE_TRANSFER, [transferCount](const RecordedRequest&, std::span<uint8_t> output) {
        const uint32_t transfer = 40 + (*transferCount)++;
        std::memcpy(output.data(), &transfer, sizeof transfer);
        return std::optional<int>(0);
    });
    ASSERT_EQ(channel.Activate(), TQ_OK);

    const uint32_t id = uint32_t(channel.Int("ChannelIndex"));
    const auto transfers = host.Requests(IOCTL_TQ_CREATE_TRANSFER);
    ASSERT_EQ(transfers.size(), 2u);
    const std::vector<uint32_t> transfer = transfers[1].InputWords();
    ASSERT_EQ(transfer.size(), 48u);
    EXPECT_THAT(std::vector(transfer.begin(), transfer.begin() + 4), ElementsAre(id, 0, 0, 2));
    EXPECT_EQ(transfer[11], 768u);
    EXPECT_EQ(transfer[16], 576u);
    EXPECT_EQ(transfer[18], 768u * 3);
    EXPECT_EQ(transfer[21], 3u);
    EXPECT_EQ(transfer[26], uint32_t(GrabMode::Frame));
    EXPECT_EQ(transfer[27], 1u);

    const auto schedules = host.Requests(IOCTL_TQ_SCHEDULE_ACQUISITION);
    ASSERT_EQ(schedules.size(), 2u);
    const std::vector<uint32_t> triggers = schedules[0].InputWords();
    ASSERT_EQ(triggers.size(), 26u);
    EXPECT_THAT(std::vector(triggers.begin() + 4, triggers.begin() + 6), ElementsAre(8, id));
    EXPECT_THAT(std::vector(triggers.begin() + 14, triggers.begin() + 17), ElementsAre(1, 1, 1));
    EXPECT_THAT(std::vector(triggers.begin() + 17, triggers.begin() + 23), ElementsAre(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(triggers[23], 40004u);
    // The surfaces have the board's first two slots.
    EXPECT_EQ(transfers[0].InputWords().at(24), 0u);
    EXPECT_EQ(transfers[1].InputWords().at(24), 1u);
    EXPECT_THAT(schedules[1].InputWords(), ElementsAre(id, 0, 0, 2, 0, id, _, 0, 0xFFFF, 8, 0x32, 5, 3, 1, _,
                                                       _, _, _, _, _, _, _, _, _, 2, 0, 1));

    host.ForgetRequests();
    channel.Set("ChannelState", "IDLE");
    // This host never ends the activity, so the first stop times out and a second one follows, which
    // the core obeys at once.
    const auto stops = host.Requests(IOCTL_TQ_SCHEDULE_ACQUISITION);
    ASSERT_EQ(stops.size(), 2u);
    const std::vector<uint32_t> stop = stops[0].InputWords();
    ASSERT_EQ(stop.size(), 26u);
    EXPECT_THAT(
        std::vector(stop.begin(), stop.begin() + 13),
        ElementsAre(id, 0, 0, 2, uint32_t(ScheduleOperation::SetFrameCount), id, _, 0, 0, 8, 0x32, 0, 0));
    const std::vector<uint32_t> secondStop = stops[1].InputWords();
    ASSERT_EQ(secondStop.size(), 26u);
    EXPECT_THAT(std::vector(secondStop.begin(), secondStop.begin() + 6),
                ElementsAre(id, 0, 0, 2, uint32_t(ScheduleOperation::Stop), id));
    EXPECT_EQ(channel.Text("ChannelState"), "IDLE");

    host.ForgetRequests();
    channel.Set("SurfaceCount", 1);
    channel.Set("ChannelState", "READY");
    const auto deletions = host.Requests(IOCTL_TQ_DELETE_CHANNEL_ENTRY);
    ASSERT_EQ(deletions.size(), 2u);
    EXPECT_THAT(deletions[0].InputWords(), ElementsAre(id, 0, 0, 2, 40));
    EXPECT_THAT(deletions[1].InputWords(), ElementsAre(id, 0, 0, 2, 41));
}

TEST_F(PellianRequests, SendTheChipsCodesNumberedFromOneAndTheTimingCode)
{
    Open();
    ASSERT_EQ(status, TQ_OK);
    RecordingChannel channel(0, "VID2", "NTSC.cam");
    channel.Set("AcqTimeout_ms", 5);
    host.ForgetRequests();
    ASSERT_EQ(channel.Activate(), TQ_OK);
    const uint32_t id = uint32_t(channel.Int("ChannelIndex"));
    std::vector<uint32_t> numbers;
    for (const RecordedRequest& list : host.Requests(IOCTL_TQ_FILTER_WRITE_REGISTER_LIST)) {
        const std::vector<uint32_t> words = list.InputWords();
        if (words.at(0) == (2u << kListTargetShift | id)) {
            EXPECT_THAT(words, ElementsAre(_, 0, 0, 1, _, kTimingCodeMagic, 5, 20, 16683));
            continue;
        }
        EXPECT_THAT(std::vector(words.begin(), words.begin() + 4), ElementsAre(id, 0, 0, 1));
        EXPECT_EQ(words.size() % 2, 1u);
        numbers.push_back(words.at(4));
    }
    EXPECT_THAT(numbers, ElementsAre(1, 2, 3));
}

TEST_F(PellianRequests, StopIdlesTheChannelWhenTheCoreRefusesIt)
{
    Open();
    ASSERT_EQ(status, TQ_OK);
    RecordingChannel channel(0, "VID1", "PAL.cam");
    host.Refuse(IOCTL_TQ_SCHEDULE_ACQUISITION);
    EXPECT_EQ(channel.Activate(), TQ_IO_ERROR);
    EXPECT_EQ(channel.Text("ChannelState"), "IDLE");
    host.On(IOCTL_TQ_SCHEDULE_ACQUISITION, nullptr);

    channel.Set("SeqLength_Fr", -1);
    channel.Set("AcqTimeout_ms", 5);
    ASSERT_EQ(channel.Activate(), TQ_OK);
    host.Refuse(IOCTL_TQ_SCHEDULE_ACQUISITION);
    channel.Set("ChannelState", "IDLE");
    EXPECT_TRUE(channel.WaitFor(TQ_SIG_END_CHANNEL_ACTIVITY));
    EXPECT_EQ(channel.Text("ChannelState"), "IDLE");

    host.On(IOCTL_TQ_SCHEDULE_ACQUISITION, nullptr);
    host.ForgetRequests();
    EXPECT_EQ(channel.Activate(), TQ_OK);
    EXPECT_EQ(host.Requests(IOCTL_TQ_SCHEDULE_ACQUISITION).size(), 2u) << "triggers and a start";
}

TEST_F(PellianRequests, RefuseAConnectorOfAnotherBoardAndKeepTheOldOne)
{
    Open();
    ASSERT_EQ(status, TQ_OK);
    RecordingChannel channel(0, "VID4", "PAL.cam");
    EXPECT_NE(channel.TrySet("Connector", "VID5"), TQ_OK);
    EXPECT_EQ(channel.Text("Connector"), "VID4");
    host.Refuse(IOCTL_TQ_FILTER_SETUP_CHANNEL);
    EXPECT_EQ(channel.TrySet("Connector", "VID1"), TQ_IO_ERROR);
    EXPECT_EQ(channel.Text("Connector"), "VID4");
    EXPECT_EQ(channel.Int("ConnectorIndex"), 3);
}

TEST_F(PellianRequests, ForceATriggerOnlyWhileAcquiring)
{
    Open();
    ASSERT_EQ(status, TQ_OK);
    RecordingChannel channel(0, "VID1", "PAL.cam");
    channel.Set("AcqTimeout_ms", 5);
    host.ForgetRequests();
    EXPECT_EQ(channel.TrySet("ForceTrig", 2), TQ_INVALID_VALUE);
    EXPECT_EQ(channel.TrySet("ForceTrig", 1), TQ_OK);
    EXPECT_TRUE(host.Requests(IOCTL_TQ_FILTER_UPDATE_CHANNEL).empty());
    channel.Set("SeqLength_Fr", -1);
    ASSERT_EQ(channel.Activate(), TQ_OK);
    EXPECT_EQ(channel.TrySet("ForceTrig", 1), TQ_OK);
    EXPECT_EQ(host.Requests(IOCTL_TQ_FILTER_UPDATE_CHANNEL).size(), 1u);
}

TEST_F(PellianRequests, HandOutNoSurfaceThatTheCoreReportsAfterTheEndOfTheActivity)
{
    Open();
    ASSERT_EQ(status, TQ_OK);
    RecordingChannel channel(0, "VID1", "PAL.cam");
    channel.Set("AcqTimeout_ms", 5);
    channel.Set("SurfaceCount", 2);
    channel.Set("SeqLength_Fr", -1);
    ASSERT_EQ(channel.Activate(), TQ_OK);
    const std::vector<uint32_t> start = host.Requests(IOCTL_TQ_SCHEDULE_ACQUISITION).back().InputWords();
    host.SetCluster({start.begin() + 25, start.begin() + 25 + start.at(24)});

    host.PostToAllLists({kEventEndOfActivity, 0, 0});
    ASSERT_TRUE(channel.WaitFor(TQ_SIG_END_CHANNEL_ACTIVITY));
    EXPECT_EQ(channel.Text("ChannelState"), "IDLE");
    const int32_t overruns = channel.Int("OverrunCount");
    host.PostToAllLists({kEventSurfaceFilled, static_cast<uint32_t>(host.FillSurface()), 0});
    // Overruns are counted in any state, so this one shows that the surface before it was read.
    host.PostToAllLists({kEventOverrun, 0, 0});
    ASSERT_TRUE(WaitUntil([&] { return channel.Int("OverrunCount") == overruns + 1; }));
    EXPECT_EQ(channel.Count(TQ_SIG_SURFACE_PROCESSING), 0u);
}

TEST_F(PellianRequests, CountOverrunsAndEndTheSequenceWithTheFrameUnderWay)
{
    Open();
    ASSERT_EQ(status, TQ_OK);
    RecordingChannel channel(0, "VID1", "PAL.cam");
    channel.Set("AcqTimeout_ms", 5);
    channel.Set("SurfaceCount", 2);
    channel.Set("GrabCount", 5);
    ASSERT_EQ(channel.Activate(), TQ_OK);
    // The kinds of kernel event that a Pellian channel reads.
    const int32_t overruns = channel.Int("OverrunCount");
    host.PostToAllLists({kEventOverrun, 0, 0});
    host.PostToAllLists({kEventOverrun, 0, 0});
    EXPECT_TRUE(WaitUntil([&] { return channel.Int("OverrunCount") == overruns + 2; }));

    // The start names the kernel slots of the surfaces, which the host fills.
    const std::vector<uint32_t> start = host.Requests(IOCTL_TQ_SCHEDULE_ACQUISITION).back().InputWords();
    ASSERT_EQ(start.at(4), 0u);
    host.SetCluster({start.begin() + 25, start.begin() + 25 + start.at(24)});
    host.PostToAllLists({kEventSurfaceFilled, static_cast<uint32_t>(host.FillSurface()), 0});
    ASSERT_TRUE(WaitUntil([&] { return channel.Count(TQ_SIG_SURFACE_PROCESSING) == 1; }));
    EXPECT_EQ(channel.Int("RemainingGrab"), 4);
    // The frame under way is the last: the surface it fills ends the count.
    host.PostToAllLists({kEventLastFrame, 0, 0});
    host.PostToAllLists({kEventSurfaceFilled, static_cast<uint32_t>(host.FillSurface()), 0});
    ASSERT_TRUE(WaitUntil([&] { return channel.Count(TQ_SIG_SURFACE_PROCESSING) == 2; }));
    EXPECT_EQ(channel.Int("RemainingGrab"), 0);
}

} // namespace
