// The SPI flash and the Microwire EEPROM, through the bridges' pins.
#include "Bench.h"

#include <future>

namespace {

using Firmware::MakeFiller;
using Operation = Sim::SpiFlash::Operation;
using enum Sim::SpiFlash::Command;

Bytes ReadBack(DeviceClient& client, uint32_t code, uint32_t address, size_t sizeBytes)
{
    Bytes bytes(sizeBytes);
    client.Require(code, address, bytes);
    return bytes;
}

TEST(Flash, IsProgrammedPageByPageAndReadsBack)
{
    Bench bench(kEpec4816);
    bench.client.Require(kWriteFlash, 250u, MakeFiller(300, 1));
    EXPECT_THAT(bench.board.flash.Operations(),
                ElementsAre(Operation{SectorErase, 0, 4096}, Operation{PageProgram, 250, 6},
                            Operation{PageProgram, 256, 256}, Operation{PageProgram, 512, 38}));
    EXPECT_EQ(ReadBack(bench.client, kReadFlash, 250, 300), MakeFiller(300, 1));

    bench.client.Require(kWriteFlash, 250u, MakeFiller(300, 2));
    EXPECT_EQ(ReadBack(bench.client, kReadFlash, 250, 300), MakeFiller(300, 2));
}

TEST(Flash, ErasesABlockOnlyForMoreThanABlock)
{
    Bench bench(kEpec4816);
    bench.client.Require(kWriteFlash, 0x20000u, Bytes(0x10001));
    EXPECT_THAT(
        std::vector(bench.board.flash.Operations().begin(), bench.board.flash.Operations().begin() + 3),
        ElementsAre(Operation{BlockErase, 0x20000, 0x10000}, Operation{SectorErase, 0x30000, 0x1000},
                    Operation{PageProgram, 0x20000, 256}));
}

TEST(Flash, RefusesRangesOutsideThePart)
{
    Bench bench(kEpec4816);
    for (const uint32_t address : {0x00FFFFF7u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        EXPECT_EQ(bench.client.Request(kWriteFlash, address, Bytes(10)), -1);
        EXPECT_EQ(bench.client.Request(kReadFlash, address, Bytes(10)), -1);
    }
    EXPECT_EQ(bench.client.Request(kWriteFlash, 0u), -1);
    EXPECT_EQ(bench.client.Request(kWriteFlash, Bytes(2), Bytes(10)), -1);
    EXPECT_THAT(bench.board.flash.Operations(), IsEmpty());
    EXPECT_EQ(bench.client.Request(kWriteFlash, 0x00FFFFF6u, Bytes(10)), 0);
}

TEST(Flash, IsAbsentBehindAPlxBridge)
{
    EXPECT_EQ(Bench().client.Request(kReadFlash, 0u, Bytes(10)), -1);
}

TEST(Eeprom, KeepsWordsThroughThePinsOfEachBridge)
{
    const Bytes words{0x34, 0x12, 0x01, 0x80};
    for (const Bridge bridge : kBridges) {
        Bench bench(bridge);
        bench.client.Require(IOCTL_TQ_WRITE_NVMEMORY, 0x1FEu, words);
        EXPECT_EQ(Bytes(bench.board.eeprom.Contents().end() - 4, bench.board.eeprom.Contents().end()), words);
        EXPECT_FALSE(bench.board.eeprom.IsWriteEnabled());
        EXPECT_EQ(ReadBack(bench.client, IOCTL_TQ_READ_NVMEMORY, 0, 512), bench.board.eeprom.Contents());
    }
}

TEST(Eeprom, ThatIsMissingFailsTheRead)
{
    Bench bench;
    bench.board.plx->eeprom = nullptr;
    EXPECT_EQ(bench.client.Request(IOCTL_TQ_READ_NVMEMORY, 0u, Bytes(2)), -1);
}

TEST(SerialMemories, KeepConcurrentRequestsApart)
{
    SimulatedMachine machine;
    PlugTestBoard(machine, kEpec4816);
    PlugTestBoard(machine, kEpec4816);
    machine.Boot();
    std::vector<std::future<void>> threads;
    for (uint32_t id = 0; id < 4; ++id) {
        threads.push_back(std::async(std::launch::async, [&machine, id] {
            DeviceClient client(machine, "/dev/testcore" + std::to_string(id % 2));
            const Bytes data = MakeFiller(128, id);
            client.Require(IOCTL_TQ_WRITE_NVMEMORY, id * 64, data);
            client.Require(kWriteFlash, id * 4096, data);
            EXPECT_EQ(ReadBack(client, IOCTL_TQ_READ_NVMEMORY, id * 64, 128), data);
            EXPECT_EQ(ReadBack(client, kReadFlash, id * 4096, 128), data);
        }));
    }
    for (std::future<void>& thread : threads)
        thread.get();
}

} // namespace
