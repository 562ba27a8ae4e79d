// Frames of every image program of the first-generation Corvex cores, checked byte by byte in pages
// that the simulated machine scatters.
#include "support/corvex/FirstCorvexRig.h"

#include <cstring>

using namespace Protocol::FirstCorvex;
using namespace Testing;

namespace {

using enum Protocol::KernelSignal;

/// One image program. Sizes are in bytes of one plane; pixels are one byte in each plane.
struct Program {
    const char* name;
    uint32_t planes;
    bool twoFields;
    bool discards;
    uint32_t boardLines; ///< of one plane
    uint32_t boardPitch;
    uint32_t firstLine; ///< of one plane
    uint32_t storedLines;
    uint32_t leadBytes;
    uint32_t widthBytes;
    uint32_t blockBytes;
    bool bottomUp;
};

const Program kLinePrograms[] = {
    {"Whole", 1, false, false, 12, 256, 0, 12, 0, 256, 4096, false},
    {"Window", 1, false, false, 12, 256, 2, 8, 32, 192, 100, false},
    {"BottomUp", 1, false, false, 10, 200, 0, 10, 0, 200, 4096, true},
    {"ThreePlanes", 3, false, false, 8, 96, 0, 8, 0, 96, 4096, false},
    {"TwoFields", 1, true, false, 10, 128, 0, 10, 0, 128, 4096, false},
    {"ThreePlaneTwoFields", 3, true, false, 8, 96, 0, 8, 0, 96, 4096, false},
    {"Discard", 1, false, true, 12, 256, 0, 0, 0, 256, 4096, false},
};

const Program kStreamPrograms[] = {
    {"Stream", 1, false, false, 12, 256, 0, 12, 0, 256, 0, false},
    {"StreamWindow", 1, false, false, 12, 256, 2, 8, 0, 256, 0, false},
    {"StreamBottomUp", 1, false, false, 6, 128, 0, 6, 0, 128, 0, true},
    {"StreamThreePlanes", 3, false, false, 8, 96, 0, 8, 0, 96, 0, false},
    {"StreamDiscard", 1, false, true, 12, 256, 0, 0, 0, 256, 0, false},
};

ImageProgramRequest RequestFor(const Program& program, bool isStream, const Words& buffers)
{
    ImageProgramRequest request{};
    request.widthPixels = program.widthBytes;
    request.heightLines = program.storedLines;
    request.pitchBytes = program.widthBytes;
    request.pixelBytes = program.planes;
    request.blockBytes = program.blockBytes;
    request.bufferState = program.discards ? -1 : 0;
    request.bottomUp = program.bottomUp;
    request.twoFields = program.twoFields;
    request.planeCount = program.planes;
    request.boardPitchPixels = program.boardPitch;
    request.leadPixels = program.leadBytes;
    if (isStream) {
        request.boardLines = program.boardLines;
        request.firstLine = program.firstLine;
        request.segmentPixels = program.boardPitch;
        request.segments = 1;
        request.groupLines = 1;
        request.groups = program.boardLines;
    } else {
        // The three-plane programs count the lines of each plane.
        request.boardLines = program.boardLines * program.planes;
        request.firstLine = program.firstLine * program.planes;
    }
    for (size_t p = 0; p < buffers.size(); ++p)
        request.buffers[p] = buffers[p];
    return request;
}

/// The streamed frame keeps each board line at its own place in the buffer, from the buffer offset on.
bool IsStream(const Program& program)
{
    return std::string_view(program.name).starts_with("Stream");
}

uint32_t BufferLines(const Program& program)
{
    return std::max(program.storedLines + (IsStream(program) ? program.firstLine : 0), 1u);
}

/// Where board line `line` of the stored ones lands in the buffer, or -1.
int64_t BufferLineOf(const Program& program, uint32_t line)
{
    if (line < program.firstLine || line >= program.firstLine + program.storedLines)
        return -1;
    if (IsStream(program))
        return program.bottomUp ? program.storedLines - 1 - line : line;
    const uint32_t r = line - program.firstLine;
    if (program.twoFields) {
        const uint32_t fieldA = (program.boardLines + 1) / 2;
        return line < fieldA ? 2 * int64_t{line} : 2 * int64_t{line - fieldA} + 1;
    }
    return program.bottomUp ? program.storedLines - 1 - r : r;
}

Bytes ExpectedPlane(const Bytes& frame, const Program& program, uint32_t plane)
{
    Bytes image(size_t{program.widthBytes} * BufferLines(program), GuardedMemory::kGuard);
    for (uint32_t line = 0; line < program.boardLines; ++line) {
        const int64_t place = BufferLineOf(program, line);
        if (place < 0)
            continue;
        const size_t source =
            (size_t{line} * program.planes + plane) * program.boardPitch + program.leadBytes;
        std::memcpy(&image[place * program.widthBytes], &frame[source], program.widthBytes);
    }
    return image;
}

enum class Routine { Direct, Host };

class FirstAcquisitionTest : public testing::TestWithParam<std::tuple<std::string, Program, Routine>> {};

TEST_P(FirstAcquisitionTest, FramesArriveByteForByte)
{
    const auto& [board, program, routine] = GetParam();
    const bool isStream = board == "tintara";
    FirstCorvexRig rig(board);
    rig.SetCamera(0, program.boardPitch, program.boardLines, program.planes);
    rig.UseHostRoutine(routine == Routine::Host);

    Words buffers;
    for (uint32_t plane = 0; plane < program.planes; ++plane) {
        GuardedMemory& memory = rig.memory.emplace_back(size_t{program.widthBytes} * BufferLines(program));
        buffers.push_back(rig.client.LockBuffer(Buffer(memory.Data(), memory.Size())));
    }
    rig.InitialiseState(0);
    const uint32_t transfer = rig.RequireTransfer(RequestFor(program, isStream, buffers), program.planes);
    if (program.discards) {
        // A frame without a buffer runs as the default transfer: the first frame fills a surface, the
        // second finds none free and is thrown away.
        GuardedMemory& memory = rig.memory.emplace_back(size_t{program.boardPitch} * program.boardLines);
        Program whole = program;
        whole.discards = false;
        whole.storedLines = program.boardLines;
        whole.firstLine = 0;
        whole.widthBytes = program.boardPitch;
        whole.blockBytes = 4096;
        const Words wholeBuffer{rig.client.LockBuffer(Buffer(memory.Data(), memory.Size()))};
        rig.SetCamera(0, program.boardPitch, program.boardLines, program.planes, 2);
        ASSERT_EQ(rig.Start(0, {rig.RequireTransfer(RequestFor(whole, isStream, wholeBuffer))}, transfer), 0);
        rig.Go(0);
        EXPECT_EQ(rig.EventsUntil(kEventSurfaceFilled).back(),
                  (KernelEvent{kEventSurfaceFilled, 0, program.boardLines}));
        EXPECT_EQ(rig.EventsUntil(kEventSurfaceFilled).back().value, static_cast<uint32_t>(-1));
        {
            auto access = rig.Board();
            EXPECT_EQ(access->FramesDelivered(0), 2u);
        }
        const GuardedMemory& untouched = rig.memory[0];
        EXPECT_EQ(Bytes(untouched.Image().begin(), untouched.Image().end()),
                  Bytes(untouched.Size(), GuardedMemory::kGuard));
        const Bytes first = rig.Frame(0, 0);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), memory.Image().begin()))
            << "the second frame went in";
        return;
    }
    ASSERT_EQ(rig.Start(0, {transfer}), 0);
    rig.Go(0);

    const std::vector<KernelEvent> events = rig.EventsUntil(kEventSurfaceFilled);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().signal, kEventSurfaceFilled);
    EXPECT_EQ(events.back().value, 0u);
    EXPECT_EQ(events.back().value2, isStream ? program.storedLines : program.boardLines);
    {
        auto access = rig.Board();
        EXPECT_EQ(access->FramesDelivered(0), 1u);
    }
    const Bytes frame = rig.Frame(0);
    for (uint32_t plane = 0; plane < program.planes; ++plane) {
        const GuardedMemory& memory = rig.memory[plane];
        const Bytes image(memory.Image().begin(), memory.Image().end());
        EXPECT_EQ(image, ExpectedPlane(frame, program, plane)) << "plane " << plane;
        EXPECT_TRUE(memory.GuardsIntact()) << "plane " << plane;
    }
}

TEST(FirstCorvexLastFrame, RestartsTheGrabberOnItsDefaultTransfer)
{
    for (const std::string board : {"tarn", "dravo", "tintara"}) {
        const bool isStream = board == "tintara";
        const Program& program = isStream ? kStreamPrograms[0] : kLinePrograms[0];
        FirstCorvexRig rig(board);
        rig.SetCamera(0, program.boardPitch, program.boardLines, program.planes, 1);
        Words buffers;
        for (uint32_t surface = 0; surface < 2; ++surface) {
            GuardedMemory& memory =
                rig.memory.emplace_back(size_t{program.widthBytes} * BufferLines(program));
            buffers.push_back(rig.client.LockBuffer(Buffer(memory.Data(), memory.Size())));
            rig.InitialiseState(surface);
        }
        const uint32_t listed = rig.RequireTransfer(RequestFor(program, isStream, {buffers[0]}));
        ImageProgramRequest spare = RequestFor(program, isStream, {buffers[1]});
        spare.bufferState = 1;
        const uint32_t fallback = rig.RequireTransfer(spare);
        ASSERT_EQ(rig.Start(0, {listed}, static_cast<int32_t>(fallback)), 0) << board;
        rig.Go(0);
        const std::vector<KernelEvent> events = rig.EventsUntil(kEventSurfaceFilled);
        ASSERT_GE(events.size(), 2u) << board;
        EXPECT_EQ(events.end()[-2], (KernelEvent{kEventLastFrame, 0, 0})) << board;
        EXPECT_EQ(events.back().value, 0u) << board;

        // The sequence had one frame; the next that the camera sends lands in the default transfer.
        rig.Go(0);
        EXPECT_EQ(rig.EventsUntil(kEventSurfaceFilled).back().value, static_cast<uint32_t>(-1)) << board;
        EXPECT_EQ(rig.Board()->FramesDelivered(0), 2u) << board;
        const GuardedMemory& second = rig.memory[1];
        EXPECT_EQ(Bytes(second.Image().begin(), second.Image().end()),
                  ExpectedPlane(rig.Frame(0, 1), program, 0))
            << board;
    }
}

std::string NameOf(const testing::TestParamInfo<FirstAcquisitionTest::ParamType>& info)
{
    return std::get<0>(info.param) + std::get<1>(info.param).name +
           (std::get<2>(info.param) == Routine::Host ? "Host" : "Direct");
}

INSTANTIATE_TEST_SUITE_P(LinePrograms, FirstAcquisitionTest,
                         testing::Combine(testing::Values("tarn", "dravo"), testing::ValuesIn(kLinePrograms),
                                          testing::Values(Routine::Direct, Routine::Host)),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(StreamPrograms, FirstAcquisitionTest,
                         testing::Combine(testing::Values("tintara"), testing::ValuesIn(kStreamPrograms),
                                          testing::Values(Routine::Direct, Routine::Host)),
                         NameOf);

} // namespace
