#include "V3Rig.h"

#include "firmware/FirmwareImages.h"
#include "protocol/V3Boards.h"

namespace {

using enum Protocol::KernelSignal;

using testing::HasSubstr;

constexpr uint16_t kPrellDeviceId = Protocol::V3::kBoards[Protocol::V3::BoardIndexNamed("prell")].deviceId;
constexpr uint16_t kCorrinDeviceId = Protocol::V3::kBoards[Protocol::V3::BoardIndexNamed("corrin")].deviceId;
constexpr HfmIds kPrellIds{kPrellDeviceId, 1, 0};

/// A Prell without firmware, and a file open on it.
struct BlankPrell {
    int32_t Load(const Bytes& image) { return client.Request(IOCTL_TQ_LOAD_FIRMWARE, image); }

    Testing::SimulatedMachine machine{{"prell"}};
    Testing::DeviceClient client{machine, "/dev/prell0"};
};

Firmware::Bytes SoundImage(uint32_t version = kHfmVersion)
{
    constexpr Firmware::FpgaLoad kLoad{
        .portOffset = 0x14000, .checkOffset = 0x6C, .checkMask = 1u << 17, .expected = 1u << 17};
    return Firmware::HfmBuilder().AddFpga(kPrellIds, kLoad, Firmware::MakeBitstream("Prell")).Build(version);
}

TEST(V3Firmware, RefusesImagesThatDoNotSuitTheBoard)
{
    BlankPrell rig;
    EXPECT_EQ(rig.Load(SoundImage(2)), -1);
    EXPECT_THAT(rig.machine.KernelLog(), HasSubstr("HFM version 2 does not match driver (version 1)\n"));

    Firmware::Bytes truncated = SoundImage();
    truncated.resize(truncated.size() - 4);
    EXPECT_EQ(rig.Load(truncated), -1);

    const Firmware::Bytes other = Firmware::HfmBuilder()
                                      .AddFpga({kCorrinDeviceId, 1, 0}, {}, Firmware::MakeBitstream("Corrin"))
                                      .Build();
    EXPECT_EQ(rig.Load(other), -1) << "no entry for this board";
    EXPECT_EQ(rig.Load(SoundImage()), 0);
}

TEST(V3Firmware, RefusesAnMbcBitstreamOfOddLength)
{
    BlankPrell rig;
    HfmEntry mbc{};
    mbc.ids = kPrellIds;
    mbc.type = HfmEntryType::Mbc;
    const Firmware::Bytes image = Firmware::HfmBuilder().Add(mbc, Firmware::Bytes(12)).Build();
    EXPECT_EQ(rig.Load(image), -1);
    EXPECT_THAT(rig.machine.KernelLog(), HasSubstr("PRELL.SYS: invalid .mbc file size\n"));
}

Firmware::Bytes WithMbc(const Firmware::Bytes& bitstream)
{
    constexpr Firmware::FpgaLoad kLoad{
        .portOffset = 0x14000, .checkOffset = 0x6C, .checkMask = 1u << 17, .expected = 1u << 17};
    HfmEntry mbc{};
    mbc.ids = kPrellIds;
    mbc.type = HfmEntryType::Mbc;
    mbc.position = 0x800000;
    mbc.delayUs = 1000;
    mbc.checkBar = 1;
    mbc.checkOffset = 0x1B800;
    mbc.checkMask = 1;
    mbc.expected = 1;
    mbc.startBar = 1;
    mbc.startOffset = 0x1B000;
    mbc.startValue = static_cast<uint32_t>(bitstream.size());
    return Firmware::HfmBuilder()
        .AddFpga(kPrellIds, kLoad, Firmware::MakeBitstream("Prell"))
        .Add(mbc, bitstream)
        .Build();
}

TEST(V3Firmware, LoadsAnMbcBitstreamInPiecesAndWaitsUntilItIsTaken)
{
    BlankPrell rig;
    EXPECT_EQ(rig.Load(WithMbc(Firmware::MakeBitstream("PrellMbc", 0, 0x20000))), 0);
    {
        const Sim::Board::Access access(rig.machine.BoardAt(0));
        const auto& blocks = rig.machine.ModelAt<Sim::V3::V3Board>(0).blocks[0];
        ASSERT_GE(blocks.size(), 3u);
        EXPECT_THAT(std::vector(blocks.end() - 3, blocks.end()),
                    ElementsAre(std::pair{0x800000u, 0xFFFCu}, std::pair{0x80FFFCu, 0xFFFCu},
                                std::pair{0x81FFF8u, 8u}));
    }
    rig.client.Close();
    Testing::DeviceClient again(rig.machine, "/dev/prell0");
    Firmware::Bytes damaged = Firmware::MakeBitstream("PrellMbc", 0, 0x20000);
    damaged[100] ^= 1;
    EXPECT_EQ(again.Request(IOCTL_TQ_LOAD_FIRMWARE, WithMbc(damaged)), -1);
}

TEST(V3Firmware, SaysWhenTheFpgaRefusesItsBitstream)
{
    Testing::SimulatedMachine machine;
    machine.Plug("corrin").Faults().badBitstream = true;
    machine.Boot();
    Testing::DeviceClient client(machine, "/dev/corrin0");
    EXPECT_EQ(client.Request(IOCTL_TQ_LOAD_FIRMWARE, Testing::ReadFirmware("Corrin.hfm")), -1);
    EXPECT_THAT(machine.KernelLog(), HasSubstr("CORRIN.SYS: FPGA not configured\n"));
}

TEST(V3Firmware, WritesLongBlocksInPiecesAndWaitsForTheLast)
{
    V3Rig rig("prell");
    rig.client.Require(IOCTL_TQ_WRITE_LUT, uint32_t{0x100000}, Bytes(0x1FFF8));
    rig.client.Require(IOCTL_TQ_WRITE_LUT, uint32_t{0x200000}, Bytes(0xFFF8));
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_LUT, uint32_t{0x300000}, Bytes(12)), -1);
    const auto& blocks = rig.Board()->blocks[0];
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_THAT(std::vector(blocks.end() - 3, blocks.end()),
                ElementsAre(std::pair{0x100000u, 0xFFFCu}, std::pair{0x10FFFCu, 0xFFFCu},
                            std::pair{0x200000u, 0xFFF8u}));
}

TEST(V3Firmware, GivesUpOnABoardThatNeverTakesABlock)
{
    V3Rig rig("prell");
    rig.Board()->Faults().stuckReadyBit = true;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_LUT, uint32_t{0x100000}, Bytes(16)), -1);
    rig.Board()->Faults().stuckReadyBit = false;
    rig.client.Require(IOCTL_TQ_WRITE_LUT, uint32_t{0x100000}, Bytes(16));
}

TEST(V3Firmware, ProgramsThePsocOnlyWhenItsVersionDiffers)
{
    V3Rig rig("corrin");
    EXPECT_EQ(rig.Board()->Controller().Version(), 0x0201);
    EXPECT_EQ(rig.Board()->Controller().eraseCount, 1u);
    rig.client.Close();
    Testing::DeviceClient again(rig.machine, "/dev/corrin0");
    again.Require(IOCTL_TQ_LOAD_FIRMWARE, Testing::ReadFirmware("Corrin.hfm"));
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 2u);
    EXPECT_EQ(rig.Board()->Controller().eraseCount, 1u);
}

TEST(V3Firmware, SelectsAnotherVariantOnlyWhenItChanges)
{
    V3Rig rig("orvane");
    rig.client.Require(IOCTL_TQ_CONFIGURE_FPGA, uint32_t{1});
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 2u);
    EXPECT_EQ(rig.Board()->Logic().Variant(), 1u);
    rig.client.Require(IOCTL_TQ_CONFIGURE_FPGA, uint32_t{1});
    rig.client.Require(IOCTL_TQ_CONFIGURE_FPGA, uint16_t{0});
    EXPECT_EQ(rig.Board()->Logic().ConfigurationCount(), 2u);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CONFIGURE_FPGA, uint32_t{7}), -1) << "the file has no such variant";
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CONFIGURE_FPGA, uint32_t{7}), -1) << "and is tried again";
    rig.client.Require(IOCTL_TQ_CONFIGURE_FPGA, uint32_t{0});
    EXPECT_EQ(rig.Board()->Logic().Variant(), 0u);

    // The board still acquires.
    rig.Configure(0, 1, 64, 8);
    rig.AddSurfaces(1, 64, 8);
    ASSERT_EQ(rig.Start(0), 0);
    rig.Go(0);
    EXPECT_EQ(rig.client.SignalsUntil(rig.list, kEventEndOfSequence).back(), kEventEndOfSequence);
}

TEST(V3Device, PostsToTheChannelsListOrElseToAll)
{
    V3Rig rig("prell");
    rig.AddSurfaces(1, 64, 8);
    ASSERT_EQ(rig.Start(0), 0);
    const uint32_t other = rig.client.CreateEventList();
    rig.client.Require(IOCTL_TQ_POST_EVENT, PostEventRequest{0, {11, 7, 8}, 0x3});
    EXPECT_THAT(rig.client.PendingEvents(rig.list),
                ElementsAre(KernelEvent{kEventConnector, 7, 8}, KernelEvent{kEventConnector, 2, 1}));
    EXPECT_THAT(rig.client.PendingEvents(other), ElementsAre(KernelEvent{kEventConnector, 2, 1}));
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WAKE_EVENT_LIST, uint32_t{200}), 0);
}

} // namespace
