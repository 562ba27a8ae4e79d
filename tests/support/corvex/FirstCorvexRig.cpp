#include "support/corvex/FirstCorvexRig.h"

#include <cstring>
#include <stdexcept>

namespace Testing {

using namespace Protocol::Corvex;
using Protocol::CommandWord;
using Protocol::Opcode;
using Protocol::FirstCorvex::ImageProgramRequest;

std::string FirstCoreOf(const std::string& board)
{
    if (board.starts_with("tarn"))
        return "cxtarn";
    if (board.starts_with("dravo"))
        return "cxdravo";
    if (board.starts_with("tintara"))
        return "cxtntra";
    throw std::invalid_argument("no first-generation Corvex board " + board);
}

namespace {

std::string BitstreamOf(const std::string& board)
{
    return board.substr(0, board.find('-'));
}

} // namespace

FirstCorvexRig::FirstCorvexRig(const std::string& name, bool loadsFirmware)
    : board(name),
      core(FirstCoreOf(name)),
      machine({name}),
      client(machine, "/dev/" + core + "0"),
      list(client.CreateEventList())
{
    if (loadsFirmware && LoadFirmware() != 0)
        throw std::runtime_error("the bitstream does not load:\n" + machine.KernelLog());
}

int32_t FirstCorvexRig::LoadFirmware()
{
    return client.Request(IOCTL_TQ_LOAD_FIRMWARE, ReadFirmware(BitstreamOf(board) + ".bin"));
}

void FirstCorvexRig::Reopen()
{
    client.Reopen("/dev/" + core + "0");
    list = client.CreateEventList();
}

void FirstCorvexRig::SendCode(const Words& words)
{
    client.Require(IOCTL_TQ_WRITE_REGISTER_LIST, {}, words);
}

void FirstCorvexRig::SetCamera(uint32_t grabber, uint32_t lineBytes, uint32_t lines, uint32_t planes,
                               uint32_t count)
{
    SendCode({CommandWord(Opcode::Width, grabber), lineBytes, CommandWord(Opcode::Height, grabber), lines,
              CommandWord(Opcode::Planes, grabber), planes, CommandWord(Opcode::Count, grabber), count,
              CommandWord(Opcode::Period, grabber), 20000});
}

void FirstCorvexRig::Go(uint32_t grabber)
{
    SendCode({CommandWord(Opcode::Go, grabber), 0});
}

void FirstCorvexRig::UseHostRoutine(bool host)
{
    client.Require(IOCTL_TQ_SELECT_TRANSFER_ROUTINE, TransferRoutineRequest{host ? 1u : 0u, 0, 0});
}

int32_t FirstCorvexRig::CreateTransfer(const ImageProgramRequest& request, uint32_t& index, uint32_t planes)
{
    return client.Request(
        IOCTL_TQ_CREATE_TRANSFER,
        Buffer(&request, Protocol::FirstCorvex::kImageProgramHead + 4 * std::max(planes, 1u)),
        Buffer(&index, sizeof index));
}

uint32_t FirstCorvexRig::RequireTransfer(const ImageProgramRequest& request, uint32_t planes)
{
    uint32_t index = 0;
    if (const int32_t result = CreateTransfer(request, index, planes); result != 0)
        throw std::runtime_error("creating a transfer answers " + std::to_string(result));
    return index;
}

void FirstCorvexRig::InitialiseState(uint32_t bufferState)
{
    client.Require(IOCTL_TQ_BUFFER_STATE,
                   Protocol::BufferStateRequest{Protocol::BufferOperation::Initialise, bufferState, 0, 0});
}

uint32_t FirstCorvexRig::State(uint32_t bufferState)
{
    return client.Query(IOCTL_TQ_BUFFER_STATE,
                        Protocol::BufferStateRequest{Protocol::BufferOperation::GetState, bufferState, 0, 0});
}

int32_t FirstCorvexRig::Start(uint32_t grabber, const Words& transfers, int32_t defaultTransfer)
{
    Words connect(kMinAcquisitionRequestBytes / 4);
    AcquisitionRequest line{};
    line.operation = Acquisition::ConnectLine;
    line.grabber = grabber;
    line.hardwareLine = grabber;
    std::memcpy(connect.data(), &line, sizeof line);
    if (const int32_t connected = client.Request(IOCTL_TQ_ACQUISITION_CONTROL, connect); connected != 0)
        return connected;
    AcquisitionRequest request{};
    request.operation = Acquisition::Start;
    request.grabber = grabber;
    request.eventList = static_cast<int32_t>(list);
    request.defaultTransfer = defaultTransfer;
    request.acquisitionId = 7;
    request.timeoutMs = -1;
    request.hardwareLine = grabber;
    request.count = static_cast<uint32_t>(transfers.size());
    request.queueDepth = 8;
    return SendAcquisitionRequest(client, request, transfers);
}

std::vector<KernelEvent> FirstCorvexRig::EventsUntil(uint32_t last)
{
    return Testing::EventsUntil(client, list, last);
}

Bytes FirstCorvexRig::Frame(uint32_t grabber, uint32_t frame)
{
    Sim::UnitSettings settings;
    {
        auto access = Board();
        settings = access->Unit(grabber);
    }
    return Sim::Corvex::FirstCorvexBoard::CameraFrame(settings, grabber, frame);
}

} // namespace Testing
