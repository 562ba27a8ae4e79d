// HFM files, FPGA configuration and PSoC programming.
#include "Bench.h"

#include <cstring>

namespace {

using Firmware::MakeBitstream;
using Firmware::MakePsocProgram;
using Firmware::ToIntelHex;

Bytes Patched(Bytes file, size_t offset, uint32_t value)
{
    std::memcpy(&file.at(offset), &value, sizeof value);
    return file;
}

Bytes FlashOf(const Sim::Psoc& psoc, size_t blockCount)
{
    Bytes bytes;
    for (const Sim::Psoc::Block& block : std::span(psoc.flash).first(blockCount))
        bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

TEST(Hfm, ProgramsTheEntriesForThisBoardOnly)
{
    for (const Bridge bridge : kBridges) {
        Bench bench(bridge);
        const Bytes file = TestFirmware(bridge, MakeBitstream(TestBoard::kDesign, 5))
                               .AddPsoc({bridge, TestBoard::kSubsystemId, 0}, 0x0102)
                               .AddPsoc({bridge, TestBoard::kSubsystemId, 1}, 0x0BAD)
                               .AddPsoc({bridge, 0x10000 + TestBoard::kSubsystemId, 0}, 0x0BAD)
                               .Build();
        EXPECT_EQ(bench.client.Request(IOCTL_TQ_LOAD_FIRMWARE, file), 0);
        EXPECT_EQ(bench.board.fpga.Variant(), 5u);
        EXPECT_EQ(bench.board.psoc.Version(), 0x0102);
    }
}

TEST(Hfm, SetsUpThePlxBridge)
{
    Bench bench;
    Sim::RegisterFile& registers = bench.board.plx->Registers();
    EXPECT_THAT((std::array{registers[0x08], registers[0x18], registers[0x68], registers[0x80],
                            registers[0x94], registers[0xB0]}),
                ElementsAre(0x01200000, 0x40, 0x000C0900, 0x000693C3, 0x000603C3, 0x30030660));
}

TEST(Hfm, FailsForABadImageAndLeavesTheFpgaDead)
{
    constexpr size_t kEntry = 124;
    const Bytes good = TestFirmware(kPlx9656).Build();
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"header cut short", Patched({good.begin(), good.begin() + 119}, 0, 119)},
        {"version", TestFirmware(kPlx9656).Build(2)},
        {"size word", Patched(good, 0, good.size() - 1)},
        {"no entries", Patched(good, 116, 0)},
        {"entry count", Patched(good, 116, 0x40000001)},
        {"entry offset", Patched(good, 120, good.size() - 151)},
        {"wrapping entry offset", Patched(good, 120, 0xFFFFFFF0)},
        {"data length", Patched(good, kEntry, 4097)},
        {"wrapping data length", Patched(good, kEntry, 0xFFFFFFFF)},
        {"other board", TestFirmware(kPlx9054).Build()},
        {"other design", TestFirmware(kPlx9656, MakeBitstream("other")).Build()},
        {"corrupt bitstream", Patched(good, 2000, 0)},
    };
    Bench bench;
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(bench.client.Request(IOCTL_TQ_LOAD_FIRMWARE, file), -1) << name;
        EXPECT_FALSE(bench.board.fpga.IsConfigured()) << name;
    }
    EXPECT_EQ(bench.machine.KernelLog(),
              "Loading test driver\nHFM version 2 does not match driver (version 1)\n");

    bench.board.Faults().badBitstream = true;
    EXPECT_EQ(bench.client.Request(IOCTL_TQ_LOAD_FIRMWARE, good), -1);
}

TEST(Psoc, TakesAProgramThroughItsPins)
{
    const Bytes program = MakePsocProgram(0x0304, 5);
    for (const auto& [variant, siliconId] : {std::pair(0u, 0x34), {1u, 0x14}, {0u, 0x59}}) {
        Bench bench;
        bench.board.psoc = Sim::Psoc(variant);
        bench.board.psoc.siliconId = siliconId;
        bench.board.psoc.flash[9].fill(0x77);

        EXPECT_EQ(bench.client.Request(kProgramPsoc, variant, ToIntelHex(program)), 0);
        EXPECT_EQ(FlashOf(bench.board.psoc, 5), program);
        EXPECT_THAT(bench.board.psoc.flash[9], testing::Each(0));
        EXPECT_THAT(bench.board.psoc.security, testing::Each(0xFF));
    }
}

TEST(Psoc, OfAnUnknownKindIsNotErased)
{
    Bench bench;
    bench.board.psoc.SetVersion(7);
    bench.board.psoc.siliconId = 0x0020;
    EXPECT_EQ(bench.client.Request(kProgramPsoc, 0u, ToIntelHex(MakePsocProgram(8))), -1);
    EXPECT_EQ(bench.board.psoc.eraseCount, 0u);
    EXPECT_EQ(bench.board.psoc.Version(), 7);
}

TEST(Psoc, IsLeftErasedWhenABlockOrTheChecksumIsWrong)
{
    Bench bench;
    const Bytes text = ToIntelHex(MakePsocProgram(8));
    const Bytes withoutFirstBlock(text.begin() + 141, text.end());
    EXPECT_EQ(bench.client.Request(kProgramPsoc, 0u, withoutFirstBlock), -1);
    EXPECT_TRUE(bench.board.psoc.IsBlank());

    bench.board.psoc.weakBlock = 3;
    EXPECT_EQ(bench.client.Request(kProgramPsoc, 0u, text), -1);
    EXPECT_TRUE(bench.board.psoc.IsBlank());
    EXPECT_EQ(bench.board.psoc.eraseCount, 4u);
}

TEST(Psoc, FeelsNothingOfATextThatDoesNotLoad)
{
    const Bytes bytes = ToIntelHex(MakePsocProgram(8, 2));
    const std::string good(bytes.begin(), bytes.end());
    std::string lineFeedsOnly = good;
    std::erase(lineFeedsOnly, '\r');
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"line feeds only", lineFeedsOnly},
        {"trailing character", good + ' '},
        {"cut inside a record", good.substr(0, 200)},
        {"no colon", ';' + good.substr(1)},
        {"record checksum", good.substr(0, 9) + "1" + good.substr(10)},
        {"no security record", good.substr(0, 282) + good.substr(good.find(":020000040020"))},
        {"no checksum record", good.substr(0, good.find(":020000040020"))},
    };
    Bench bench;
    for (const auto& [name, text] : cases)
        EXPECT_EQ(bench.client.Request(kProgramPsoc, 0u, {text.data(), text.size()}), -1) << name;
    EXPECT_EQ(bench.board.psoc.pinChangeCount, 0u);

    std::string lowerCase = good;
    std::ranges::transform(good, lowerCase.begin(), [](char c) { return std::tolower(c); });
    EXPECT_EQ(bench.client.Request(kProgramPsoc, 0u, {lowerCase.data(), lowerCase.size()}), 0);
}

} // namespace
