// Loading the Corvex cores, bringing boards up, the request table and the firmware.
#include "firmware/FirmwareImages.h"
#include "support/corvex/CorvexRig.h"

#include <cstring>

using namespace Protocol::Corvex;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr uint32_t Function(uint32_t number)
{
    return TQ_IOCTL_CODE(number, TQ_METHOD_DIRECT);
}

TEST(CorvexModule, ListsTwoBoardsAndRefusesASeventeenth)
{
    SimulatedMachine machine;
    machine.Plug("cfa");
    machine.Plug("cfa");
    machine.Boot();
    EXPECT_EQ(machine.ReadProc("cxcfae"),
              "Zendrel Corvex Rapidko CFA PCIe Driver Version 4.6.0.17\n\n"
              "Found 2 KorvCards: \n"
              " #00 Type: Corvex Rapidko CFA PCIe\n"
              " #01 Type: Corvex Rapidko CFA PCIe\n");
    for (int i = 0; i < 15; ++i)
        machine.Plug("cfa");
    std::vector<int32_t> onlyFourteenFit(14, 0);
    onlyFourteenFit.push_back(-1);
    EXPECT_EQ(machine.Boot(), onlyFourteenFit);
    EXPECT_EQ(machine.Core("cxcfae").Open(16).status, -22);
}

TEST(CorvexModule, ShowsTheTypeOfEachBuild)
{
    const std::pair<const char*, const char*> kTypes[] = {
        {"quillo",
         "Zendrel Corvex Quillo Driver Version 4.6.0.17\n\nFound 1 KorvCard: \n #00 Type: Corvex Quillo\n"},
        {"fenn", "Zendrel Corvex Fenn Driver Version 4.6.0.17\n\nFound 1 KorvCard: \n #00 Type: Corvex B1\n"},
        {"tolvane",
         "Zendrel Corvex Tolvane Driver Version 4.6.0.17\n\nFound 1 KorvCard: \n #00 Type: Corvex B2\n"},
        {"osker",
         "Zendrel Corvex Osker Driver Version 4.6.0.17\n\nFound 1 KorvCard: \n #00 Type: Corvex FM1\n"},
        {"vandel",
         "Zendrel Corvex Vandel Driver Version 4.6.0.17\n\nFound 1 KorvCard: \n #00 Type: Corvex FM1\n"},
    };
    for (const auto& [board, text] : kTypes) {
        SimulatedMachine machine({board});
        EXPECT_EQ(machine.ReadProc(DesignOf(board).driver), text) << board;
        machine.Shutdown();
        EXPECT_THAT(machine.KernelLog(), HasSubstr("Unloading Corvex")) << board;
    }
}

TEST(CorvexModule, AnswersEachFunctionAsItsTableSays)
{
    CorvexRig rig("cfa", false);
    uint32_t word = 0;
    EXPECT_EQ(rig.client.Request(Function(0xC19), word, word), -22);
    EXPECT_EQ(rig.client.Request(Function(0xC0A), word, word), -38);
    EXPECT_EQ(rig.client.Request(Function(0xC04), word, word), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_GET_BOARD_STATUS, {}, Buffer(&word, 2)), -22);
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_GET_BOARD_STATUS), 1u);
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_GET_BOARD_VARIANT), 1u);
    const auto ids = rig.client.Query<Protocol::PciIds>(IOCTL_TQ_GET_PCI_IDS);
    EXPECT_EQ(ids.vendorId, kVendorId);
    EXPECT_EQ(ids.deviceId, kCfaPcie);

    uint32_t values[3];
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_GET_GRABBER_STATE, word, values), 0);
}

TEST(CorvexModule, HasNoGrabberStateOnThe3G)
{
    CorvexRig rig("fenn", false);
    uint32_t grabber = 0;
    uint32_t values[3];
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_GET_GRABBER_STATE, grabber, values), -22);
}

TEST(CorvexBringUp, RefusesABoardThatCannotMasterTheBus)
{
    SimulatedMachine machine;
    machine.Plug("cfa").Faults().noBusMastering = true;
    EXPECT_THAT(machine.Boot(), ElementsAre(-1));
    EXPECT_THAT(machine.KernelLog(),
                HasSubstr("cxcfae: PCI Configuration error: device cannot act as a bus master!\n"));
}

TEST(CorvexBringUp, RefusesAnUnknownBridge)
{
    SimulatedMachine machine;
    dynamic_cast<Sim::Corvex::CorvexBoard&>(machine.Plug("cfa")).PcieBridge()->version = 0x71;
    EXPECT_THAT(machine.Boot(), ElementsAre(-1));
    EXPECT_THAT(machine.KernelLog(),
                HasSubstr("FATAL ERROR: Unsupported bridge version (0x71 instead of 0x72).\n"));
}

TEST(CorvexFirmware, ConfiguresTheBoardOnceWhileItIsOpen)
{
    CorvexRig rig("cfa");
    {
        auto board = rig.Board();
        EXPECT_TRUE(board->Logic().IsConfigured());
        EXPECT_EQ(board->Logic().ConfigurationCount(), 1u);
        EXPECT_THAT(board->PcieBridge()->InterruptControlWrites(), testing::Contains(0x3000045u));
        EXPECT_THAT(board->BoardCommands(), ElementsAre(0x40000000u, 0x1001u));
        // The idle descriptor loops on itself and throws 16 bytes into the scratch page.
        EXPECT_EQ(board->Memory().ReadWord(0x40000000), 0u);
        EXPECT_NE(board->Memory().ReadWord(0x40000004), 0u);
        EXPECT_EQ(board->Memory().ReadWord(0x40000008), 16u);
        EXPECT_EQ(board->Memory().ReadWord(0x4000000C), 0x40000008u);
        EXPECT_EQ(board->PsocChip().Version(), kPsocVersion);
    }

    EXPECT_EQ(rig.client.Request(IOCTL_TQ_LOAD_FIRMWARE, Bytes{1, 2, 3}), 0);
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 1u);

    rig.client.Close();
    DeviceClient again(rig.machine, rig.NodeName());
    again.Require(IOCTL_TQ_LOAD_FIRMWARE, ReadFirmware("cfa.hfm"));
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 2u);
}

TEST(CorvexFirmware, LeavesAPsocOfTheRightVersionAlone)
{
    SimulatedMachine machine;
    auto& board = dynamic_cast<Sim::Corvex::CorvexBoard&>(machine.Plug("cfa"));
    board.PsocChip().SetVersion(kPsocVersion);
    machine.Boot();
    DeviceClient client(machine, "/dev/cxcfae0");
    client.Require(IOCTL_TQ_LOAD_FIRMWARE, ReadFirmware("cfa.hfm"));
    Sim::Board::Access access(board);
    EXPECT_EQ(board.PsocChip().eraseCount, 0u);
}

TEST(CorvexFirmware, RefusesBadImages)
{
    CorvexRig rig("cfa", false);
    const Bytes good = ReadFirmware("cfa.hfm");

    Firmware::HfmBuilder builder;
    builder.AddFpga({kCfaPcie, kSubsystemId, 0}, {.portOffset = kConfigurationPort},
                    Firmware::MakeBitstream("cfa"));
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_LOAD_FIRMWARE, builder.Build(2)), -1);
    EXPECT_THAT(rig.machine.KernelLog(), HasSubstr("HFM version 2 does not match driver (version 1)\n"));

    Bytes truncated(good.begin(), good.end() - 100);
    const uint32_t size = static_cast<uint32_t>(truncated.size());
    std::memcpy(truncated.data(), &size, sizeof size);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_LOAD_FIRMWARE, truncated), -1);

    Firmware::HfmBuilder otherBoard;
    otherBoard.AddFpga({kCfaPcie, kSubsystemId + 1, 0}, {.portOffset = kConfigurationPort},
                       Firmware::MakeBitstream("cfa"));
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_LOAD_FIRMWARE, otherBoard.Build()), -1);
    EXPECT_FALSE(rig.Board()->Logic().IsConfigured());
}

TEST(CorvexFirmware, ReconfiguresOnlyWithTheSerialPortFree)
{
    CorvexRig rig("cfa");
    const Bytes image = ReadFirmware("cfa.hfm");
    const auto request = [&](uint32_t configuration) {
        Bytes input(sizeof configuration);
        std::memcpy(input.data(), &configuration, sizeof configuration);
        input.insert(input.end(), image.begin(), image.end());
        return rig.client.Request(IOCTL_TQ_CONFIGURE_FPGA, input);
    };
    EXPECT_EQ(request(0), 0);
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 1u);
    {
        DeviceClient serial(rig.machine, "cxcfae", 128);
        EXPECT_EQ(request(1), -13);
    }
    EXPECT_EQ(request(1), 0);
    EXPECT_EQ(rig.Board()->Logic().Variant(), 1u);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CONFIGURE_FPGA, uint32_t{1}), -22);
}

} // namespace
