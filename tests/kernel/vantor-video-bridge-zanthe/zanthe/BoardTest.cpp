#include "ZantheRig.h"

#include "sim/boards/BoardTable.h"

namespace {

using testing::HasSubstr;
using testing::Not;

TEST(ZantheBoard, ShowsItselfInProc)
{
    Testing::SimulatedMachine machine({"wenn"});
    EXPECT_EQ(machine.ReadProc("wenn"),
              "Zendrel VANTOR Wenn Version 4.6.0.17\n\nFound 1 KorvCard: \n #00 Type: VANTOR Wenn\n");
}

TEST(ZantheBoard, SaysThatItHasNoSerialPorts)
{
    Testing::SimulatedMachine machine({"ebon"});
    EXPECT_EQ(machine.Core("ebon").Open(3).status, -22);
    EXPECT_THAT(machine.KernelLog(), Not(HasSubstr("COM PORT")));
    EXPECT_EQ(machine.Core("ebon").Open(200).status, -22);
    EXPECT_THAT(machine.KernelLog(), HasSubstr("VANTOR COM PORT: NOT IMPLEMENTED\n"));
}

TEST(ZantheBoard, TellsTheSecondModelOfTheEbonByItsIds)
{
    Testing::SimulatedMachine machine;
    machine.Plug("ebon");
    machine.Plug(Sim::BoardType{"ebon2", "Vantor Ebon, second model", "ebon",
                                Sim::MakeBoard<Sim::Zanthe::ZantheBoard>(Sim::Zanthe::kEbon2)});
    machine.Boot();
    EXPECT_EQ(machine.ReadProc("ebon"),
              "Zendrel VANTOR Ebon Driver Version 4.6.0.17\n\nFound 2 KorvCards: \n"
              " #00 Type: VANTOR Ebon\n #01 Type: VANTOR Ebon 2\n");
    EXPECT_EQ(Testing::DeviceClient(machine, "/dev/ebon1").Query(IOCTL_TQ_GET_BOARD_VARIANT), 2u);
    EXPECT_EQ(Testing::DeviceClient(machine, "/dev/ebon0").Query(IOCTL_TQ_GET_BOARD_VARIANT), 1u);
}

TEST(ZantheBoard, AFailedBringUpOrFirstOpenLeavesNothingBehind)
{
    for (const std::string board : {"ebon", "wenn"}) {
        int allocation = 1;
        for (;; ++allocation) {
            // The machine fails the test if the core leaves anything behind when it goes.
            Testing::SimulatedMachine machine;
            machine.Core(board);
            machine.Plug(board);
            machine.Faults().allocationsUntilFailure = allocation;
            const bool added = machine.Boot().at(0) == 0;
            const bool opened = added && machine.Open("/dev/" + board + "0").file != nullptr;
            const bool failed = machine.Faults().allocationsUntilFailure.exchange(0) <= 0;
            ASSERT_NE(opened, failed) << board << ", allocation " << allocation;
            if (opened)
                break;
        }
        EXPECT_GT(allocation, 10) << board << ": the fault never struck";
    }
}

TEST(ZantheBoard, RefusesABoardThatCannotMasterTheBus)
{
    Testing::SimulatedMachine machine;
    machine.Plug("ebon").Faults().noBusMastering = true;
    EXPECT_THAT(machine.Boot(), ElementsAre(-1));
    EXPECT_THAT(machine.KernelLog(),
                HasSubstr("EBON: PCI Configuration error: device cannot act as a bus master!"));
}

TEST(ZantheBoard, ConfiguresTheFpgaOnceForAsLongAsAFileIsOpen)
{
    ZantheRig rig;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_LOAD_FIRMWARE, Bytes(5)), 0);
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 1u);
    rig.client.Close();

    Testing::DeviceClient next(rig.machine, "/dev/ebon0");
    EXPECT_EQ(next.Request(IOCTL_TQ_LOAD_FIRMWARE, Bytes(5)), -1);
    EXPECT_THAT(rig.machine.KernelLog(), HasSubstr("ZANTHE.SYS: FPGA not configured"));
    next.Require(IOCTL_TQ_LOAD_FIRMWARE, Testing::ReadFirmware("ebn2.bin"));
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 2u);
}

TEST(ZantheBoard, ReconfiguresTheFpgaAfterAnEepromAccess)
{
    Bytes words(8);
    {
        ZantheRig blank("ebon", false);
        EXPECT_EQ(blank.client.Request(IOCTL_TQ_READ_NVMEMORY, uint32_t{0}, words), 0);
        EXPECT_FALSE(blank.Board()->Logic().IsConfigured());
    }
    ZantheRig rig;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_NVMEMORY, uint32_t{4}, words), 0);
    EXPECT_TRUE(rig.Board()->Logic().IsConfigured());
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 2u);
    const Bytes written{0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_NVMEMORY, uint32_t{252}, written), 0);
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 3u);
    Bytes read(4);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_NVMEMORY, uint32_t{252}, read), 0);
    EXPECT_EQ(read, written);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_NVMEMORY, uint32_t{254}, written), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_NVMEMORY, uint32_t{4}, Bytes(3)), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_NVMEMORY, uint32_t{3}, words), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_NVMEMORY, uint32_t{250}, words), -1);

    // An access resets the board, so none is made while a grabber runs.
    rig.AddSurfaces(1);
    rig.Run(0xFFFFFFFF);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_NVMEMORY, uint32_t{0}, words), -1);
}

TEST(ZantheBoard, AnEventListThatCannotBeAllocatedIsReportedAsNoMemory)
{
    ZantheRig rig;
    rig.machine.Faults().allocationsUntilFailure = 1;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_EVENT_LIST, CreateEventListRequest{}, uint32_t{0}), -12);
    EXPECT_EQ(rig.machine.Faults().allocationsUntilFailure.exchange(0), 0);
}

TEST(ZantheBoard, RefusesWhatItDoesNotServe)
{
    ZantheRig rig;
    EXPECT_EQ(rig.client.Request(TQ_IOCTL_CODE(0xC19, TQ_METHOD_DIRECT)), -22);
    EXPECT_EQ(rig.client.Request(TQ_IOCTL_CODE(0xC1A, TQ_METHOD_DIRECT)), -22);
    EXPECT_EQ(rig.client.Request(TQ_IOCTL_CODE(0x808, TQ_METHOD_DIRECT)), -38);
    uint32_t value = 0;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_REGISTER, uint32_t{0x40000}, value), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_REGISTER, uint32_t{0x1A000}, value), 0);
}

TEST(ZantheBoard, WritesLookupTablesIntoOnBoardMemory)
{
    ZantheRig rig;
    Words table(300);
    for (uint32_t i = 0; i < table.size(); ++i)
        table[i] = i * 3;
    ASSERT_EQ(rig.client.Request(IOCTL_TQ_WRITE_LUT, uint32_t{5 << 9}, table), 0);
    EXPECT_EQ(rig.Board()->Memory().ReadWord(0x40000000 + (5 << 9) + 4 * 299), 299u * 3);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_LUT, uint32_t{0}, Bytes(6)), -1);

    // A long table goes in pieces of 65532 bytes, of which only the last is waited for.
    Words large(16400);
    for (uint32_t i = 0; i < large.size(); ++i)
        large[i] = ~i;
    ASSERT_EQ(rig.client.Request(IOCTL_TQ_WRITE_LUT, uint32_t{0x10000}, large), 0);
    for (const uint32_t i : {0u, 16382u, 16383u, 16399u})
        EXPECT_EQ(rig.Board()->Memory().ReadWord(0x40010000 + 4 * i), ~i) << i;
}

} // namespace
