// The descriptor chains and the signals of the two acquisition engines.
#include "support/Wait.h"
#include "support/corvex/CorvexRig.h"

#include <future>

using namespace Protocol::Corvex;
using namespace Testing;
using testing::ElementsAre;
using State = Protocol::BufferState;

namespace {

using enum Protocol::KernelSignal;

constexpr uint32_t kNoPosition = 0xFFFFFFFF;

std::vector<uint32_t> Signals(const std::vector<KernelEvent>& events)
{
    std::vector<uint32_t> signals;
    for (const KernelEvent& event : events)
        signals.push_back(event.signal);
    return signals;
}

/// A surface of the camera's whole picture, under buffer-state index `state`.
uint32_t AddSurface(CorvexRig& rig, uint32_t state, uint32_t lineBytes, uint32_t lines)
{
    GuardedMemory& memory = rig.memory.emplace_back(size_t{lineBytes} * lines);
    const uint32_t buffer = rig.client.LockBuffer(Buffer(memory.Data(), memory.Size()));
    rig.InitialiseState(state);
    return rig.RequireTransfer(
        CorvexRig::WholeImage(static_cast<int32_t>(state), 0, lineBytes, lines, {buffer}));
}

/// A transfer that throws the whole picture away.
uint32_t AddDiscard(CorvexRig& rig, uint32_t lineBytes, uint32_t lines)
{
    return rig.RequireTransfer(CorvexRig::WholeImage(-1, 0, lineBytes, lines, {}));
}

TEST(Corvex2GChain, DiscardsTheLinesBeforeARegionInPagesAndEndsOnItsLastDescriptor)
{
    CorvexRig rig("cfa");
    GuardedMemory& memory = rig.memory.emplace_back(1000);
    const uint32_t buffer = rig.client.LockBuffer(Buffer(memory.Data(), memory.Size()));
    TransferRequest request = CorvexRig::WholeImage(0, 0, 1000, 11, {buffer});
    request.regions[0].linesBefore = 10;
    request.regions[0].regionLines = 1;
    rig.RequireTransfer(request);

    auto board = rig.Board();
    std::vector<uint32_t> counts;
    uint32_t link = 0;
    for (uint32_t address = 0x40000010; counts.size() < 10;) {
        counts.push_back(board->Memory().ReadWord(address + 8));
        link = board->Memory().ReadWord(address + 12);
        if (counts.back() & 1 << 24)
            break;
        EXPECT_EQ(link, (address + 16) | 8);
        address = link & ~0xFu;
    }
    ASSERT_GE(counts.size(), 4u);
    EXPECT_THAT(std::vector(counts.begin(), counts.begin() + 3),
                ElementsAre(0x04001000u, 0x04001000u, 0x04000710u));
    EXPECT_EQ(counts.back() & 0xFF000000, 1u << 24);
    EXPECT_EQ(link, 0x4000000Cu);
}

TEST(Corvex2GSignals, FollowOneFrameFromArmingToItsEnd)
{
    CorvexRig rig("cfa");
    rig.SetCamera(0, 64, 4);
    const uint32_t surface = AddSurface(rig, 0, 64, 4);
    ASSERT_EQ(rig.Start(0, {surface}), 0);
    rig.Go(0);
    const std::vector<KernelEvent> events = rig.EventsUntil(kEventEndOfActivity);
    EXPECT_THAT(Signals(events),
                ElementsAre(kEventStartOfSequence, kEventTrigger, kEventStartOfFrame, kEventEndOfFrame,
                            kEventLastFrame, kEventSurfaceFilled, kEventEndOfSequence, kEventEndOfActivity));
    EXPECT_EQ(events[5], (KernelEvent{kEventSurfaceFilled, 0, 4}));
}

TEST(Corvex2GSignals, TimeOutWhenNoFrameComes)
{
    CorvexRig rig("quillo");
    rig.SetCamera(0, 64, 4);
    const uint32_t surface = AddSurface(rig, 0, 64, 4);
    ASSERT_EQ(rig.Start(0, {surface}, -1, 0, 100), 0);
    rig.Board()->Faults().noVideo = true;
    rig.Go(0);
    const std::vector<KernelEvent> events = rig.EventsUntil(kEventFailure);
    EXPECT_THAT(Signals(events), ElementsAre(kEventStartOfSequence, kEventTrigger, kEventFailure));
    EXPECT_EQ(events.back(), (KernelEvent{kEventFailure, 1, 0}));
}

TEST(Corvex3GSignals, ComeInTheOrderOfTheStatusBits)
{
    CorvexRig rig("fenn");
    const uint32_t surface = AddSurface(rig, 0, 64, 4);
    ASSERT_EQ(rig.Start(0, {surface}), 0);
    rig.Board()->RaiseStatus(0, 0x2C);
    EXPECT_THAT(Signals(rig.EventsUntil(kEventStartOfFrame)),
                ElementsAre(kEventStartOfSequence, kEventEndOfFrame, kEventTrigger, kEventStartOfFrame));
    rig.Board()->RaiseStatus(0, 0x01);
    EXPECT_THAT(Signals(rig.EventsUntil(kEventEndOfSequence)), ElementsAre(kEventEndOfSequence));
    rig.Board()->RaiseStatus(0, 0x04);
    EXPECT_THAT(Signals(rig.EventsUntil(kEventEndOfFrame)),
                ElementsAre(kEventStartOfSequence, kEventEndOfFrame));
}

TEST(Corvex3GQueue, TakesEveryFreeSurfaceAndNoDefaultBesideThem)
{
    CorvexRig rig("osker");
    Words surfaces;
    for (uint32_t state = 0; state < 4; ++state)
        surfaces.push_back(AddSurface(rig, state, 64, 4));
    ASSERT_EQ(rig.Start(0, surfaces, static_cast<int32_t>(AddDiscard(rig, 64, 4)), 0, -1, 8, 2), 0);
    EXPECT_EQ(rig.Board()->QueuedTransfers(0), 4u);
    for (uint32_t state = 0; state < 4; ++state)
        EXPECT_EQ(rig.State(state), static_cast<uint32_t>(State::Filling));

    ASSERT_EQ(rig.Control(Acquisition::Stop, 0), 0);
    EXPECT_EQ(rig.Board()->QueuedTransfers(0), 0u);
    for (uint32_t state = 0; state < 4; ++state)
        EXPECT_EQ(rig.State(state), static_cast<uint32_t>(State::Free));
}

TEST(Corvex3GQueue, ReportsTheLastFrameBeforeItsTransfer)
{
    CorvexRig rig("tolvane");
    rig.SetCamera(0, 64, 4);
    const uint32_t surface = AddSurface(rig, 0, 64, 4);
    ASSERT_EQ(rig.Start(0, {surface}), 0);
    rig.Go(0);
    const std::vector<KernelEvent> events = rig.EventsUntil(kEventEndOfSequence);
    EXPECT_THAT(Signals(events),
                ElementsAre(kEventStartOfSequence, kEventTrigger, kEventStartOfFrame, kEventEndOfFrame,
                            kEventLastFrame, kEventSurfaceFilled, kEventEndOfSequence));
    EXPECT_EQ(events[5], (KernelEvent{kEventSurfaceFilled, 0, 4}));
    EXPECT_EQ(rig.client.Query(IOCTL_TQ_READ_RATE, Words{0, 0, 0}), 4u);
    uint32_t rate = 0;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_RATE, Words{2, 0, 0}, rate), -1);
}

TEST(Corvex3GQueue, FallsBackOnTheDefaultTransfer)
{
    CorvexRig rig("vandel");
    rig.SetCamera(0, 64, 4);
    const uint32_t surface = AddSurface(rig, 0, 64, 4);
    rig.client.Require(IOCTL_TQ_BUFFER_STATE,
                       Protocol::BufferStateRequest{Protocol::BufferOperation::SetState, 0, 0,
                                                    static_cast<uint32_t>(State::Filled)});
    ASSERT_EQ(rig.Start(0, {surface}, static_cast<int32_t>(AddDiscard(rig, 64, 4))), 0);
    rig.Go(0);
    const std::vector<KernelEvent> events = rig.EventsUntil(kEventSurfaceFilled);
    EXPECT_EQ(events.back().signal, kEventSurfaceFilled);
    EXPECT_EQ(events.back().value, kNoPosition);
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(State::Filled));
}

TEST(Corvex3GTables, GoToBothGrabbersOfATolvane)
{
    for (const auto& [board, addresses] :
         {std::pair<std::string, Words>{"tolvane", {0x50001000, 0x40001000}}, {"fenn", {0x40001000}}}) {
        CorvexRig rig(board);
        const size_t before = rig.Board()->L2fAddresses().size();
        rig.client.Require(IOCTL_TQ_WRITE_LUT, uint32_t{0x1000}, Words{1, 2, 3, 4});
        const auto& written = rig.Board()->L2fAddresses();
        EXPECT_EQ(Words(written.begin() + static_cast<std::ptrdiff_t>(before), written.end()), addresses)
            << board;
    }
}

class HostChainTest : public testing::TestWithParam<std::string> {};

TEST_P(HostChainTest, CopiesDescriptorsPageByPage)
{
    // 299 discard descriptors of 4096 bytes and one for the last line, which lies in one page: a full
    // page of 256 descriptors and 44 more.
    constexpr uint32_t kLineBytes = 1024;
    constexpr uint32_t kLines = 1197;
    CorvexRig rig(GetParam());
    rig.client.Require(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{1, 0, 0});
    rig.SetCamera(0, kLineBytes, kLines);
    const auto buffer =
        rig.client.Query<Protocol::KernelBufferReply>(IOCTL_TQ_ALLOCATE_KERNEL_BUFFER, uint64_t{kLineBytes});
    rig.InitialiseState(0);
    TransferRequest request = CorvexRig::WholeImage(0, 0, kLineBytes, kLines, {buffer.index});
    request.regions[0].linesBefore = kLines - 1;
    request.regions[0].regionLines = 1;
    const uint32_t surface = rig.RequireTransfer(request);

    const size_t before = rig.Board()->Dma1Blocks().size();
    ASSERT_EQ(rig.Start(0, {surface}), 0);
    rig.Go(0);
    EXPECT_EQ(rig.EventsUntil(kEventSurfaceFilled).back(), (KernelEvent{kEventSurfaceFilled, 0, 1}));
    const auto& blocks = rig.Board()->Dma1Blocks();
    ASSERT_EQ(blocks.size(), before + 2);
    EXPECT_THAT(std::vector(blocks.begin() + static_cast<std::ptrdiff_t>(before), blocks.end()),
                ElementsAre(4096u, 704u));
}

INSTANTIATE_TEST_SUITE_P(Cores, HostChainTest, testing::Values("cfa", "fenn"));

} // namespace

namespace {

TEST(Corvex2GChain, StartsTheSecondFieldOnItsOwnChain)
{
    constexpr uint32_t kLineBytes = 128;
    constexpr uint32_t kLines = 10;
    CorvexRig rig("cfa");
    GuardedMemory& memory = rig.memory.emplace_back(kLineBytes * kLines);
    const uint32_t buffer = rig.client.LockBuffer(Buffer(memory.Data(), memory.Size()));
    rig.InitialiseState(0);
    TransferRequest request = CorvexRig::WholeImage(0, 0, kLineBytes, kLines, {buffer});
    request.lineOrder = LineOrder::TwoFields;
    const uint32_t transfer = rig.RequireTransfer(request);
    ASSERT_EQ(rig.Start(0, {transfer}), 0);

    auto board = rig.Board();
    const uint32_t first = board->Registers()[0x4000];
    const uint32_t second = board->Registers()[0x4800];
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    // Each chain takes one whole frame, and the second one begins with the odd lines.
    for (const uint32_t start : {first, second}) {
        uint32_t bytes = 0;
        uint32_t address = start;
        for (uint32_t count = 0; count < 100; ++count) {
            const uint32_t word = board->Memory().ReadWord(address + 8);
            bytes += word & 0xFFFFFF;
            if (word & 1 << 24)
                break;
            address = board->Memory().ReadWord(address + 12) & ~0xFu;
        }
        EXPECT_EQ(bytes, kLineBytes * kLines) << std::hex << start;
    }
}

TEST(CorvexChain, ReachesUserPagesAbove4Gb)
{
    constexpr uint32_t kLineBytes = 256;
    constexpr uint32_t kLines = 8;
    // The descriptors of both generations carry the upper half of a bus address.
    for (const char* board : {"fenn", "cfa", "quillo"}) {
        CorvexRig rig(board);
        rig.machine.Faults().userPagesAbove4Gb = true;
        rig.SetCamera(0, kLineBytes, kLines);
        GuardedMemory& memory = rig.memory.emplace_back(kLineBytes * kLines);
        const uint32_t buffer = rig.client.LockBuffer(Buffer(memory.Data(), memory.Size()));
        rig.InitialiseState(0);
        uint32_t transfer = 0;
        ASSERT_EQ(rig.CreateTransfer(CorvexRig::WholeImage(0, 0, kLineBytes, kLines, {buffer}), transfer), 0)
            << board;
        ASSERT_EQ(rig.Start(0, {transfer}), 0);
        rig.Go(0);
        EXPECT_EQ(rig.EventsUntil(kEventSurfaceFilled).back(), (KernelEvent{kEventSurfaceFilled, 0, kLines}));
        Sim::UnitSettings settings;
        {
            auto access = rig.Board();
            settings = access->Unit(0);
        }
        const Bytes stream = Sim::Corvex::CorvexBoard::CameraFrame(settings, 0, 0);
        EXPECT_EQ(Bytes(memory.Image().begin(), memory.Image().end()), stream);
    }
}

} // namespace

namespace {

class HostStartTest : public testing::TestWithParam<std::string> {};

TEST_P(HostStartTest, FailsWhenTheDescriptorsCannotBeSent)
{
    CorvexRig rig(GetParam());
    rig.client.Require(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{1, 0, 0});
    rig.SetCamera(0, 64, 4);
    const uint32_t surface = AddSurface(rig, 0, 64, 4);
    ASSERT_EQ(rig.Control(Acquisition::ConnectLine, 0), 0);
    // The start allocates the grabber's list, then the command that copies the descriptors.
    rig.machine.Faults().allocationsUntilFailure = 2;
    EXPECT_EQ(rig.Start(0, {surface}), -12);
    rig.machine.Faults().allocationsUntilFailure = 0;
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(State::Free));

    ASSERT_EQ(rig.Start(0, {surface}), 0);
    rig.Go(0);
    EXPECT_EQ(rig.EventsUntil(kEventSurfaceFilled).back(), (KernelEvent{kEventSurfaceFilled, 0, 4}));
}

// A board whose L2F controller never gets ready never takes the descriptors of a host start. The
// Corvex 2G start waits for them, and gives up after a bounded wait on the machine's clock; the 3G start
// does not wait, and its stop takes the command back at once. Either way the grabber ends up stopped with
// its surface free, and the board takes nothing of the abandoned start once it gets ready.
TEST_P(HostStartTest, GivesUpOnAControllerThatNeverGetsReady)
{
    constexpr auto kLeastWait = std::chrono::seconds(10);
    constexpr auto kMostWait = std::chrono::seconds(11);
    const bool isWaitingStart = GetParam() == "cfa" || GetParam() == "quillo";
    CorvexRig rig(GetParam());
    rig.client.Require(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{1, 0, 0});
    rig.SetCamera(0, 64, 4);
    const uint32_t surface = AddSurface(rig, 0, 64, 4);
    ASSERT_EQ(rig.Control(Acquisition::ConnectLine, 0), 0);
    Sim::Clock& clock = rig.machine.GetClock();
    rig.Board()->Faults().stuckReadyBit = true;

    const Sim::Time before = clock.Now();
    auto start = std::async(std::launch::async, [&] { return rig.Start(0, {surface}); });
    const bool hasReturned = start.wait_for(kPatience) == std::future_status::ready;
    const Sim::Duration waited = clock.Now() - before;
    // A start that still waits ends once the board gets ready, and with it the test.
    if (!hasReturned)
        rig.Board()->Faults().stuckReadyBit = false;
    ASSERT_TRUE(hasReturned) << "the start never returned";
    if (isWaitingStart) {
        EXPECT_EQ(start.get(), -1);
        EXPECT_GE(waited, kLeastWait);
        EXPECT_LE(waited, kMostWait);
    } else {
        EXPECT_EQ(start.get(), 0);
        EXPECT_EQ(waited, Sim::Duration{});
        const Sim::Time stopping = clock.Now();
        EXPECT_EQ(rig.Control(Acquisition::Stop, 0), 0);
        EXPECT_LT(clock.Now() - stopping, std::chrono::seconds(1)) << "the stop waited for the board";
    }
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(State::Free));

    rig.Board()->Faults().stuckReadyBit = false;
    rig.Go(0);
    EXPECT_THAT(rig.EventsUntil(kEventSurfaceFilled), testing::IsEmpty());
    EXPECT_EQ(rig.Board()->FramesDelivered(0), 0u);
    ASSERT_EQ(rig.Start(0, {surface}), 0);
    rig.Go(0);
    EXPECT_EQ(rig.EventsUntil(kEventSurfaceFilled).back(), (KernelEvent{kEventSurfaceFilled, 0, 4}));
}

// The same board refuses a table that it never takes, within the same bound, and keeps nothing of it.
TEST_P(HostStartTest, GivesUpOnATableThatTheControllerNeverTakes)
{
    CorvexRig rig(GetParam());
    Sim::Clock& clock = rig.machine.GetClock();
    const Words table{0x0A0B0C0D, 0x01020304};
    rig.Board()->Faults().stuckReadyBit = true;
    const Sim::Time before = clock.Now();
    auto write = std::async(std::launch::async,
                            [&] { return rig.client.Request(IOCTL_TQ_WRITE_LUT, uint32_t{0x1000}, table); });
    const bool hasReturned = write.wait_for(kPatience) == std::future_status::ready;
    const Sim::Duration waited = clock.Now() - before;
    rig.Board()->Faults().stuckReadyBit = false;
    ASSERT_TRUE(hasReturned) << "the write never returned";
    EXPECT_EQ(write.get(), -1);
    EXPECT_LE(waited, std::chrono::seconds(11));

    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_LUT, uint32_t{0x1000}, Words{7, 8}), 0);
    Words words(2);
    rig.client.Require(IOCTL_TQ_READ_BOARD_MEMORY, uint32_t{0x40001000}, words);
    EXPECT_THAT(words, ElementsAre(7u, 8u));
}

INSTANTIATE_TEST_SUITE_P(Cores, HostStartTest, testing::Values("cfa", "quillo", "osker", "fenn"));

} // namespace
