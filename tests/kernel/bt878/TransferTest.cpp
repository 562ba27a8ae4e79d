// The DMA programs, and the checks on what they are built from.
#include "FilterRig.h"

namespace Testing {
namespace {

using enum Protocol::KernelSignal;

class Bt878Transfer : public testing::Test {
protected:
    /// Starts a packed frame over the memory, and answers the bus address of its first program.
    uint32_t StartOver(std::span<uint8_t> memory, uint32_t lineBytes, uint32_t rows)
    {
        TransferRequest transfer = channel.TransferFor(0);
        transfer.width = lineBytes;
        transfer.pitchBytes[0] = (lineBytes + 3) / 4 * 4;
        transfer.height = rows;
        transfer.buffers[0] = process.LockBuffer({memory.data(), memory.size()});
        channel.FillOnly(transfer);
        EXPECT_EQ(channel.Start(1), 0);
        EXPECT_TRUE(machine.GetClock().AdvanceUntil([&] { return Locked(board)->Chip().IsDmaEnabled(); }));
        return Locked(board)->Chip().RiscStartAddress();
    }

    Words ReadProgram(uint32_t busAddress, uint32_t wordCount)
    {
        Words words;
        for (uint32_t word = 0; word < wordCount; ++word) {
            words.push_back(board.DmaReadWord(busAddress + 4 * word));
        }
        return words;
    }

    SimulatedMachine machine{{"quelt2"}};
    Sim::PellianBoard& board = machine.ModelAt<Sim::PellianBoard>(0);
    Process process{machine};
    Channel channel{process, {0, 0, 0, 0}, {640, 4, PixelFormat::Y8, GrabMode::FrameFromFirstField}, 1};
};

TEST_F(Bt878Transfer, APackedProgramIsLinkedOnlyWhileItRuns)
{
    const std::span<uint8_t> memory = process.Allocate(4 * 640);
    const uint32_t program = StartOver(memory, 640, 4);
    const Words linked = ReadProgram(program, 8);
    const uint32_t address = linked[3];
    const uint32_t second = linked[7];
    EXPECT_EQ(linked[6], 0x71020000u);
    EXPECT_THAT(ReadProgram(second, 8), ElementsAre(0x80F08006, 0, 0x1C010280, address + 640, 0x1C010280,
                                                    address + 1920, 0x71020000, program));

    channel.SignalsUntil(kEventEndOfActivity);
    Words expected = {0x80F08006, 0, 0x1C010280, address, 0x1C010280, address + 1280, 0x8102800C, 0};
    for (int filler = 0; filler < 16; ++filler) {
        expected.insert(expected.end(), {0x80048004, 0, 0x8004800C, 0});
    }
    EXPECT_EQ(ReadProgram(program, expected.size()), expected);
    EXPECT_THAT(ReadProgram(second + 6 * 4, 6), ElementsAre(0x81028004, 0, 0x8004800C, 0, 0x80048004, 0));

    ASSERT_TRUE(board.DmaWriteWord(address, 0x04030201));
    EXPECT_THAT(memory.first(4), ElementsAre(1, 2, 3, 4)) << "the program names the start of the buffer";
}

TEST_F(Bt878Transfer, ALineIsSplitAtPagesAndAtTheLimitOfTheCount)
{
    // 96 bytes to the end of the first page, a whole page, and 6 bytes rounded up.
    const Words words = ReadProgram(StartOver(process.Allocate(3 * 4096, 4000), 96 + 4096 + 6, 2), 10);
    EXPECT_THAT((Words{words[2], words[4], words[6], words[8]}),
                ElementsAre(0x18010060, 0x10010FFC, 0x10010004, 0x14010008));
    EXPECT_EQ(words[7], words[5] + 4092);
}

TEST_F(Bt878Transfer, RefusesWhatCannotBeBuiltAndKeepsNothingOfIt)
{
    const auto lock = [&](size_t sizeBytes, size_t pageOffset) {
        const auto memory = process.Allocate(sizeBytes, pageOffset);
        return process.LockBuffer({memory.data(), memory.size()});
    };
    const uint32_t large = lock(1 << 16, 0);
    const uint32_t unaligned = lock(1 << 16, 4090);
    const auto planar = [&](TransferRequest& t) {
        t.planeCount = 3;
        for (uint32_t plane = 0; plane < 3; ++plane) {
            t.buffers[plane] = large;
            t.horizontalDivisors[plane] = t.verticalDivisors[plane] = 1;
        }
    };
    using Change = std::function<void(TransferRequest&)>;
    const std::tuple<const char*, int32_t, Change> cases[] = {
        {"no planes", kRefused, [](auto& t) { t.planeCount = 0; }},
        {"two planes", kInvalid, [&](auto& t) { planar(t), t.planeCount = 2; }},
        {"very many planes", kInvalid, [](auto& t) { t.planeCount = 0x40000001; }},
        {"unknown buffer", kInvalid, [](auto& t) { t.buffers[0] = 99; }},
        {"unknown surface", kInvalid, [](auto& t) { t.surfaceKey = SurfaceKey(1, 0); }},
        {"other header", kInvalid, [](auto& t) { t.header.source = 1; }},
        {"no horizontal divisor", kInvalid, [](auto& t) { t.horizontalDivisors[0] = 0; }},
        {"no vertical divisor", kInvalid, [&](auto& t) { planar(t), t.verticalDivisors[2] = 0; }},
        {"unequal chroma", kRefused, [&](auto& t) { planar(t), t.verticalDivisors[2] = 2; }},
        {"mode 0", kRefused, [](auto& t) { t.grabMode = GrabMode{0}; }},
        {"mode 7", kRefused, [](auto& t) { t.grabMode = GrabMode{7}; }},
        {"past the buffer", kRefused, [](auto& t) { t.height = 6; }},
        {"offset wraps", kRefused,
         [](auto& t) { t.pitchBytes[0] = 0x80000000, t.grabMode = GrabMode::Field; }},
        {"rounding leaves the page", kRefused, [&](auto& t) { t.buffers[0] = unaligned; }},
        {"too long", kRefused, [](auto& t) { t.pitchBytes[0] = 0, t.width = 4, t.height = 2 * 2015; }},
        {"too long, planar", kRefused, [&](auto& t) { planar(t), t.pitchBytes[0] = 0, t.height = 2 * 820; }},
    };

    const size_t mappedPages = machine.Dma().MappedPageCount();
    for (const auto& [name, result, change] : cases) {
        TransferRequest transfer = channel.TransferFor(0);
        change(transfer);
        uint32_t index = 0;
        EXPECT_EQ(process.Request(IOCTL_TQ_CREATE_TRANSFER, transfer, index), result) << name;
    }
    EXPECT_EQ(machine.Dma().MappedPageCount(), mappedPages);

    TransferRequest transfer = channel.TransferFor(0);
    planar(transfer);
    uint32_t index = 0;
    EXPECT_EQ(process.Request(IOCTL_TQ_CREATE_TRANSFER, {&transfer, TransferRequestBytes(2)}, index),
              kInvalid);
    EXPECT_EQ(process.Query(IOCTL_TQ_CREATE_TRANSFER, transfer), 1u);

    transfer = channel.TransferFor(0);
    transfer.verticalDivisors[0] = 0;
    EXPECT_EQ(process.Query(IOCTL_TQ_CREATE_TRANSFER, {&transfer, TransferRequestBytes(1)}), 2u);
}

TEST_F(Bt878Transfer, FillsAKernelBuffer)
{
    const uint64_t sizeBytes = 4 * channel.image.Pitch(0);
    const auto buffer =
        process.Query<Protocol::KernelBufferReply>(IOCTL_TQ_ALLOCATE_KERNEL_BUFFER, sizeBytes);
    TransferRequest transfer = channel.TransferFor(0);
    transfer.buffers[0] = buffer.index;
    channel.FillOnly(transfer);
    ASSERT_EQ(channel.Start(1), 0);
    ASSERT_EQ(channel.NextFilled(), 0u);
    EXPECT_TRUE(
        Sim::TestCard::ReadStamp({PixelFormat::Y8}, 640, {reinterpret_cast<uint8_t*>(buffer.address), 640}));
}

} // namespace
} // namespace Testing
