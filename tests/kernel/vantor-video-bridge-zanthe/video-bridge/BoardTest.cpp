#include "Rig.h"
#include "firmware/FirmwareImages.h"
#include "sim/boards/BoardTable.h"

namespace {

using enum Protocol::KernelSignal;

using testing::HasSubstr;

constexpr HfmIds kWardelIds{0x1A6E0000 | kWardel, 0x1A6E0001, 0};
constexpr Firmware::FpgaLoad kFpgaLoad{0x1F000, 1000, 1, 0x1B000, 0xFFFF, 1};

int32_t Load(Rig& rig, const Bytes& image = Testing::ReadFirmware("Wardel.hfm"))
{
    return rig.client.Request(IOCTL_TQ_LOAD_FIRMWARE, image);
}

TEST(WardelBoard, AFailedBringUpLeavesNothingBehind)
{
    for (int allocation = 1;; ++allocation) {
        Testing::SimulatedMachine machine;
        machine.Core("wardel");
        machine.Plug("wardel");
        machine.Faults().allocationsUntilFailure = allocation;
        const bool added = machine.Boot().at(0) == 0;
        const bool failed = machine.Faults().allocationsUntilFailure.exchange(0) <= 0;
        ASSERT_NE(added, failed) << "allocation " << allocation;
        if (added)
            break;
    }
    Testing::SimulatedMachine machine;
    machine.Plug("wardel").Faults().noBusMastering = true;
    EXPECT_THAT(machine.Boot(), ElementsAre(-1));
    EXPECT_THAT(machine.KernelLog(),
                HasSubstr("WARDEL.SYS: PCI Configuration error: device cannot act as a bus"));
}

TEST(WardelBoard, NamesEveryModelByItsDeviceId)
{
    Testing::SimulatedMachine machine;
    for (const uint16_t deviceId : {0x203, 0x204, 0x205, 0x206, 0x207}) {
        machine.Plug(Sim::BoardType{"bridge", "a video-bridge board", "wardel",
                                    Sim::MakeBoard<Sim::VideoBridge::VideoBridgeBoard>(deviceId)});
    }
    machine.Boot();
    EXPECT_EQ(machine.ReadProc("wardel"),
              "Zendrel PELLIAN Wardel driver version 4.6.0.17\n\nFound 5 KorvCards: \n"
              " #00 Type: Unknown\n #01 Type: PELLIAN Wardel-RC\n #02 Type: PELLIAN Wardel PCIe\n"
              " #03 Type: PELLIAN Talvo Plus PCIe\n #04 Type: PELLIAN Wardel-RC PCIe\n");
}

TEST(WardelBoard, AnEventListThatCannotBeAllocatedIsReportedAsNoMemory)
{
    Rig rig;
    rig.machine.Faults().allocationsUntilFailure = 1;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_EVENT_LIST, CreateEventListRequest{}, uint32_t{0}), -12);
    EXPECT_EQ(rig.machine.Faults().allocationsUntilFailure.exchange(0), 0);
}

TEST(WardelBoard, LoadsFirmwareOnceForAsLongAsAFileIsOpen)
{
    Rig rig;
    EXPECT_EQ(Load(rig, Bytes(5)), 0);
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 1u);
    EXPECT_EQ(rig.Board()->Buses().psoc.eraseCount, 0u);
    EXPECT_EQ(rig.Board()->Registers()[0x1E000], 0x1111u);

    rig.client.Close();
    Testing::DeviceClient(rig.machine, "/dev/wardel0")
        .Require(IOCTL_TQ_LOAD_FIRMWARE, Testing::ReadFirmware("Wardel.hfm"));
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 2u);
}

TEST(WardelBoard, RefusesBadFirmware)
{
    const auto fpga = [](Firmware::FpgaLoad load = kFpgaLoad, const char* design = "Wardel") {
        return Firmware::HfmBuilder().AddFpga(kWardelIds, load, Firmware::MakeBitstream(design));
    };
    const auto with = [&](HfmEntryType type, size_t sizeBytes) {
        HfmEntry entry{};
        entry.ids = kWardelIds;
        entry.type = type;
        return fpga().Add(entry, Bytes(sizeBytes)).Build();
    };
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"version 2", fpga().Build(2)},
        {"another board's", Testing::ReadFirmware("Talvo.hfm")},
        {"another design", fpga(kFpgaLoad, "Talvo").Build()},
        {"port outside the range", fpga({0x40000, 0, 1, 0x1B000, 0, 0}).Build()},
        {"fourth range", fpga({0x1F000, 0, 3, 0, 0, 0}).Build()},
        {"check register outside the range", fpga({0x1F000, 0, 0, 0x1B000, 0, 0}).Build()},
        {"unknown entry", with(HfmEntryType::Mbc, 64)},
        {"decoder code not in lines", with(HfmEntryType::DecoderCode, 100)},
        {"too much decoder code", with(HfmEntryType::DecoderCode, 32768 + 64)},
    };
    Rig rig("wardel", false);
    for (const auto& [what, image] : cases)
        EXPECT_EQ(Load(rig, image), -1) << what;
    EXPECT_THAT(rig.machine.KernelLog(), HasSubstr("HFM version 2 does not match driver (version 1)\n"));
    EXPECT_THAT(rig.machine.KernelLog(), HasSubstr("WARDEL.SYS: FPGA not configured\n"));

    EXPECT_EQ(Load(rig, fpga({0x1F000, 0, 1, 0x1B000, 0, 0}, "Talvo").Build()), -1);
    EXPECT_THAT(rig.machine.KernelLog(), HasSubstr("WARDEL.SYS: LB error\n"));
    EXPECT_EQ(Load(rig, with(HfmEntryType::DecoderCode, 32768)), 0);
}

TEST(WardelBoard, ProgramsABlankPsocUnlessTheRevisionHasNone)
{
    for (const char revision : {'1', '2'}) {
        Rig rig("wardel", false);
        rig.Board()->Buses().psoc = Sim::Psoc();
        rig.Board()->Eeprom().Contents()[288] = revision;
        ASSERT_EQ(Load(rig), 0);
        EXPECT_EQ(rig.Board()->Buses().psoc.IsBlank(), revision == '1');
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_ADD_BOARD_EVENT, _TQIOCTL_IO_MONITOR{}),
                  revision == '1' ? -1 : 0);
    }
}

TEST(WardelBoard, ReachesRegistersBusesAndMemory)
{
    Rig rig;
    uint32_t value = 0;
    rig.client.Require(IOCTL_TQ_WRITE_REGISTER_LIST, {}, Words{0xFFFFFF0E, 0x86001042});
    rig.client.Require(IOCTL_TQ_WRITE_REGISTER_LIST, {}, Words{0xFFFFFF01, 0xC0130009});
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_READ_REGISTER, 0xF0870010), 0x42u);
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_READ_REGISTER, 0xF1C11300), 9u);
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_READ_REGISTER, 0x1B000) >> 16, 0x55AAu);
    for (const uint32_t address : {0x40000u, 0x1B001u, 0xF2000000})
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_REGISTER, address, value), -1) << address;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_REGISTER_LIST, {}, Words{0xFFFFFF10, 0}), -1);

    rig.Board()->Registers().Add(0x08004).value = 77;
    rig.client.Require(IOCTL_TQ_WRITE_BOARD_MEMORY, 0x08000, Words{5, 6});
    EXPECT_THAT((rig.client.Query<std::array<uint32_t, 2>>(IOCTL_TQ_READ_BOARD_MEMORY, 0x08000)),
                ElementsAre(6, 77));
    for (const uint32_t offset : {0x3FFFCu, 0x4003FFFCu, 0xFFFFFFFCu})
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_BOARD_MEMORY, offset, Words(2)), -1) << offset;

    const Bytes table = Firmware::MakeFiller(70000, 1);
    Bytes stored(table.size());
    rig.client.Require(IOCTL_TQ_WRITE_LUT, 0x100, table);
    rig.Board()->Memory().Read(0x40000100, stored);
    EXPECT_TRUE(stored == table);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_LUT, 0x100, Bytes(12)), -1);

    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SELECT_TRANSFER_ROUTINE), -1);
    EXPECT_EQ(rig.client.Request(TQ_IOCTL_CODE(0xC07, 0)), -22);
}

TEST(WardelBoard, ABoardThatDoesNotAnswerFailsTheRequestAndRecovers)
{
    Rig rig;
    const auto results = [&] {
        uint32_t value = 0;
        return std::array{
            rig.client.Request(IOCTL_TQ_READ_REGISTER, 0xF1C10200, value),
            rig.client.Request(IOCTL_TQ_WRITE_REGISTER_LIST, {}, Words{kLocalBusList, 0x80001001}),
            rig.client.Request(IOCTL_TQ_WRITE_REGISTER_LIST, {}, Words{kCodeList}),
            rig.client.Request(IOCTL_TQ_WRITE_LUT, 0x100, Bytes(8, 1))};
    };
    rig.Board()->Faults().stuckReadyBit = true;
    EXPECT_THAT(results(), testing::Each(-1));

    // The late interrupts must find nothing to do: the data of those requests is gone.
    rig.Board()->Faults().stuckReadyBit = false;
    rig.Advance(1ms);
    EXPECT_EQ(rig.Board()->Memory().ReadWord(0x40000100), 0u);
    EXPECT_THAT(results(), testing::Each(0));
}

TEST(WardelBoard, SubscribersShareTheIoLines)
{
    constexpr uint32_t kFalling = 1, kRising = 2, kLineBits = 0x38;
    Rig rig;
    Testing::DeviceClient other(rig.machine, "/dev/wardel0");
    const uint32_t otherList = other.CreateEventList();
    const auto pulse = [&] {
        for (const bool high : {true, false}) {
            rig.Board()->SetInputLine(1, high);
            rig.Advance(1ms);
        }
    };

    pulse(); // before anybody asked
    rig.client.Require(IOCTL_TQ_ADD_BOARD_EVENT, _TQIOCTL_IO_MONITOR{rig.list, 6, 0, kLineBits, kRising});
    rig.client.Require(IOCTL_TQ_ADD_BOARD_EVENT, _TQIOCTL_IO_MONITOR{rig.list, 6, 0, kLineBits, kFalling});
    other.Require(IOCTL_TQ_ADD_BOARD_EVENT, _TQIOCTL_IO_MONITOR{otherList, 6, 0, kLineBits, kRising});
    pulse();
    EXPECT_THAT(rig.client.PendingEvents(rig.list),
                ElementsAre(KernelEvent{kEventIoLine, 6, kRising}, KernelEvent{kEventIoLine, 6, kFalling}));

    rig.client.Require(IOCTL_TQ_REMOVE_BOARD_EVENT, _TQIOCTL_IO_MONITOR{rig.list, 6, 0, 0, kRising});
    pulse();
    EXPECT_THAT(rig.client.PendingEvents(rig.list), ElementsAre(KernelEvent{kEventIoLine, 6, kFalling}));
    EXPECT_EQ(other.PendingEvents(otherList).size(), 2u);
    other.Close();
    EXPECT_EQ(rig.Board()->Registers()[0x01800], 0x10u);
}

} // namespace
