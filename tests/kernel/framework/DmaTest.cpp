#include "Bench.h"

#include <sys/mman.h>

namespace {

using Protocol::CommandWord;
using enum Protocol::Opcode;

constexpr uint32_t kWidth = 200;
constexpr uint32_t kHeight = 100;

/// A surface that starts in the middle of a page, with unused bytes on both sides.
struct alignas(4096) Surface {
    std::array<uint8_t, 1000> before{};
    std::array<uint8_t, kWidth * kHeight> pixels{};
    std::array<uint8_t, 1000> after{};
};

Bytes Picture(uint32_t frame)
{
    return Sim::TestCard{0, frame, kWidth, kHeight}.EncodePlane({Sim::PixelFormat::Y8});
}

void StartFrame(DeviceClient& client)
{
    client.Require(
        kWriteCode, {},
        std::array{CommandWord(Width, 0), kWidth, CommandWord(Height, 0), kHeight, CommandWord(Go, 0), 0u});
}

TEST(Dma, CarriesAPictureIntoScatteredPagesAndBackThroughTheBridge)
{
    for (const Bridge bridge : kBridges) {
        Surface surface;
        Bench bench(bridge);
        bench.machine.Faults().userPagesAbove4Gb = bridge == kEpec4816;
        const uint32_t list = bench.client.CreateEventList();
        bench.client.Require(kHoldBuffer, bench.client.LockBuffer(surface.pixels));

        const Sim::Time start = bench.machine.GetClock().Now();
        StartFrame(bench.client);
        EXPECT_EQ(bench.client.NextEvent(list).signal, kSignalFrame);
        EXPECT_EQ(bench.machine.GetClock().Now() - start, 40ms);
        EXPECT_TRUE(std::ranges::equal(surface.pixels, Picture(0)));
        EXPECT_TRUE(surface.before == Surface().before && surface.after == Surface().after);

        bench.client.Require(kUpload);
        EXPECT_EQ(bench.client.NextEvent(list).signal, kSignalUploaded);
        Bytes uploaded(surface.pixels.size());
        const Sim::Board::Access access(bench.board);
        bench.board.memory.Read(0, uploaded);
        EXPECT_TRUE(uploaded == Picture(0));
    }
}

TEST(Dma, FillsAKernelBufferThatStaysBelow4Gb)
{
    Bench bench;
    bench.machine.Faults().userPagesAbove4Gb = true;
    const uint32_t list = bench.client.CreateEventList();
    const auto buffer = bench.client.Query<Protocol::KernelBufferReply>(IOCTL_TQ_ALLOCATE_KERNEL_BUFFER,
                                                                        uint64_t{kWidth * kHeight});
    bench.client.Require(kHoldBuffer, buffer.index);
    StartFrame(bench.client);
    bench.client.NextEvent(list);
    EXPECT_TRUE(std::ranges::equal(std::span(reinterpret_cast<uint8_t*>(buffer.address), kWidth * kHeight),
                                   Picture(0)));
}

TEST(Dma, RefusesHighPagesWhereTheBoardCannotReachThem)
{
    Surface surface;
    Bench bench;
    bench.machine.Faults().userPagesAbove4Gb = true;
    EXPECT_EQ(bench.client.Request(kHoldBuffer, bench.client.LockBuffer(surface.pixels)), -1);
    EXPECT_THAT(bench.machine.KernelLog(), HasSubstr("Error: page is above 4GB (0x00000003"));
}

TEST(Dma, LooksUpAnyOffsetFromAnyCursor)
{
    Surface surface;
    Bench bench;
    bench.client.Require(kHoldBuffer, bench.client.LockBuffer(surface.pixels));

    const struct {
        uint32_t offset;
        uint32_t lengthBytes;
    } cases[] = {{0, 3096}, {3095, 1}, {3096, 4096}, {19999, 1}, {10, 3086}, {11288, 4096}, {11287, 1}};
    for (const uint32_t backwards : {0, 1}) {
        for (const auto& [offset, lengthBytes] : cases) {
            const auto run = bench.client.Query<TestProtocol::Run>(kLookUp, Lookup{offset, backwards});
            EXPECT_EQ(run.lengthBytes, lengthBytes) << offset;
            const uint8_t mark = surface.pixels[offset] + 1;
            bench.machine.Dma().Write(run.busAddress, {&mark, 1});
            EXPECT_EQ(surface.pixels[offset], mark) << offset;
        }
        EXPECT_EQ(bench.client.Request(kLookUp, Lookup{20000, backwards}, TestProtocol::Run{}), -1);
    }
}

TEST(Dma, KeepsAFreedBufferMappedUntilItsLastUserLetsGo)
{
    Surface surface;
    Bench bench;
    const size_t idlePages = bench.machine.Dma().MappedPageCount();
    const uint32_t list = bench.client.CreateEventList();
    const uint32_t buffer = bench.client.LockBuffer(surface.pixels);
    bench.client.Require(kHoldBuffer, buffer);

    EXPECT_EQ(bench.client.Request(IOCTL_TQ_FREE_BUFFER, buffer), 0);
    EXPECT_EQ(bench.client.Request(IOCTL_TQ_FREE_BUFFER, buffer), -1);
    StartFrame(bench.client);
    EXPECT_EQ(bench.client.NextEvent(list).signal, kSignalFrame);
    EXPECT_TRUE(std::ranges::equal(surface.pixels, Picture(0)));

    // The test core forgets to stop its board when it lets go, and the machine notices.
    EXPECT_EQ(bench.client.Request(kHoldBuffer, buffer), -1);
    EXPECT_EQ(bench.machine.Dma().MappedPageCount(), idlePages);
    StartFrame(bench.client);
    EXPECT_EQ(bench.client.NextEvent(list), Protocol::kNoEvent);
    EXPECT_THAT(bench.machine.TakeFailures(), ElementsAre(HasSubstr("leaves mapped memory")));
    EXPECT_TRUE(std::ranges::equal(surface.pixels, Picture(0)));
}

TEST(Dma, LeavesNoHalfBuiltBufferBehind)
{
    Surface surface;
    Bench bench;
    const auto idle = bench.machine.Resources().Outstanding();
    const auto resultsOfEachFailure = [&](uint32_t code, Testing::Buffer input) {
        std::vector<int32_t> results;
        for (;;) {
            bench.machine.Faults().allocationsUntilFailure = results.size() + 1;
            Protocol::KernelBufferReply reply{};
            const int32_t result = bench.client.Request(code, input, reply);
            if (result == 0)
                break;
            results.push_back(result);
            EXPECT_EQ(bench.machine.Resources().Outstanding(), idle);
        }
        bench.machine.Faults().allocationsUntilFailure = 0;
        bench.client.Require(IOCTL_TQ_FREE_BUFFER, 0u);
        return results;
    };
    const auto address = reinterpret_cast<uintptr_t>(&surface.pixels);
    EXPECT_THAT(resultsOfEachFailure(IOCTL_TQ_LOCK_USER_BUFFER, Protocol::LockBufferRequest{address, 20000}),
                ElementsAre(-12, -105, -105, -105, -1));
    EXPECT_THAT(resultsOfEachFailure(IOCTL_TQ_ALLOCATE_KERNEL_BUFFER, uint64_t{20000}),
                ElementsAre(-12, -105, -105, -105, -105, -1));

    EXPECT_EQ(
        bench.client.Request(IOCTL_TQ_LOCK_USER_BUFFER, Protocol::LockBufferRequest{address, 0}, Bytes(4)),
        -1);
    EXPECT_EQ(bench.client.Request(IOCTL_TQ_ALLOCATE_KERNEL_BUFFER, uint64_t{0}, Bytes(16)), -1);
    EXPECT_EQ(bench.client.Request(IOCTL_TQ_ALLOCATE_KERNEL_BUFFER, uint64_t{1}, Bytes(15)), -22);
    EXPECT_EQ(bench.client.Request(IOCTL_TQ_LOCK_USER_BUFFER, Protocol::LockBufferRequest{16, 100}, Bytes(4)),
              -1);
    // Pages that the board could not write into.
    void* readOnly = mmap(nullptr, 8192, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(readOnly, MAP_FAILED);
    const Protocol::LockBufferRequest readOnlyRange{reinterpret_cast<uintptr_t>(readOnly) + 100, 5000};
    EXPECT_EQ(bench.client.Request(IOCTL_TQ_LOCK_USER_BUFFER, readOnlyRange, Bytes(4)), -1);
    munmap(readOnly, 8192);
    EXPECT_THAT(bench.machine.KernelLog(), HasSubstr("CDmaBuffer::Lock: Cannot lock buffer\n"));
    EXPECT_EQ(bench.machine.Resources().Outstanding(), idle);
}

TEST(Dma, IsNotReportedWhileInterruptsAreLost)
{
    Surface surface;
    Bench bench;
    const uint32_t list = bench.client.CreateEventList();
    bench.client.Require(kHoldBuffer, bench.client.LockBuffer(surface.pixels));
    bench.board.Faults().interruptsLost = true;
    StartFrame(bench.client);
    EXPECT_EQ(bench.client.NextEvent(list), Protocol::kNoEvent);
}

TEST(CodePort, RefusesBadSizesAndGivesUpOnASilentBoard)
{
    Bench bench;
    EXPECT_EQ(bench.client.Request(kWriteCode), -1);
    EXPECT_EQ(bench.client.Request(kWriteCode, {}, Bytes(6)), -1);

    bench.client.Require(kWriteCode, {}, std::array{CommandWord(Width, 1), 0u, 0x7F000000u, 0u});
    EXPECT_THAT(bench.machine.TakeFailures(),
                ElementsAre("test: unknown code word 0x01010000", "test: unknown code word 0x7F000000"));

    bench.board.Faults().stuckReadyBit = true;
    const Sim::Time start = bench.machine.GetClock().Now();
    EXPECT_EQ(bench.client.Request(kWriteCode, {}, std::array{CommandWord(Width, 0), 8u}), -1);
    EXPECT_EQ(bench.machine.GetClock().Now() - start, 100ms);
}

} // namespace
