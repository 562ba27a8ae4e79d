#include "V3Rig.h"

#include <cstdlib>
#include <cstring>

namespace {

using Descriptor = std::array<uint32_t, 4>;

constexpr uint32_t kPageBytes = 4096;

Descriptor ReadDescriptor(V3Rig& rig, uint32_t engine, uint32_t localAddress)
{
    Descriptor words{};
    rig.Board()->Memory(engine).Read(localAddress, {reinterpret_cast<uint8_t*>(words.data()), sizeof words});
    return words;
}

struct AlignedMemory {
    explicit AlignedMemory(size_t sizeBytes)
        : bytes(static_cast<uint8_t*>(std::aligned_alloc(kPageBytes, sizeBytes))), size(sizeBytes)
    {
    }
    ~AlignedMemory() { std::free(bytes); }
    uint8_t* bytes;
    size_t size;
};

TEST(V3Transfers, BuildsAChainOfOnePieceALineUnlessALineCrossesAPage)
{
    AlignedMemory memory(V3Rig::kWidth * V3Rig::kHeight);
    V3Rig rig("prell");
    const uint32_t buffer = rig.client.LockBuffer({memory.bytes, memory.size});
    TransferRequest request = V3Rig::ImageTransfer(0, buffer);
    request.firstLineOffset = 0;
    rig.transfers = {rig.client.Query(IOCTL_TQ_CREATE_TRANSFER, request)};
    ASSERT_EQ(rig.Start(0), 0);
    const uint32_t pointer = rig.Board()->Registers()[0x4000];
    EXPECT_EQ(pointer, 0x7FE000u);

    const uint32_t first = 0x40000000 + pointer;
    const Descriptor line0 = ReadDescriptor(rig, 0, first);
    EXPECT_EQ(line0[0] % kPageBytes, 0u);
    EXPECT_EQ(line0[1], 0x40000000u);
    EXPECT_EQ(line0[2], 0x08000280u);
    EXPECT_EQ(line0[3], 0x40000008u);

    const Descriptor line6 = ReadDescriptor(rig, 0, first + 16 * 6);
    EXPECT_EQ(line6[0], line0[0] + 3840);
    EXPECT_EQ(line6[1], 0x40000060u);
    EXPECT_EQ(line6[2], 0x100u);
    EXPECT_EQ(line6[3], 0x407FFFF8u);
    const Descriptor rest = ReadDescriptor(rig, 0, line6[3] & ~0xFu);
    EXPECT_EQ(rest[0] % kPageBytes, 0u);
    EXPECT_NE(rest[0], line0[0] + kPageBytes) << "the pages should lie apart";
    EXPECT_EQ(rest[1], 0x40000060u);
    EXPECT_EQ(rest[2], 0x08000180u);
    EXPECT_EQ(rest[3], 0x40000008u);

    const Descriptor status = ReadDescriptor(rig, 0, first + 16 * V3Rig::kHeight);
    EXPECT_EQ(status[1], 0x4FFFFFF0u);
    EXPECT_EQ(status[2], 0x09000018u);
    EXPECT_EQ(status[3], 0x4000000Cu);
    rig.client.Close();
}

TEST(V3Transfers, EndsEachLineInTheHeaderAndSizesTheStatusByItsKind)
{
    struct Case {
        uint32_t kind;
        uint32_t statusLength;
    };
    for (const Case& test : {Case{2, 0x09000030}, Case{4, 0x09000020}, Case{6, 0x09000030}}) {
        // Within one page, so that each line is one piece.
        AlignedMemory memory(kPageBytes);
        V3Rig rig("prell");
        const uint32_t buffer = rig.client.LockBuffer({memory.bytes, 64 * 2});
        TransferRequest request = V3Rig::ImageTransfer(0, buffer, 64, 2);
        request.firstLineOffset = 0;
        request.headerBytes = 32;
        request.statusKind = test.kind;
        rig.transfers = {rig.client.Query(IOCTL_TQ_CREATE_TRANSFER, request)};
        ASSERT_EQ(rig.Start(0), 0);
        const uint32_t first = 0x40000000 + rig.Board()->Registers()[0x4000];

        for (uint32_t line = 0; line < 2; ++line) {
            const Descriptor piece = ReadDescriptor(rig, 0, first + 16 * line);
            EXPECT_EQ(piece[2], 64u) << "a line before a header carries no end flag";
            const Descriptor header = ReadDescriptor(rig, 0, piece[3] & ~0xFu);
            EXPECT_EQ(header[1], 0x40000000u);
            EXPECT_EQ(header[2], 0x0C000020u);
            EXPECT_EQ(header[3], 0x40000008u);
        }
        EXPECT_EQ(ReadDescriptor(rig, 0, first + 16 * 2)[2], test.statusLength) << test.kind;
        rig.client.Close();
    }
}

TEST(V3Transfers, AlignsLinesByBoard)
{
    struct Case {
        const char* board;
        uint32_t lineBytes;
    };
    for (const Case& test : {Case{"prell", 1008}, Case{"corrin", 1004}, Case{"orvane", 1008}}) {
        V3Rig rig(test.board);
        Bytes& memory = rig.memory.emplace_back(1008 * 4);
        const uint32_t buffer = rig.client.LockBuffer(memory);
        TransferRequest request = V3Rig::ImageTransfer(0, buffer, 1001, 4);
        request.pitchBytes = 0;
        request.firstLineOffset = 0;
        EXPECT_EQ(rig.client.Query(IOCTL_TQ_CREATE_TRANSFER, request), 0u);
        EXPECT_EQ(rig.client.Query(IOCTL_TQ_BUFFER_STATE,
                                   BufferStateRequest{BufferOperation::GetPlaneSize, 0, 0, 0}),
                  0u)
            << "nothing is filled yet";
        rig.transfers = {0};
        ASSERT_EQ(rig.Start(0), 0);
        const uint32_t first = 0x40000000 + rig.Board()->Registers()[0x4000];
        uint32_t total = 0;
        for (uint32_t address = first;;) {
            const Descriptor piece = ReadDescriptor(rig, 0, address);
            total += piece[2] & 0xFFFFFF;
            if (piece[3] == 0x40000008u)
                break;
            address = piece[3] & ~0xFu;
        }
        EXPECT_EQ(total, test.lineBytes) << test.board;
    }
}

TEST(V3Transfers, KeepsATransferWhoseChainFailsListedButUnnamed)
{
    constexpr uint32_t kUnwritten = 0xFFFFFFFF;
    V3Rig rig("orvane");
    const uint32_t buffer = rig.client.LockBuffer(rig.memory.emplace_back(64 * 4));
    TransferRequest good = V3Rig::ImageTransfer(0, buffer, 64, 4);
    good.firstLineOffset = 0;
    const auto refuse = [&](const Testing::Buffer& request, const char* why) {
        uint32_t index = kUnwritten;
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_TRANSFER, request, index), -1) << why;
        EXPECT_EQ(index, kUnwritten) << why;
    };

    // Refused before anything is listed.
    TransferRequest request = good;
    request.planeCount = 5;
    refuse(request, "five planes");
    request = good;
    request.surfaceSlot = 4096;
    refuse(request, "no such surface");
    request = good;
    request.statusKind = 5;
    refuse(request, "a status of unknown kind");
    Bytes shortRequest(176);
    std::memcpy(shortRequest.data(), &good, shortRequest.size());
    reinterpret_cast<TransferRequest*>(shortRequest.data())->planeCount = 2;
    refuse(shortRequest, "a request shorter than its planes");
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, uint32_t{0}), -1);

    // Listed, though the caller does not learn where.
    request = good;
    request.buffers[0] = 77;
    refuse(request, "no such buffer");
    request = good;
    request.lineCount = 5;
    refuse(request, "more lines than the buffer holds");
    rig.transfers = {rig.client.Query(IOCTL_TQ_CREATE_TRANSFER, good)};
    EXPECT_THAT(rig.transfers, ElementsAre(2));
    EXPECT_EQ(rig.Start(0, 0, {1}), -1) << "a chain that failed is never started";
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, uint32_t{1}), 0);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, uint32_t{1}), -1);

    // The release of the file takes the other, and gives its descriptor slots back.
    ASSERT_EQ(rig.Start(0), 0);
    const uint32_t firstPointer = rig.Board()->Registers()[0x4000];
    rig.client.Reopen("/dev/orvane0");
    rig.list = rig.client.CreateEventList();
    rig.memory.emplace_back(64 * 4);
    good.buffers[0] = rig.client.LockBuffer(rig.memory.back());
    rig.transfers = {rig.client.Query(IOCTL_TQ_CREATE_TRANSFER, good)};
    EXPECT_THAT(rig.transfers, ElementsAre(0));
    rig.fallback.reset();
    rig.client.Require(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::Initialise, 0, 0, 0});
    ASSERT_EQ(rig.Start(0), 0);
    EXPECT_GT(rig.Board()->Registers()[0x4000], firstPointer) << "the failed chains held slots above";
}

} // namespace
