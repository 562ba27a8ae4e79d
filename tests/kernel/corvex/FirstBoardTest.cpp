// Bring-up, the descriptors of the programs and the requests of the first-generation Corvex cores.
#include "protocol/SerialRequests.h"
#include "sim/Installation.h"
#include "support/corvex/FirstCorvexRig.h"

#include <cstdlib>
#include <cstring>

using namespace Protocol::FirstCorvex;
using namespace Testing;

namespace {

using enum Protocol::KernelSignal;

/// What a port on a MAX3100 UART answers to IOCTL_TQ_COM_IDENTIFY.
constexpr uint32_t kMax3100Signature = 31;

struct Descriptor {
    uint32_t busAddress, localAddress, count, link;
};

Descriptor DescriptorAt(FirstCorvexRig& rig, uint32_t slot)
{
    auto board = rig.Board();
    const uint32_t address = kBoardMemoryBase + 16 * slot;
    Sim::LocalMemory& memory = board->Memory();
    return {memory.ReadWord(address), memory.ReadWord(address + 4), memory.ReadWord(address + 8),
            memory.ReadWord(address + 12)};
}

/// A page-aligned buffer, freed with the test.
struct AlignedPages {
    explicit AlignedPages(size_t sizeBytes)
        : data(static_cast<uint8_t*>(std::aligned_alloc(4096, (sizeBytes + 4095) / 4096 * 4096))),
          size(sizeBytes)
    {
        std::memset(data, 0, size);
    }
    ~AlignedPages() { std::free(data); }
    uint8_t* data;
    size_t size;
};

ImageProgramRequest Progressive(uint32_t lines, uint32_t first, uint32_t stored, uint32_t widthBytes,
                                uint32_t buffer)
{
    ImageProgramRequest request{};
    request.widthPixels = widthBytes;
    request.heightLines = stored;
    request.pitchBytes = widthBytes;
    request.pixelBytes = 1;
    request.blockBytes = 4096;
    request.planeCount = 1;
    request.boardPitchPixels = widthBytes;
    request.boardLines = lines;
    request.firstLine = first;
    request.buffers[0] = buffer;
    return request;
}

TEST(FirstCorvexProgram, TakesSlotsFromTheTopOfThePool)
{
    FirstCorvexRig rig("tarn");
    AlignedPages pages(2048);
    const uint32_t buffer = rig.client.LockBuffer(Buffer(pages.data, pages.size));
    rig.RequireTransfer(Progressive(4, 1, 2, 1024, buffer));

    const uint32_t locals[] = {0x400003F8, 0x40000400, 0x40000800, 0x40000FF8};
    const uint32_t counts[] = {0x04000008, 0x04000400, 0x04000400, 0x05000008};
    for (uint32_t i = 0; i < 4; ++i) {
        const Descriptor descriptor = DescriptorAt(rig, 0x3FFFF - i);
        EXPECT_EQ(descriptor.localAddress, locals[i]) << i;
        EXPECT_EQ(descriptor.count, counts[i]) << i;
        EXPECT_EQ(descriptor.link, i < 3 ? (kBoardMemoryBase + 16 * (0x3FFFE - i)) | 8 : 0x4000000C) << i;
    }
    // The stored lines go to the buffer, the skipped ones to the one scratch page.
    EXPECT_EQ(DescriptorAt(rig, 0x3FFFE).busAddress + 1024, DescriptorAt(rig, 0x3FFFD).busAddress);
    EXPECT_EQ(DescriptorAt(rig, 0x3FFFF).busAddress, DescriptorAt(rig, 0x3FFFC).busAddress);
}

TEST(FirstCorvexProgram, DiscardsInPiecesOfAtMostAPage)
{
    FirstCorvexRig rig("dravo");
    ImageProgramRequest request = Progressive(10, 0, 0, 1000, 0);
    request.bufferState = -1;
    rig.RequireTransfer(request);
    EXPECT_EQ(DescriptorAt(rig, 0x7FFFF).count, 4096u | 4 << 26);
    EXPECT_EQ(DescriptorAt(rig, 0x7FFFE).count, 4096u | 4 << 26);
    EXPECT_EQ(DescriptorAt(rig, 0x7FFFD).count, 1808u | 2 << 26 | 1 << 24);
}

TEST(FirstCorvexProgram, RefusesWhatItCannotBuild)
{
    FirstCorvexRig rig("tarn");
    AlignedPages pages(4096);
    const uint32_t buffer = rig.client.LockBuffer(Buffer(pages.data, pages.size));
    uint32_t index = 99;

    ImageProgramRequest request = Progressive(4, 0, 4, 1024, buffer);
    request.bufferState = 4096;
    EXPECT_EQ(rig.CreateTransfer(request, index), -1) << "a buffer state beyond the table";
    request.bufferState = 0;
    request.planeCount = 5;
    EXPECT_EQ(rig.CreateTransfer(request, index, 5), -1) << "five planes";
    request.planeCount = 1;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_TRANSFER, Buffer(&request, kImageProgramHead),
                                 Buffer(&index, sizeof index)),
              -1)
        << "a record without its buffer";

    // A build that fails still hands out its transfer, which a delete frees.
    request.blockBytes = 0;
    index = 99;
    EXPECT_EQ(rig.CreateTransfer(request, index), -1);
    EXPECT_EQ(index, 0u);
    request.blockBytes = 4096;
    request.heightLines = 5;
    request.boardLines = 5;
    EXPECT_EQ(rig.CreateTransfer(request, index), -1) << "lines beyond the buffer";
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, uint32_t{0}), 0);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_WINDOW_TRANSFER, WindowProgramRequest{}, Buffer(&index, 4)),
              -1);
}

class SecondFieldTest : public testing::TestWithParam<bool> {};

TEST_P(SecondFieldTest, StartsTheOtherFieldOnTheSecondChain)
{
    constexpr uint32_t kLineBytes = 128;
    constexpr uint32_t kLines = 10;
    FirstCorvexRig rig("tarn");
    rig.UseHostRoutine(GetParam());
    rig.SetCamera(0, kLineBytes, kLines, 1, 2);
    Words transfers;
    for (uint32_t surface = 0; surface < 2; ++surface) {
        GuardedMemory& memory = rig.memory.emplace_back(kLineBytes * kLines);
        ImageProgramRequest request = Progressive(
            kLines, 0, kLines, kLineBytes, rig.client.LockBuffer(Buffer(memory.Data(), memory.Size())));
        request.twoFields = 1;
        request.bufferState = static_cast<int32_t>(surface);
        rig.InitialiseState(surface);
        transfers.push_back(rig.RequireTransfer(request));
    }
    ASSERT_EQ(rig.Start(0, transfers), 0);
    rig.Go(0);
    EXPECT_EQ(rig.EventsUntil(kEventSurfaceFilled).back().value, 0u);
    EXPECT_EQ(rig.EventsUntil(kEventSurfaceFilled).back().value, 1u);

    // The first frame puts its first field on the even lines, the second on the odd ones.
    for (uint32_t frame = 0; frame < 2; ++frame) {
        const Bytes stream = rig.Frame(0, frame);
        const GuardedMemory& memory = rig.memory[frame];
        for (uint32_t line = 0; line < kLines; ++line) {
            const uint32_t field = line < kLines / 2 ? 0 : 1;
            const uint32_t place = 2 * (line % (kLines / 2)) + (field ^ frame);
            EXPECT_TRUE(std::equal(&stream[line * kLineBytes], &stream[(line + 1) * kLineBytes],
                                   memory.Image().begin() + place * kLineBytes))
                << "frame " << frame << " line " << line;
        }
        EXPECT_TRUE(memory.GuardsIntact());
    }
}

INSTANTIATE_TEST_SUITE_P(Routines, SecondFieldTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Host" : "Direct"; });

class TintaraSegmentTest : public testing::TestWithParam<bool> {};

TEST_P(TintaraSegmentTest, StoresTheWindowOfASegmentedStream)
{
    // Lines of 256 pixels in 4 segments of 64, groups of 2 lines, 2 planes; the window starts 16 pixels
    // and 2 lines in, and keeps its place in the buffer.
    constexpr uint32_t kPlanes = 2, kLines = 12, kFirst = 2, kStored = 8, kLead = 16, kWidth = 200,
                       kPitch = 256;
    FirstCorvexRig rig("tintara");
    rig.UseHostRoutine(GetParam());
    rig.SetCamera(0, 256, kLines, kPlanes);
    rig.SendCode({Protocol::CommandWord(Protocol::Opcode::Segment, 0), 64,
                  Protocol::CommandWord(Protocol::Opcode::Group, 0), 2});
    ImageProgramRequest request{};
    request.widthPixels = kWidth;
    request.heightLines = kStored;
    request.pitchBytes = kPitch;
    request.pixelBytes = kPlanes;
    request.planeCount = kPlanes;
    request.leadPixels = kLead;
    request.firstLine = kFirst;
    request.segmentPixels = 64;
    request.segments = 4;
    request.groupLines = 2;
    request.groups = kLines / 2;
    for (uint32_t p = 0; p < kPlanes; ++p) {
        GuardedMemory& memory = rig.memory.emplace_back(kPitch * (kFirst + kStored));
        request.buffers[p] = rig.client.LockBuffer(Buffer(memory.Data(), memory.Size()));
    }
    rig.InitialiseState(0);
    ASSERT_EQ(rig.Start(0, {rig.RequireTransfer(request, kPlanes)}), 0);
    rig.Go(0);
    EXPECT_EQ(rig.EventsUntil(kEventSurfaceFilled).back(), (KernelEvent{kEventSurfaceFilled, 0, kStored}));

    const Bytes frame = rig.Frame(0);
    for (uint32_t p = 0; p < kPlanes; ++p) {
        Bytes expected(kPitch * (kFirst + kStored), GuardedMemory::kGuard);
        for (uint32_t line = kFirst; line < kFirst + kStored; ++line)
            std::memcpy(&expected[line * kPitch + kLead], &frame[(line * kPlanes + p) * 256 + kLead], kWidth);
        const GuardedMemory& memory = rig.memory[p];
        EXPECT_EQ(Bytes(memory.Image().begin(), memory.Image().end()), expected) << "plane " << p;
        EXPECT_TRUE(memory.GuardsIntact());
    }
}

INSTANTIATE_TEST_SUITE_P(Routines, TintaraSegmentTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Host" : "Direct"; });

TEST(FirstCorvexHostRoutine, QueuesTheStartsOfBothGrabbers)
{
    // Both grabbers finish frames at the same moments, so one restart waits for the other's copy.
    constexpr uint32_t kLineBytes = 256, kLines = 8, kFrames = 4;
    FirstCorvexRig rig("dravo");
    rig.UseHostRoutine(true);
    Words transfers[2];
    for (uint32_t g = 0; g < 2; ++g) {
        rig.SetCamera(g, kLineBytes, kLines, 1, kFrames);
        for (uint32_t surface = 0; surface < 2; ++surface) {
            GuardedMemory& memory = rig.memory.emplace_back(kLineBytes * kLines);
            ImageProgramRequest request = Progressive(
                kLines, 0, kLines, kLineBytes, rig.client.LockBuffer(Buffer(memory.Data(), memory.Size())));
            request.bufferState = static_cast<int32_t>(2 * g + surface);
            // The chains of the second grabber go to the other half of board memory.
            request.secondHalf = g;
            rig.InitialiseState(2 * g + surface);
            transfers[g].push_back(rig.RequireTransfer(request));
        }
    }
    ASSERT_EQ(rig.Start(0, transfers[0]), 0);
    ASSERT_EQ(rig.Start(1, transfers[1]), 0);
    rig.Go(0);
    rig.Go(1);
    uint32_t completions = 0;
    while (completions < 2 * 2) {
        const KernelEvent event = rig.client.NextEvent(rig.list);
        ASSERT_NE(event, Protocol::kNoEvent) << "after " << completions << " frames";
        completions += event.signal == kEventSurfaceFilled ? 1 : 0;
    }
    auto board = rig.Board();
    EXPECT_GE(board->FramesDelivered(0), 2u);
    EXPECT_GE(board->FramesDelivered(1), 2u);
    for (uint32_t g = 0; g < 2; ++g) {
        const Bytes frame = Sim::Corvex::FirstCorvexBoard::CameraFrame(board->Unit(g), g, 1);
        EXPECT_TRUE(std::equal(frame.begin(), frame.end(), rig.memory[2 * g + 1].Image().begin())) << g;
    }
}

TEST(FirstCorvexHostRoutine, FreesATransferThatItsCopyHeldLastInProcessContext)
{
    // The copy of the second surface waits for the write engine while its process closes the board,
    // which frees the transfers: the copy then holds the last reference to its transfer.
    constexpr uint32_t kLineBytes = 256, kLines = 8;
    FirstCorvexRig rig("tarn");
    rig.UseHostRoutine(true);
    rig.SetCamera(0, kLineBytes, kLines, 1, 3);
    const size_t commonBuffers = rig.machine.Resources().Count("common buffer");
    Words transfers;
    for (uint32_t surface = 0; surface < 2; ++surface) {
        GuardedMemory& memory = rig.memory.emplace_back(kLineBytes * kLines);
        ImageProgramRequest request = Progressive(
            kLines, 0, kLines, kLineBytes, rig.client.LockBuffer(Buffer(memory.Data(), memory.Size())));
        request.bufferState = static_cast<int32_t>(surface);
        rig.InitialiseState(surface);
        transfers.push_back(rig.RequireTransfer(request));
    }
    ASSERT_EQ(rig.Start(0, transfers), 0);
    rig.Board()->Faults().stuckReadyBit = true;
    rig.Go(0);
    ASSERT_THAT(rig.EventsUntil(kEventSurfaceFilled),
                testing::Contains(testing::Field(&KernelEvent::signal, 1u)));
    rig.Reopen();
    ASSERT_GT(rig.machine.Resources().Count("common buffer"), commonBuffers);

    rig.Board()->Faults().stuckReadyBit = false;
    // The copy completes in a deferred routine; the transfer's pages go back by the next request at the
    // latest.
    EXPECT_TRUE(rig.machine.GetClock().AdvanceUntil([&] {
        rig.client.Query(IOCTL_TQ_GET_BOARD_VARIANT);
        return rig.machine.Resources().Count("common buffer") == commonBuffers;
    }));
    EXPECT_THAT(rig.machine.TakeFailures(), testing::IsEmpty());
}

TEST(TintaraProgram, NeverEndsWithADiscard)
{
    FirstCorvexRig rig("tintara");
    ImageProgramRequest request{};
    request.bufferState = -1;
    request.pixelBytes = 1;
    request.segmentPixels = 0x3000;
    request.segments = 1;
    request.groupLines = 1;
    request.groups = 16;
    rig.RequireTransfer(request);
    uint32_t total = 0;
    for (uint32_t slot = 0x5FFFF;; --slot) {
        const Descriptor descriptor = DescriptorAt(rig, slot);
        EXPECT_EQ(descriptor.localAddress, kTintaraSource);
        EXPECT_LE(descriptor.count & 0xFFFFFF, 0xFFFFu);
        total += descriptor.count & 0xFFFFFF;
        if (descriptor.count & 1 << 24) {
            EXPECT_EQ(descriptor.count, 16u | 1 << 24) << "a last piece that is kept";
            break;
        }
        EXPECT_TRUE(descriptor.count & 1 << 26);
    }
    EXPECT_EQ(total, 0x30000u);
}

TEST(FirstCorvexProgram, RoundsTheStoredWidthAsTheBoardDelivers)
{
    // {board, width, what a stored line takes}
    const std::tuple<const char*, uint32_t, uint32_t> kCases[] = {
        {"tarn", 1022, 1024}, {"tarn", 1020, 1020}, {"tarn-cp", 1022, 1024}, {"tarn-cp", 1020, 1024}};
    for (const auto& [board, width, stored] : kCases) {
        FirstCorvexRig rig(board);
        AlignedPages pages(4096);
        ImageProgramRequest request =
            Progressive(1, 0, 1, width, rig.client.LockBuffer(Buffer(pages.data, pages.size)));
        request.boardPitchPixels = 2048;
        rig.RequireTransfer(request);
        EXPECT_EQ(DescriptorAt(rig, 0x3FFFF).count, stored | 1 << 26 | 1 << 24) << board << " " << width;
    }
}

// ---- Windows of the Dravo ----

struct WindowRequest {
    WindowProgramRequest head;
    WindowRecord windows[3];
};

class DravoWindowTest : public testing::TestWithParam<bool> {};

TEST_P(DravoWindowTest, DeliversTheWindowsInRecordOrder)
{
    FirstCorvexRig rig("dravo");
    rig.UseHostRoutine(GetParam());
    rig.SetCamera(0, 256, 16);
    GuardedMemory& memory = rig.memory.emplace_back(256 * 8);
    const uint32_t buffer = rig.client.LockBuffer(Buffer(memory.Data(), memory.Size()));
    rig.InitialiseState(0);

    WindowRequest request{};
    request.head = {0, 256, 8, 256, 0, {}, 0, 1, 0, buffer, {}, 12, 3};
    request.windows[0] = {16, 100, 0};
    request.windows[1] = {0, 256, 3};
    request.windows[2] = {200, 56, 7};
    uint32_t index = 99;
    ASSERT_EQ(rig.client.Request(IOCTL_TQ_CREATE_WINDOW_TRANSFER, request, Buffer(&index, sizeof index)), 0);
    ASSERT_EQ(rig.Start(0, {index}), 0);
    rig.Go(0);
    EXPECT_EQ(rig.EventsUntil(kEventSurfaceFilled).back().signal, kEventSurfaceFilled);

    const Bytes frame = rig.Frame(0);
    Bytes expected(256 * 8, GuardedMemory::kGuard);
    std::memcpy(&expected[16], &frame[0], 100);
    std::memcpy(&expected[3 * 256], &frame[100], 256);
    std::memcpy(&expected[7 * 256 + 200], &frame[356], 56);
    EXPECT_EQ(Bytes(memory.Image().begin(), memory.Image().end()), expected);
    EXPECT_TRUE(memory.GuardsIntact());

    // Without a buffer the board memory is read to the next bank boundary.
    request.head.bufferState = -1;
    ASSERT_EQ(rig.client.Request(IOCTL_TQ_CREATE_WINDOW_TRANSFER, request, Buffer(&index, sizeof index)), 0);
    request.head.bankShift = 32;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_WINDOW_TRANSFER, request, Buffer(&index, sizeof index)), -1);
    request.head.bankShift = 12;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CREATE_WINDOW_TRANSFER, Buffer(&request, sizeof request - 1),
                                 Buffer(&index, sizeof index)),
              -1);
}

INSTANTIATE_TEST_SUITE_P(Routines, DravoWindowTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Host" : "Direct"; });

TEST(DravoWindow, MarksTheBankBoundaryOfAWholeBank)
{
    FirstCorvexRig rig("dravo");
    WindowRequest request{};
    request.head = {0, 256, 8, 256, 0, {}, -1, 1, 0, 0, {}, 12, 1};
    request.windows[0] = {0, 412, 0};
    uint32_t index = 99;
    ASSERT_EQ(rig.client.Request(IOCTL_TQ_CREATE_WINDOW_TRANSFER,
                                 Buffer(&request, sizeof(WindowProgramRequest) + sizeof(WindowRecord)),
                                 Buffer(&index, sizeof index)),
              0);
    EXPECT_EQ(DescriptorAt(rig, 0x7FFFF).count, 4096u | 1 << 26 | 1 << 24);
}

// ---- Boards ----

struct Variant {
    const char* board;
    uint32_t variant;
    const char* typeLine;
};

const Variant kVariants[] = {
    {"tarn", 1, "Type: Corvex Tarn\n"},
    {"tarn-cp", 4, "Type: Corvex Tarn cPCI\n"},
    {"dravo-cp", 4, "Type: Corvex Dravo 2 cPCI\n"},
    {"dravo", 2, "Type: Corvex Dravo 2\n"},
    {"dravo-1", 1, "Type: Corvex Dravo\n"},
    {"tintara", 1, "Type: Rapidko Tintara\n"},
};

TEST(FirstCorvexBoard, NamesItsVariantAndLoadsWhicheverWayItsDoneInputReads)
{
    const std::vector<uint8_t> contents = Sim::ReadEepromFile("corvex");
    for (const Variant& variant : kVariants) {
        FirstCorvexRig rig(variant.board);
        EXPECT_EQ(rig.client.Query(IOCTL_TQ_GET_BOARD_VARIANT), variant.variant) << variant.board;
        // Each variant hears its identity EEPROM on its own pin.
        uint8_t identity[32];
        EXPECT_EQ(
            rig.client.Request(IOCTL_TQ_READ_NVMEMORY, uint32_t{224}, Buffer(identity, sizeof identity)), 0);
        EXPECT_TRUE(std::equal(identity, identity + sizeof identity, contents.begin() + 224))
            << variant.board;
        const std::optional<std::string> text = rig.machine.ReadProc(rig.core);
        ASSERT_TRUE(text) << variant.board;
        EXPECT_NE(text->find(variant.typeLine), std::string::npos) << *text;
    }
}

TEST(FirstCorvexBoard, LoadsItsBitstreamOnceWhileOpen)
{
    FirstCorvexRig rig("tarn");
    uint32_t resets;
    {
        auto board = rig.Board();
        resets = board->ResetCount();
        EXPECT_TRUE(board->Logic().IsConfigured());
    }
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_LOAD_FIRMWARE, ReadFirmware("dravo.bin")), 0);
    EXPECT_EQ(rig.Board()->ResetCount(), resets);
}

TEST(FirstCorvexBoard, ConfiguresAgainAfterTheLastFileCloses)
{
    FirstCorvexRig rig("dravo");
    uint32_t resets;
    {
        auto board = rig.Board();
        resets = board->ResetCount();
    }
    rig.client.Close();
    DeviceClient again(rig.machine, "/dev/cxdravo0");
    EXPECT_EQ(again.Request(IOCTL_TQ_LOAD_FIRMWARE, ReadFirmware("dravo.bin")), 0);
    auto board = rig.Board();
    EXPECT_GT(board->ResetCount(), resets);
    EXPECT_TRUE(board->Logic().IsConfigured());
}

TEST(FirstCorvexBoard, RefusesABitstreamOfAnotherBoard)
{
    FirstCorvexRig fresh("tarn", false);
    EXPECT_EQ(fresh.client.Request(IOCTL_TQ_LOAD_FIRMWARE, ReadFirmware("dravo.bin")), -1);
    EXPECT_NE(fresh.machine.KernelLog().find("CORVEX: FPGA not configured\n"), std::string::npos);
    EXPECT_EQ(fresh.client.Request(IOCTL_TQ_LOAD_FIRMWARE, Buffer()), -1);
    EXPECT_EQ(fresh.client.Request(IOCTL_TQ_LOAD_FIRMWARE, ReadFirmware("tarn.bin")), 0);
}

TEST(FirstCorvexBoard, ServesItsRequests)
{
    FirstCorvexRig rig("tarn");
    uint8_t identity[16];
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_NVMEMORY, uint32_t{250}, Buffer(identity, 8)), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_NVMEMORY, uint32_t{0}, Buffer(identity, sizeof identity)), 0);
    const std::vector<uint8_t> contents = Sim::ReadEepromFile("corvex");
    EXPECT_TRUE(std::equal(identity, identity + sizeof identity, contents.begin()));

    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_REGISTER, uint32_t{0x3000}, Buffer(identity, 4)), 0);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_REGISTER, uint32_t{0x3FFFE}, Buffer(identity, 4)), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_REGISTER, uint32_t{0x40000}, Buffer(identity, 4)), -1);

    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_REGISTER_LIST, {}, Buffer(identity, 6)), -1);
    uint32_t ids[5] = {0, 0, 0, 0, 0xABCD};
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_GET_PCI_IDS, {}, Buffer(ids, sizeof ids)), 0);
    EXPECT_EQ(ids[0], 0x1A6Eu);
    EXPECT_EQ(ids[1], kTarn);
    EXPECT_EQ(ids[4], 0xABCDu) << "the fifth word stays as it was";

    {
        auto board = rig.Board();
        board->Registers()[0x1F000] = 5 << 16;
    }
    const uint32_t grabberTwo[3] = {2, 0, 0};
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_READ_RATE, grabberTwo), 5u);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_COM_SHUTDOWN), -38);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_CONFIGURE_FPGA, uint32_t{0}), -22);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_COM_CONFIG, uint32_t{1}), -1);
}

TEST(FirstCorvexBoard, RefusesBuffersAboveFourGigabytes)
{
    FirstCorvexRig rig("tintara");
    GuardedMemory& memory = rig.memory.emplace_back(3 * 4096);
    uint32_t index = 99;
    rig.machine.Faults().userPagesAbove4Gb = true;
    const Protocol::LockBufferRequest request{reinterpret_cast<uintptr_t>(memory.Data()), memory.Size()};
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_LOCK_USER_BUFFER, request, Buffer(&index, sizeof index)), -1);
    rig.machine.Faults().userPagesAbove4Gb = false;
    // The refused buffer left no entry behind.
    EXPECT_EQ(rig.client.LockBuffer(Buffer(memory.Data(), memory.Size())), 0u);
}

TEST(FirstCorvexBoard, ChoosesTheHostRoutineForLargeImagesAndKeepsItWhileTransfersExist)
{
    using Protocol::Corvex::TransferRoutineRequest;
    FirstCorvexRig rig("tarn");
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{0, 0x3FFFE000, 1}),
              0);
    ImageProgramRequest request = Progressive(4, 0, 0, 1024, 0);
    request.bufferState = -1;
    rig.RequireTransfer(request);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{1, 0, 0}), 0);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{0, 0x3FFFE000, 0}),
              -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_DELETE_TRANSFER, uint32_t{0}), 0);

    // The board flag halves the limit.
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SET_BOARD_FLAG, uint32_t{1}), 0);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{0, 0x1FFFF000, 0}),
              0);
    rig.RequireTransfer(request);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{1, 0, 0}), 0);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_SET_BOARD_FLAG, Buffer(&request, 3)), -1);
}

TEST(FirstCorvexBoard, WritesLargeTablesInChunks)
{
    FirstCorvexRig rig("tarn");
    size_t before;
    {
        auto board = rig.Board();
        before = board->BoardWrites().size();
    }
    const std::vector<uint32_t> table(0x20000 / 4, 0x01020304);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_LUT, uint32_t{0}, table), 0);
    auto board = rig.Board();
    const auto& writes = board->BoardWrites();
    ASSERT_EQ(writes.size(), before + 3);
    EXPECT_EQ(writes[before], std::make_pair(0x40000000u, 0xFFFCu));
    EXPECT_EQ(writes[before + 1], std::make_pair(0x4000FFFCu, 0xFFFCu));
    EXPECT_EQ(writes[before + 2], std::make_pair(0x4001FFF8u, 8u));
    EXPECT_EQ(board->Memory().ReadWord(0x4001FFFC), 0x01020304u);
}

TEST(FirstCorvexBoard, GivesUpOnAWriteEngineThatNeverGetsReady)
{
    FirstCorvexRig rig("tarn");
    rig.Board()->Faults().stuckReadyBit = true;
    const std::vector<uint32_t> table(16, 0x0A0B0C0D);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_LUT, uint32_t{0x100}, table), -1);
    // The request took nothing with it: the engine serves the next writer.
    rig.Board()->Faults().stuckReadyBit = false;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_LUT, uint32_t{0x100}, table), 0);
    EXPECT_EQ(rig.Board()->Memory().ReadWord(0x40000100), 0x0A0B0C0Du);
}

TEST(FirstCorvexBoard, ReadsAndWritesBoardMemoryThroughItsWindow)
{
    FirstCorvexRig rig("tarn");
    // A write goes word by word to one place, as through a port.
    const uint32_t word = 0x11223344;
    EXPECT_EQ(
        rig.client.Request(IOCTL_TQ_WRITE_BOARD_MEMORY, uint32_t{0x40000100}, Buffer(&word, sizeof word)), 0);
    uint32_t back[2] = {};
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_BOARD_MEMORY, uint32_t{0x40000100}, Buffer(back, 4)), 0);
    EXPECT_EQ(back[0], word);
    // The idle descriptor loops on itself.
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_BOARD_MEMORY, uint32_t{0x40000004}, Buffer(back, sizeof back)),
              0);
    EXPECT_EQ(back[0], 0x40000010u);
    EXPECT_EQ(back[1], 4u) << "a variant-1 Tarn moves 4 bytes a turn";
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_BOARD_MEMORY, uint32_t{0x4003FFFC}, Buffer(back, sizeof back)),
              -1);
}

// ---- Serial ports ----

TEST(FirstCorvexSerial, ConfiguresTheUartAndChangesItsRate)
{
    FirstCorvexRig rig("tarn");
    DeviceClient port(rig.machine, "cxtarn", 128);
    {
        auto board = rig.Board();
        const auto& commands = board->Uart(0).Commands();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.back(), 0xCC0Bu);
        EXPECT_EQ(board->RegisterWrites().back(), std::make_pair(0x1000u, 0x40000000u));
    }
    EXPECT_EQ(port.Request(IOCTL_SERIAL_SET_BAUD_RATE, uint32_t{57600}), 0);
    EXPECT_EQ(rig.Board()->Uart(0).Configuration(), 0xCC02u);
    EXPECT_EQ(port.Request(IOCTL_SERIAL_SET_BAUD_RATE, uint32_t{31250}), -22);
    EXPECT_EQ(port.Request(IOCTL_SERIAL_SET_BAUD_RATE, Buffer("\x00\xE1\x00", 3)), -1);
    EXPECT_EQ(rig.Board()->Uart(0).Configuration(), 0xCC02u);
    EXPECT_EQ(port.Request(Protocol::SerialCode(29)), -38) << "the properties";
    EXPECT_EQ(port.Query(IOCTL_TQ_COM_IDENTIFY), kMax3100Signature);
    EXPECT_EQ(rig.machine.Core("cxtarn").Open(129).status, -22);
}

TEST(FirstCorvexSerial, ServesACharacterThatCameWhileTheEngineWasBusy)
{
    FirstCorvexRig rig("tintara");
    DeviceClient port(rig.machine, "cxtntra", 128);
    EXPECT_EQ(port.Query(IOCTL_TQ_COM_IDENTIFY), kMax3100Signature);
    {
        auto board = rig.Board();
        board->Uart(0).HoldEngine(true);
        board->Uart(0).Receive('Q');
    }
    rig.machine.GetClock().Advance(std::chrono::milliseconds(5));
    uint8_t received[2] = {};
    EXPECT_EQ(port.File().Read(received, sizeof received), 0);
    {
        auto board = rig.Board();
        board->Uart(0).HoldEngine(false);
    }
    rig.machine.GetClock().Advance(std::chrono::milliseconds(5));
    EXPECT_EQ(port.File().Read(received, sizeof received), 1);
    EXPECT_EQ(received[0], 'Q');
}

TEST(FirstCorvexSerial, DropsWhatAFullQueueCannotTake)
{
    FirstCorvexRig rig("tarn");
    DeviceClient port(rig.machine, "cxtarn", 128);
    {
        auto board = rig.Board();
        for (uint32_t i = 0; i < 256; ++i)
            board->Uart(0).Receive(static_cast<uint8_t>(i));
    }
    rig.machine.GetClock().Advance(std::chrono::milliseconds(50));
    Bytes received(300);
    EXPECT_EQ(port.File().Read(received.data(), static_cast<uint32_t>(received.size())), 255);
    EXPECT_EQ(received[254], 254);
    const auto status = port.Query<Protocol::SerialStatus>(IOCTL_SERIAL_GET_COMMSTATUS);
    EXPECT_EQ(status.errors, uint32_t{Protocol::kQueueOverrun});
}

TEST(FirstCorvexSerial, SendsAndReceivesOnBothPortsOfTheDravo)
{
    FirstCorvexRig rig("dravo");
    for (const int32_t minor : {128, 129}) {
        DeviceClient port(rig.machine, "cxdravo", minor);
        const uint32_t index = static_cast<uint32_t>(minor - 128);
        EXPECT_EQ(port.Query(IOCTL_TQ_COM_IDENTIFY), kMax3100Signature);
        const uint8_t text[] = {'a', 'b', 'c'};
        EXPECT_EQ(port.File().Write(text, sizeof text), 3);
        {
            auto board = rig.Board();
            EXPECT_EQ(board->Uart(index).Sent(), Bytes(text, text + 3));
            board->Uart(index).Receive('Z');
            board->Uart(index).Receive('Y', true);
        }
        rig.machine.GetClock().Advance(std::chrono::milliseconds(5));
        uint8_t received[4] = {};
        EXPECT_EQ(port.File().Read(received, sizeof received), 2) << minor;
        EXPECT_EQ(received[0], 'Z');
        EXPECT_EQ(received[1], 'Y');
        const auto status = port.Query<Protocol::SerialStatus>(IOCTL_SERIAL_GET_COMMSTATUS);
        EXPECT_EQ(status.errors, uint32_t{Protocol::kFramingError}) << minor;
    }
}

} // namespace
