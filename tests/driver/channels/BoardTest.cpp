#include "fixture/DemoMachine.h"

namespace Testing {
namespace {

using ::testing::ElementsAre;
using Boards = DemoMachine;

TEST_F(Boards, TheProbeSkipsMissingDevicesAndReadsEachIdentity)
{
    Open();
    EXPECT_EQ(Int(TQ_CONFIGURATION, "BoardCount"), 2);
    EXPECT_EQ(host_.Requests(IOCTL_TQ_LOAD_FIRMWARE).at(1).device, "/dev/demo3");
    EXPECT_EQ(host_.Requests(IOCTL_TQ_LOAD_FIRMWARE).at(1).input.size(), 8u);
    EXPECT_EQ(host_.Requests(IOCTL_TQ_CREATE_EVENT_LIST).at(0).InputWords(), (Words{0, 0}));
    const std::pair<const char*, const char*> expected[] = {
        {"DriverIndex", "1"},        {"BoardIdentifier", "WENN_000123"}, {"BoardName", "WENN"},
        {"NameBoard", ""},           {"PciPosition", "131077"},          {"PciDeviceId", "1032"},
        {"QPXRevision", "4"},        {"InputPinName:1", "IN1"},          {"InputPinName:2", ""},
        {"CamFileBoardName", "Demo"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Text(TQ_BOARD + 1, name), value) << name;
}

TEST_F(Boards, AProbeWithoutAModelOfItsFamilyIsSkippedAndLogged)
{
    Open();
    const std::filesystem::path log = root_.Path() / "Tessacq.log";
    ASSERT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);
    EXPECT_EQ(Int(TQ_CONFIGURATION, "BoardCount"), 2);
    const std::string written = ReadFile(log);
    EXPECT_THAT(written,
                ::testing::HasSubstr("no boards of the model Missing (family 1) are looked for: there is "
                                     "no Missing.qpx in the current folder or in " +
                                     (root_.Path() / "hard").string() + ": No Board Found (-1)\n"));
    EXPECT_THAT(written,
                ::testing::HasSubstr("no boards of the model DemoBoard (family 78) are looked for: it is "
                                     "a board model of the family 77, where a board model of the family "
                                     "78 is wanted: No Board Found (-1)\n"));
}

TEST_F(Boards, AFailedOpenLeavesTheDriverClosedAndCanBeTriedAgain)
{
    host_.On(IOCTL_TQ_GET_PCI_LOCATION, [](const RecordedRequest& request, std::span<uint8_t>) {
        return request.device == "/dev/demo3" ? -1 : 0;
    });
    EXPECT_EQ(TqOpenDriver(nullptr), TQ_IO_ERROR);
    EXPECT_EQ(host_.LiveObjectCount(), 0u);
    host_.On(IOCTL_TQ_GET_PCI_LOCATION, nullptr);
    Open();
    TqCloseDriver();
    std::filesystem::remove(root_.Path() / "hard/Demo.hfm");
    EXPECT_EQ(TqOpenDriver(nullptr), TQ_FILE_NOT_FOUND);
}

TEST_F(Boards, ANameIsWrittenToTheBoardAndThenSelectsIt)
{
    Open();
    EXPECT_EQ(TqSetParamStr(TQ_BOARD + 1, TQ_NameBoard, "seventeen letters"), TQ_INVALID_VALUE);
    Set(TQ_BOARD + 1, "NameBoard", "Left");
    const RecordedRequest write = host_.Requests(IOCTL_TQ_WRITE_NVMEMORY).at(0);
    EXPECT_EQ(write.InputWords(), Words{13});
    EXPECT_EQ(write.OutputWords(), (Words{0x7466654C, 0, 0, 0}));

    TqHandle channel = 0;
    ASSERT_EQ(TqCreate(TQ_CHANNEL, &channel), TQ_OK);
    EXPECT_EQ(TqSetParamInt(channel, TQ_Connector, TQ_Connector_X), TQ_BAD_PARAMETER);
    Set(channel, "BoardName", "left");
    EXPECT_EQ(Int(channel, "DriverIndex"), 1);
}

TEST_F(Boards, ChannelsAreMadeByRowOrByLongestPrefix)
{
    Open();
    TqHandle channel = 0;
    const std::pair<const char*, TqStatus> cases[] = {
        {"NULL", TQ_NOT_SUPPORTED},   {"DE", TQ_INTERNAL_ERROR},          {"OTHER", TQ_INVALID_HANDLE},
        {"DEMO_Q", TQ_INVALID_VALUE}, {"Unknown", TQ_INSTANCE_NOT_FOUND}, {"demo_y", TQ_OK}};
    for (const auto& [name, status] : cases)
        EXPECT_EQ(TqCreateNm(name, &channel), status) << name;
    EXPECT_EQ(TqSetParamInt(channel, TQ_ChannelState, TQ_ChannelState_ACTIVE), TQ_NO_BOARD_FOUND);

    host_.Refuse(IOCTL_TQ_CREATE_EVENT_LIST);
    EXPECT_EQ(TqSetParamInt(channel, TQ_DriverIndex, 0), TQ_IO_ERROR);
    EXPECT_EQ(Int(TQ_BOARD, "ChannelCount"), 0);
    host_.On(IOCTL_TQ_CREATE_EVENT_LIST, nullptr);
    Set(channel, "DriverIndex", "0");
    EXPECT_EQ(Text(channel, "Connector"), "Y");
    ASSERT_EQ(TqCreate(0x80000001, &channel), TQ_OK);
    EXPECT_EQ(Text(channel, "Connector"), "X");
}

TEST_F(Boards, AChannelWhoseModelCannotBeUsedSaysWhy)
{
    Open();
    const std::filesystem::path log = root_.Path() / "Tessacq.log";
    ASSERT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);
    const std::tuple<const char*, TqStatus, std::string> cases[] = {
        {"DE", TQ_INTERNAL_ERROR,
         "the channel model Missing cannot be loaded: there is no Missing.qpx in the current folder or in " +
             (root_.Path() / "hard").string() + ": Internal Error (-4)\n"},
        {"OTHER", TQ_INVALID_HANDLE,
         "the channel model Demo is a channel model of the family 77, where a channel model of the family 78 "
         "is wanted: Invalid Handle (-11)\n"},
    };
    for (const auto& [name, status, logged] : cases) {
        TqHandle channel = 0;
        EXPECT_EQ(TqCreateNm(name, &channel), status) << name;
        EXPECT_THAT(ReadFile(log), ::testing::HasSubstr(logged)) << name;
    }
}

TEST_F(Boards, TheTopologyChangesOnlyWithoutChannelsAndLimitsTheirConnectors)
{
    Open();
    const TqHandle channel = NewChannel();
    EXPECT_EQ(TqSetParamStr(TQ_BOARD, TQ_BoardTopology, "SINGLE"), TQ_IN_USE);
    EXPECT_EQ(Text(TQ_BOARD, "BoardTopology"), "DUAL");
    Set(TQ_BOARD, "BoardTopology", "DUAL");
    EXPECT_EQ(TqDelete(channel), TQ_OK);
    Set(TQ_BOARD, "BoardTopology", "SINGLE");
    EXPECT_EQ(TqSetParamStr(NewChannel(), TQ_Connector, "Y"), TQ_BAD_PARAMETER);
}

TEST_F(Boards, LinesAreReadDrivenAndSignalled)
{
    Open();
    for (const auto& [bits, state] : {std::pair{0xF3u, "HIGH"}, {0xF0u, "LOW"}, {0x1u, "DISCONNECTED"}}) {
        host_.Answer(IOCTL_TQ_READ_REGISTER, {bits});
        EXPECT_EQ(Text(TQ_BOARD, "InputState:1"), state);
    }
    Set(TQ_BOARD, "OutputState:1", "HIGH");
    EXPECT_THAT(TakeCodes(), ElementsAre(Words{0xB0, 1}));

    EXPECT_EQ(TqSetParamStr(TQ_BOARD + 1, TQ_SignalEnable + 2, "ON"), TQ_BAD_PARAMETER);
    Enable(TQ_BOARD + 1, {1});
    EXPECT_EQ(host_.Requests(IOCTL_TQ_ADD_BOARD_EVENT).at(1).InputWords(), (Words{1, 1, 0x100, 3, 2}));
    host_.PostEvent(1, {Protocol::kEventIoLine, 1, 2});
    const TqCallbackInfo info = Await(TQ_BOARD + 1, 1);
    EXPECT_EQ(info.Instance, TQ_BOARD + 1);
    EXPECT_EQ(info.SignalInfo, 2u);
    Set(TQ_BOARD + 1, "SignalEnable:1", "OFF");
    EXPECT_EQ(host_.Requests(IOCTL_TQ_REMOVE_BOARD_EVENT).size(), 2u);
}

TEST_F(Boards, AMaintenanceOpenStartsNoSignalThreads)
{
    ASSERT_EQ(TqOpenDriverMaintenance(nullptr), TQ_OK);
    EXPECT_TRUE(host_.Requests(IOCTL_TQ_CREATE_EVENT_LIST).empty());
    Protocol::PciLocation location{};
    EXPECT_EQ(TqDoDeviceIo(TQ_BOARD, IOCTL_TQ_GET_PCI_LOCATION, nullptr, 0, &location, sizeof location),
              TQ_OK);
    EXPECT_EQ(location.slot, 5u);
}

} // namespace
} // namespace Testing
