// Frames through the descriptor chains of every Corvex core, checked byte by byte.
#include "support/corvex/CorvexRig.h"

#include <cstring>

using namespace Protocol::Corvex;
using namespace Testing;

namespace {

using enum Protocol::KernelSignal;

struct Geometry {
    const char* name;
    uint32_t lineBytes;
    uint32_t lines;
    uint32_t planes;
    LineOrder order;
    bool bottomUp;
    uint32_t windowLeft; ///< stores lineBytes - 2 x windowLeft bytes of each line, from this one
    uint32_t windowTop;  ///< and lines - 2 x windowTop lines
};

/// What the buffer of a plane must hold after one frame.
Bytes ExpectedPlane(const Bytes& stream, const Geometry& geometry, uint32_t plane)
{
    const uint32_t storedLines = geometry.lines - 2 * geometry.windowTop;
    const uint32_t storedBytes = geometry.lineBytes - 2 * geometry.windowLeft;
    Bytes image(size_t{storedBytes} * storedLines);
    const std::vector<uint32_t> places = StoredLineOrder(storedLines, geometry.order, geometry.bottomUp);
    for (uint32_t i = 0; i < storedLines; ++i) {
        const size_t streamLine = size_t{geometry.windowTop + i} * geometry.planes + plane;
        std::memcpy(&image[size_t{places[i]} * storedBytes],
                    &stream[streamLine * geometry.lineBytes + geometry.windowLeft], storedBytes);
    }
    return image;
}

/// The board counts every byte of a descriptor that does not discard, and the last descriptor of a
/// chain never does: a trailing discard piece counts as image.
uint32_t ExpectedLineCount(const Geometry& geometry)
{
    const uint32_t lineBytes = (geometry.lineBytes - 2 * geometry.windowLeft) * geometry.planes;
    const uint32_t lines = geometry.lines - 2 * geometry.windowTop;
    const uint32_t trailing = geometry.windowTop != 0
                                  ? (geometry.windowTop * geometry.lineBytes - 1) % 4096 + 1
                                  : geometry.windowLeft;
    return (lines * lineBytes + trailing) / lineBytes;
}

TransferRequest RequestFor(const Geometry& geometry, int32_t bufferState, const Words& buffers)
{
    TransferRequest request =
        CorvexRig::WholeImage(bufferState, 0, geometry.lineBytes, geometry.lines, buffers);
    TransferRegion& region = request.regions[0];
    region.linesBefore = geometry.windowTop;
    region.regionLines = geometry.lines - 2 * geometry.windowTop;
    for (uint32_t plane = 0; plane < geometry.planes; ++plane) {
        region.leadBytes[plane] = geometry.windowLeft;
        region.storedBytes[plane] = geometry.lineBytes - 2 * geometry.windowLeft;
        request.pitchBytes[plane] = region.storedBytes[plane];
    }
    request.lineOrder = geometry.order;
    request.bottomUp = geometry.bottomUp;
    return request;
}

enum class Routine { Direct, Host };

class AcquisitionTest : public testing::TestWithParam<std::tuple<std::string, Geometry, Routine>> {};

TEST_P(AcquisitionTest, FramesArriveByteForByte)
{
    const auto& [board, geometry, routine] = GetParam();
    CorvexRig rig(board);
    rig.SetCamera(0, geometry.lineBytes, geometry.lines, geometry.planes);
    rig.client.Require(IOCTL_TQ_SELECT_TRANSFER_ROUTINE,
                       TransferRoutineRequest{routine == Routine::Host, 0, 0});

    Words buffers;
    const uint32_t storedBytes =
        (geometry.lineBytes - 2 * geometry.windowLeft) * (geometry.lines - 2 * geometry.windowTop);
    for (uint32_t plane = 0; plane < geometry.planes; ++plane) {
        GuardedMemory& memory = rig.memory.emplace_back(storedBytes);
        buffers.push_back(rig.client.LockBuffer(Buffer(memory.Data(), memory.Size())));
    }
    rig.InitialiseState(0);
    const uint32_t transfer = rig.RequireTransfer(RequestFor(geometry, 0, buffers));
    ASSERT_EQ(rig.Start(0, {transfer}), 0);
    rig.Go(0);

    std::vector<KernelEvent> events = rig.EventsUntil(kEventSurfaceFilled);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().signal, kEventSurfaceFilled);
    EXPECT_EQ(events.back().value, 0u);
    EXPECT_EQ(events.back().value2, ExpectedLineCount(geometry));

    Sim::UnitSettings settings;
    {
        auto access = rig.Board();
        settings = access->Unit(0);
        EXPECT_EQ(access->FramesDelivered(0), 1u);
    }
    const Bytes stream = Sim::Corvex::CorvexBoard::CameraFrame(settings, 0, 0);
    for (uint32_t plane = 0; plane < geometry.planes; ++plane) {
        const GuardedMemory& memory = rig.memory[plane];
        const Bytes image(memory.Image().begin(), memory.Image().end());
        EXPECT_EQ(image, ExpectedPlane(stream, geometry, plane)) << "plane " << plane;
        EXPECT_TRUE(memory.GuardsIntact()) << "plane " << plane;
    }
    EXPECT_EQ(rig.State(0), static_cast<uint32_t>(Protocol::BufferState::Filled));
}

const Geometry kGeometries[] = {
    {"Whole", 256, 12, 1, LineOrder::Normal, false, 0, 0},
    {"Window", 256, 12, 1, LineOrder::Normal, false, 16, 2},
    {"FourPlanes", 96, 8, 4, LineOrder::Normal, false, 0, 0},
    {"BottomUp", 200, 10, 1, LineOrder::Normal, true, 0, 0},
    {"TwoFields", 128, 10, 1, LineOrder::TwoFields, false, 0, 0},
    {"FromBothEnds", 64, 6, 1, LineOrder::FromBothEnds, false, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(
    Cores, AcquisitionTest,
    testing::Combine(testing::Values("cfa", "quillo", "fenn", "tolvane", "osker", "vandel"),
                     testing::ValuesIn(kGeometries), testing::Values(Routine::Direct, Routine::Host)),
    [](const auto& info) {
        return std::get<0>(info.param) + std::string(std::get<1>(info.param).name) +
               (std::get<2>(info.param) == Routine::Host ? "Host" : "Direct");
    });

class KernelBufferTest : public testing::TestWithParam<std::tuple<std::string, Routine>> {};

TEST_P(KernelBufferTest, TakesAFrame)
{
    constexpr uint32_t kLineBytes = 512;
    constexpr uint32_t kLines = 16;
    const auto& [board, routine] = GetParam();
    CorvexRig rig(board);
    rig.client.Require(IOCTL_TQ_SELECT_TRANSFER_ROUTINE,
                       TransferRoutineRequest{routine == Routine::Host, 0, 0});
    rig.SetCamera(0, kLineBytes, kLines);
    const auto reply = rig.client.Query<Protocol::KernelBufferReply>(IOCTL_TQ_ALLOCATE_KERNEL_BUFFER,
                                                                     uint64_t{kLineBytes * kLines});
    rig.InitialiseState(3);
    const uint32_t transfer =
        rig.RequireTransfer(CorvexRig::WholeImage(3, 0, kLineBytes, kLines, {reply.index}));
    ASSERT_EQ(rig.Start(0, {transfer}), 0);
    rig.Go(0);
    EXPECT_EQ(rig.EventsUntil(kEventSurfaceFilled).back(), (KernelEvent{kEventSurfaceFilled, 0, kLines}));

    Sim::UnitSettings settings;
    {
        auto access = rig.Board();
        settings = access->Unit(0);
    }
    const Bytes stream = Sim::Corvex::CorvexBoard::CameraFrame(settings, 0, 0);
    const auto* image = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(reply.address));
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), image));
}

INSTANTIATE_TEST_SUITE_P(Cores, KernelBufferTest,
                         testing::Combine(testing::Values("cfa", "quillo", "fenn", "tolvane", "osker",
                                                          "vandel"),
                                          testing::Values(Routine::Direct, Routine::Host)),
                         [](const auto& info) {
                             return std::get<0>(info.param) +
                                    (std::get<1>(info.param) == Routine::Host ? "Host" : "Direct");
                         });

} // namespace

namespace {

class RegionTest : public testing::TestWithParam<std::string> {};

TEST_P(RegionTest, StoresEachBandOfTheImageWhereItsRegionSays)
{
    constexpr uint32_t kLineBytes = 128;
    constexpr uint32_t kPitch = 64;
    CorvexRig rig(GetParam());
    rig.SetCamera(0, kLineBytes, 8);
    GuardedMemory& memory = rig.memory.emplace_back(kPitch * 5);
    const uint32_t buffer = rig.client.LockBuffer(Buffer(memory.Data(), memory.Size()));
    rig.InitialiseState(0);

    // Two bands of four lines: two lines of the first, from byte 16, then three of the second.
    TransferRequest request = CorvexRig::WholeImage(0, 0, kLineBytes, 4, {buffer});
    request.regionCount = 2;
    request.pitchBytes[0] = kPitch;
    TransferRegion& first = request.regions[0];
    first.linesBefore = 1;
    first.regionLines = 2;
    first.leadBytes[0] = 16;
    first.storedBytes[0] = kPitch;
    TransferRegion& second = request.regions[1];
    second = first;
    second.linesBefore = 0;
    second.regionLines = 3;
    second.leadBytes[0] = 0;
    second.firstLine = 2;
    const uint32_t transfer = rig.RequireTransfer(request);
    ASSERT_EQ(rig.Start(0, {transfer}), 0);
    rig.Go(0);
    // With several regions the lines are not counted.
    EXPECT_EQ(rig.EventsUntil(kEventSurfaceFilled).back(), (KernelEvent{kEventSurfaceFilled, 0, 0}));

    Sim::UnitSettings settings;
    {
        auto access = rig.Board();
        settings = access->Unit(0);
    }
    const Bytes stream = Sim::Corvex::CorvexBoard::CameraFrame(settings, 0, 0);
    Bytes expected;
    for (const auto& [line, from] : {std::pair{1, 16}, {2, 16}, {4, 0}, {5, 0}, {6, 0}})
        expected.insert(expected.end(), &stream[line * kLineBytes + from],
                        &stream[line * kLineBytes + from + kPitch]);
    EXPECT_EQ(Bytes(memory.Image().begin(), memory.Image().end()), expected);
    EXPECT_TRUE(memory.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Cores, RegionTest,
                         testing::Values("cfa", "quillo", "fenn", "tolvane", "osker", "vandel"));

} // namespace

namespace {

// The last frame of a sequence ends unheard while interrupts are lost, and its DMA completes. Their report
// reaches the core after the grabber has been stopped and started again, either as interrupts come back
// after the start, or before it, but to a DPC that a busy processor holds up until the start is done. The
// new run must take none of it for its own.
TEST(CorvexAcquisition, ANewRunNeverTakesWhatTheStoppedOneLeft)
{
    constexpr uint32_t kLineBytes = 256;
    constexpr uint32_t kLines = 12;
    for (const std::string board : {"cfa", "quillo"}) {
        for (const bool isHeld : {false, true}) {
            SCOPED_TRACE(board + (isHeld ? ", held across the start" : ", after the start"));
            CorvexRig rig(board);
            Sim::DeferredHold& hold = rig.machine.Hold();
            const auto setLost = [&](bool isLost) { rig.Board()->Faults().interruptsLost = isLost; };
            rig.SetCamera(0, kLineBytes, kLines, 1, 2);
            const Words transfers{rig.AddSurface(0, kLineBytes, kLines),
                                  rig.AddSurface(1, kLineBytes, kLines)};
            ASSERT_EQ(rig.Start(0, transfers), 0);
            rig.Go(0);
            ASSERT_EQ(rig.EventsUntil(kEventSurfaceFilled).back().signal, kEventSurfaceFilled);

            setLost(true);
            ASSERT_TRUE(
                rig.machine.GetClock().AdvanceUntil([&] { return rig.Board()->FramesDelivered(0) == 2; }));
            // Half the frame period of the camera, by when the board has finished the frame's transfer and
            // the sequence.
            rig.machine.GetClock().Advance(std::chrono::milliseconds(10));
            rig.client.PendingEvents(rig.list);
            if (isHeld) {
                hold.Arm(Sim::DeferredHold::Point::SpinLock);
                setLost(false);
                ASSERT_TRUE(hold.AwaitHeld()) << "no DPC came";
            }
            ASSERT_EQ(rig.Control(Acquisition::Stop, 0), 0);
            for (uint32_t state = 0; state < 2; ++state) {
                rig.InitialiseState(state);
                std::ranges::fill(rig.memory[state].bytes, GuardedMemory::kGuard);
            }
            ASSERT_EQ(rig.Start(0, transfers), 0);
            hold.Release();
            setLost(false);

            rig.Go(0);
            std::vector<uint32_t> signals;
            for (const KernelEvent& event : rig.EventsUntil(kEventEndOfActivity))
                signals.push_back(event.signal);
            EXPECT_THAT(signals,
                        testing::ElementsAre(kEventStartOfSequence, kEventTrigger, kEventStartOfFrame,
                                             kEventEndOfFrame, kEventSurfaceFilled, kEventStartOfFrame,
                                             kEventEndOfFrame, kEventLastFrame, kEventSurfaceFilled,
                                             kEventEndOfSequence, kEventEndOfActivity));
            for (uint32_t state = 0; state < 2; ++state)
                EXPECT_TRUE(rig.memory[state].GuardsIntact()) << "surface " << state;
        }
    }
}

} // namespace
