#include "support/corvex/OneSurface.h"

#include "sim/boards/TestCard.h"

#include <stdexcept>

namespace Testing {

using namespace Protocol::Corvex;

namespace {

using enum Protocol::KernelSignal;

int32_t Stop(DeviceClient& client)
{
    AcquisitionRequest request{};
    request.operation = Acquisition::Stop;
    return SendAcquisitionRequest(client, request, {});
}

Protocol::FirstCorvex::ImageProgramRequest FirstWholeImage(const std::string& board, int32_t bufferState,
                                                           uint32_t lineBytes, uint32_t lines,
                                                           uint32_t buffer)
{
    Protocol::FirstCorvex::ImageProgramRequest request{};
    request.widthPixels = lineBytes;
    request.heightLines = lines;
    request.pitchBytes = lineBytes;
    request.pixelBytes = 1;
    request.blockBytes = 4096;
    request.bufferState = bufferState;
    request.planeCount = 1;
    request.boardPitchPixels = lineBytes;
    request.boardLines = lines;
    request.buffers[0] = buffer;
    // The Tintara streams its frame: here one segment of a whole line in each group of one line.
    if (board.starts_with("tintara")) {
        request.segmentPixels = lineBytes;
        request.segments = 1;
        request.groupLines = 1;
        request.groups = lines;
    }
    return request;
}

uint32_t CreateWholeImage(CorvexRig& rig, int32_t state, uint32_t lineBytes, uint32_t lines, uint32_t buffer)
{
    return rig.RequireTransfer(CorvexRig::WholeImage(state, 0, lineBytes, lines, {buffer}));
}

uint32_t CreateWholeImage(FirstCorvexRig& rig, int32_t state, uint32_t lineBytes, uint32_t lines,
                          uint32_t buffer)
{
    return rig.RequireTransfer(FirstWholeImage(rig.board, state, lineBytes, lines, buffer));
}

void SelectRoutine(DeviceClient& client, bool usesHostRoutine)
{
    client.Require(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{usesHostRoutine ? 1u : 0u, 0, 0});
}

/// The camera's frame `frame`, as the grabber stores a whole picture of one plane.
Bytes SentFrame(CorvexRig& rig, uint32_t frame)
{
    Sim::UnitSettings settings;
    {
        auto access = rig.Board();
        settings = access->Unit(0);
    }
    return Sim::Corvex::CorvexBoard::CameraFrame(settings, 0, frame);
}

Bytes SentFrame(FirstCorvexRig& rig, uint32_t frame)
{
    return rig.Frame(0, frame);
}

} // namespace

template <class Rig>
OneSurface<Rig>::OneSurface(Rig& rig, bool usesHostRoutine, uint32_t bufferState)
    : rig_(rig), bufferState_(bufferState), memory_(rig.memory.emplace_back(kLineBytes * kLines))
{
    if (const int32_t result = rig.LoadFirmware(); result != 0)
        throw std::runtime_error("the firmware does not load: " + std::to_string(result));
    SelectRoutine(rig.client, usesHostRoutine);
    rig.SetCamera(0, kLineBytes, kLines);
    const uint32_t buffer = rig.client.LockBuffer(Buffer(memory_.Data(), memory_.Size()));
    transfer_ = CreateWholeImage(rig, static_cast<int32_t>(bufferState), kLineBytes, kLines, buffer);
}

template <class Rig>
bool OneSurface<Rig>::Grab()
{
    rig_.InitialiseState(bufferState_);
    const bool started = rig_.Start(0, {transfer_}) == 0;
    if (started)
        rig_.Go(0);
    const bool isWhole = started && FrameIsWhole();
    if (const int32_t stopped = Stop(rig_.client); stopped != 0)
        throw std::runtime_error("stopping answers " + std::to_string(stopped));
    return isWhole;
}

template <class Rig>
bool OneSurface<Rig>::FrameIsWhole()
{
    const std::vector<KernelEvent> events = rig_.EventsUntil(kEventSurfaceFilled);
    if (events.empty() || events.back() != KernelEvent{kEventSurfaceFilled, 0, kLines} ||
        rig_.State(bufferState_) != static_cast<uint32_t>(Protocol::BufferState::Filled))
        return false;
    // The picture says which of the camera's frames it is.
    const auto stamp =
        Sim::TestCard::ReadStamp({Sim::PixelFormat::Y8}, kLineBytes, memory_.Image().first(kLineBytes));
    if (!stamp || stamp->connector != 0)
        return false;
    const Bytes sent = SentFrame(rig_, stamp->frame);
    return memory_.GuardsIntact() && sent.size() == memory_.Size() &&
           std::equal(memory_.Image().begin(), memory_.Image().end(), sent.begin());
}

template <class Rig>
bool GrabOneFrame(Rig& rig, bool usesHostRoutine)
{
    try {
        OneSurface<Rig> surface(rig, usesHostRoutine);
        return surface.Grab();
    } catch (const std::runtime_error&) {
        (void)Stop(rig.client);
        return false;
    }
}

template class OneSurface<CorvexRig>;
template class OneSurface<FirstCorvexRig>;
template bool GrabOneFrame(CorvexRig&, bool);
template bool GrabOneFrame(FirstCorvexRig&, bool);

} // namespace Testing
