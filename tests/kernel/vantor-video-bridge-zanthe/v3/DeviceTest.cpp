#include "V3Rig.h"

namespace {

using testing::HasSubstr;

TEST(V3Device, ListsTwoPrellBoardsInProc)
{
    Testing::SimulatedMachine machine({"prell", "prell"});
    EXPECT_EQ(machine.ReadProc("prell"),
              "Zendrel VANTOR Prell driver version 4.6.0.17\n\nFound 2 KorvCards: \n"
              " #00 Type: VANTOR Prell\n #01 Type: VANTOR Prell\n");
}

TEST(V3Device, RefusesABoardThatCannotMasterTheBus)
{
    Testing::SimulatedMachine machine;
    machine.Plug("orvane").Faults().noBusMastering = true;
    EXPECT_THAT(machine.Boot(), ElementsAre(-1));
    EXPECT_THAT(machine.KernelLog(),
                HasSubstr("ORVANE.SYS: PCI Configuration error: device cannot act as a bus"));
}

TEST(V3Device, AnswersOnlyTheFunctionsOfItsTables)
{
    V3Rig rig("prell");
    constexpr uint32_t kMissing[] = {0xC19, 0xC1A, 0x821, 0x808, 0x80D, 0xC07};
    for (const uint32_t function : kMissing)
        EXPECT_EQ(rig.client.Request(TQ_IOCTL_CODE(function, TQ_METHOD_DIRECT)), -22) << std::hex << function;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_EEPROM_BLOCK, uint32_t{0}, Bytes(4)), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_REGISTER, uint32_t{0x01000000}, uint32_t{0}), -1);
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_GET_BOARD_STATUS), kBoardReady);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_GET_BOARD_STATUS, {}, uint16_t{0}), -22);
}

TEST(V3Device, WritesFourIdentityWordsAndLeavesTheFifth)
{
    for (const char* board : {"prell", "corrin", "orvane"}) {
        V3Rig rig(board);
        uint32_t ids[5] = {0, 0, 0, 0, 0xABCD};
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_GET_PCI_IDS, {}, Testing::Buffer(ids, 16)), -1) << board;
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_GET_PCI_IDS, {}, Testing::Buffer(ids, sizeof ids)), 0) << board;
        EXPECT_EQ(ids[0], kVendorId) << board;
        EXPECT_EQ(ids[2], kVendorId) << board;
        EXPECT_NE(ids[1], 0u) << board;
        EXPECT_EQ(ids[4], 0xABCDu) << board << ": the fifth word stays as it was";
    }
}

TEST(V3Device, CreatesAnEventListOnlyFromTheWholeRecord)
{
    V3Rig rig("prell");
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_EVENT_LIST, uint32_t{0}, uint32_t{0}), -1);
    rig.machine.Faults().allocationsUntilFailure = 1;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_EVENT_LIST, CreateEventListRequest{}, uint32_t{0}), -1);
    EXPECT_EQ(rig.machine.Faults().allocationsUntilFailure.exchange(0), 0);
    uint32_t index = 0;
    rig.client.Require(IOCTL_TQ_CREATE_EVENT_LIST, CreateEventListRequest{}, index);
}

TEST(V3Device, ReadsTheNvMemoryWithinItsBounds)
{
    V3Rig rig("prell");
    Bytes tail(16);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_NVMEMORY, uint32_t{500}, tail), -1);
    rig.client.Require(IOCTL_TQ_READ_NVMEMORY, uint32_t{496}, tail);
    Bytes serial(4);
    rig.client.Require(IOCTL_TQ_READ_NVMEMORY, uint32_t{256}, serial);
    EXPECT_NE(serial, Bytes(4, 0));
}

TEST(V3Device, ReachesItsWindowsWordByWord)
{
    V3Rig rig("prell");
    // A write goes to the one address, word after word.
    rig.client.Require(IOCTL_TQ_WRITE_BOARD_MEMORY, uint32_t{0x17000}, Words{0x11, 0x22});
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_READ_BOARD_MEMORY, uint32_t{0x17000}), 0x22u);
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_READ_REGISTER, uint32_t{0x17000}), 0x22u);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_REGISTER, uint32_t{0x80000}, uint32_t{0}), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_BOARD_MEMORY, uint32_t{0x3FFFC}, Words(2)), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_BOARD_MEMORY, uint32_t{0x40040000}, Words(1)), -1);
}

TEST(V3Device, SendsBoardCommandsAndAnswersThem)
{
    V3Rig rig("corrin");
    // The simulated board answers the low half of a word's upper three bytes.
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_READ_REGISTER, uint32_t{0xF1001234}), 0x1234u);
    rig.client.Require(IOCTL_TQ_WRITE_REGISTER_LIST, {}, Words{kBoardCommandList, 0x11, 0x22});
}

TEST(V3Device, RefusesCommandsAndCodeThatTheBoardNeverTakes)
{
    V3Rig rig("corrin");
    const Words code{kCodeWriterIds[0], 0x09000000, 3};
    rig.Board()->Faults().stuckReadyBit = true;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_REGISTER, uint32_t{0xF1001234}, uint32_t{0}), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_REGISTER_LIST, {}, code), -1);
    rig.Board()->Faults().stuckReadyBit = false;
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_READ_REGISTER, uint32_t{0xF1001234}), 0x1234u);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_REGISTER_LIST, {}, code), 0);
}

TEST(V3Device, HandsCodeOnlyToTheWritersItHas)
{
    V3Rig prell("prell");
    EXPECT_EQ(prell.client.Request(IOCTL_TQ_WRITE_REGISTER_LIST, {}, Words{kCodeWriterIds[1], 0, 0}), -1);
    EXPECT_EQ(prell.client.Request(IOCTL_TQ_WRITE_REGISTER_LIST, {}, Words{kCodeWriterIds[0]}), -1);
    EXPECT_EQ(prell.client.Request(IOCTL_TQ_WRITE_REGISTER_LIST, {}, Words{kCodeWriterIds[0], 0x09000000, 3}),
              0);
}

TEST(V3Device, LoadsTheFirmwareOnceWhileAFileIsOpen)
{
    V3Rig rig("orvane");
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 1u);
    rig.client.Require(IOCTL_TQ_LOAD_FIRMWARE, Testing::ReadFirmware("Orvane.hfm"));
    rig.client.Require(IOCTL_TQ_CONFIGURE_FPGA, uint32_t{0});
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 1u);
    rig.client.Close();

    Testing::DeviceClient again(rig.machine, "/dev/orvane0");
    again.Require(IOCTL_TQ_LOAD_FIRMWARE, Testing::ReadFirmware("Orvane.hfm"));
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 2u);
}

TEST(V3Device, RefusesFirmwareForAnotherBoard)
{
    Testing::SimulatedMachine machine({"prell"});
    Testing::DeviceClient client(machine, "/dev/prell0");
    EXPECT_EQ(client.Request(IOCTL_TQ_LOAD_FIRMWARE, Testing::ReadFirmware("Corrin.hfm")), -1);
    EXPECT_EQ(client.Request(IOCTL_TQ_LOAD_FIRMWARE, Bytes{}), -1);
    client.Require(IOCTL_TQ_LOAD_FIRMWARE, Testing::ReadFirmware("Prell.hfm"));
}

TEST(V3Device, DetachesADeletedEventListFromItsChannel)
{
    V3Rig rig;
    rig.Configure(0, 3, 64, 8);
    rig.AddSurfaces(2, 64, 8);
    ASSERT_EQ(rig.Start(0), 0);
    rig.client.Require(IOCTL_TQ_DELETE_EVENT_LIST, rig.list);
    const uint32_t other = rig.client.CreateEventList();
    EXPECT_EQ(other, rig.list) << "the index is used again";
    rig.Go(0);
    rig.machine.GetClock().Advance(200ms);
    EXPECT_EQ(rig.Board()->FramesDelivered(0), 3u);
    EXPECT_TRUE(rig.client.PendingEvents(other).empty()) << "the new list hears nothing of the old channel";
}

} // namespace
