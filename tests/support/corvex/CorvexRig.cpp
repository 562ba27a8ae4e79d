#include "support/corvex/CorvexRig.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Testing {

using namespace Protocol::Corvex;
using Protocol::CommandWord;
using Protocol::Opcode;

const CorvexDesign& DesignOf(const std::string& board)
{
    static const CorvexDesign kDesigns[] = {
        {"cfa", "cxcfae"},   {"quillo", "cxquillo"}, {"fenn", "cxb1"},
        {"tolvane", "cxb2"}, {"osker", "cxfm1"},     {"vandel", "cxvandel"},
    };
    for (const CorvexDesign& design : kDesigns) {
        if (design.board == board)
            return design;
    }
    throw std::invalid_argument("no Corvex board " + board);
}

bool GuardedMemory::GuardsIntact() const
{
    const auto isGuard = [](uint8_t byte) { return byte == kGuard; };
    return std::all_of(bytes.begin(), bytes.begin() + kGuardBytes, isGuard) &&
           std::all_of(bytes.end() - kGuardBytes, bytes.end(), isGuard);
}

CorvexRig::CorvexRig(const std::string& board, bool loadsFirmware)
    : design(DesignOf(board)), machine({board}), client(machine, NodeName()), list(client.CreateEventList())
{
    if (loadsFirmware && LoadFirmware() != 0)
        throw std::runtime_error("the firmware does not load:\n" + machine.KernelLog());
}

int32_t CorvexRig::LoadFirmware()
{
    return client.Request(IOCTL_TQ_LOAD_FIRMWARE, ReadFirmware(design.board + ".hfm"));
}

void CorvexRig::Reopen()
{
    client.Reopen(NodeName());
    list = client.CreateEventList();
}

void CorvexRig::SendCode(const Words& pairs)
{
    Words words{kCodeList};
    words.insert(words.end(), pairs.begin(), pairs.end());
    client.Require(IOCTL_TQ_WRITE_REGISTER_LIST, {}, words);
}

void CorvexRig::SetCamera(uint32_t grabber, uint32_t width, uint32_t height, uint32_t planes, uint32_t count,
                          uint32_t periodUs)
{
    SendCode({CommandWord(Opcode::Width, grabber), width, CommandWord(Opcode::Height, grabber), height,
              CommandWord(Opcode::Planes, grabber), planes, CommandWord(Opcode::Count, grabber), count,
              CommandWord(Opcode::Period, grabber), periodUs});
}

void CorvexRig::Go(uint32_t grabber)
{
    SendCode({CommandWord(Opcode::Go, grabber), 0});
}

TransferRequest CorvexRig::WholeImage(int32_t bufferState, uint32_t grabber, uint32_t lineBytes,
                                      uint32_t lines, const Words& buffers)
{
    TransferRequest request{};
    request.bufferState = bufferState;
    request.grabber = grabber;
    request.planeCount = std::max<uint32_t>(1, static_cast<uint32_t>(buffers.size()));
    request.regionCount = 1;
    TransferRegion& region = request.regions[0];
    region.imageLines = lines;
    region.regionLines = lines;
    for (uint32_t plane = 0; plane < request.planeCount; ++plane) {
        region.cameraLineBytes[plane] = lineBytes;
        region.storedBytes[plane] = lineBytes;
        request.pitchBytes[plane] = lineBytes;
        request.buffers[plane] = plane < buffers.size() ? buffers[plane] : 0;
    }
    return request;
}

int32_t CorvexRig::CreateTransfer(const TransferRequest& request, uint32_t& index)
{
    return client.Request(IOCTL_TQ_CREATE_TRANSFER, Buffer(&request, sizeof request),
                          Buffer(&index, sizeof index));
}

uint32_t CorvexRig::RequireTransfer(const TransferRequest& request)
{
    uint32_t index = 0;
    if (const int32_t result = CreateTransfer(request, index); result != 0)
        throw std::runtime_error("creating a transfer answers " + std::to_string(result));
    return index;
}

uint32_t CorvexRig::AddSurface(uint32_t bufferState, uint32_t lineBytes, uint32_t lines)
{
    GuardedMemory& image = memory.emplace_back(size_t{lineBytes} * lines);
    const uint32_t buffer = client.LockBuffer(Buffer(image.Data(), image.Size()));
    InitialiseState(bufferState);
    return RequireTransfer(WholeImage(static_cast<int32_t>(bufferState), 0, lineBytes, lines, {buffer}));
}

void CorvexRig::InitialiseState(uint32_t bufferState)
{
    client.Require(IOCTL_TQ_BUFFER_STATE,
                   Protocol::BufferStateRequest{Protocol::BufferOperation::Initialise, bufferState, 0, 0});
}

uint32_t CorvexRig::State(uint32_t bufferState)
{
    return client.Query(IOCTL_TQ_BUFFER_STATE,
                        Protocol::BufferStateRequest{Protocol::BufferOperation::GetState, bufferState, 0, 0});
}

int32_t CorvexRig::Control(Acquisition operation, uint32_t grabber, uint32_t line)
{
    Words words(kMinAcquisitionRequestBytes / 4);
    AcquisitionRequest request{};
    request.operation = operation;
    request.grabber = grabber;
    request.hardwareLine = line;
    std::memcpy(words.data(), &request, sizeof request);
    return client.Request(IOCTL_TQ_ACQUISITION_CONTROL, words);
}

int32_t CorvexRig::Start(uint32_t grabber, const Words& transfers, int32_t defaultTransfer,
                         uint32_t modeFlags, int32_t timeoutMs, int32_t queueDepth, uint32_t startPosition)
{
    if (const int32_t connected = Control(Acquisition::ConnectLine, grabber, grabber); connected != 0)
        return connected;
    AcquisitionRequest request{};
    request.operation = Acquisition::Start;
    request.grabber = grabber;
    request.eventList = static_cast<int32_t>(list);
    request.startPosition = startPosition;
    request.defaultTransfer = defaultTransfer;
    request.acquisitionId = 7;
    request.modeFlags = modeFlags;
    request.timeoutMs = timeoutMs;
    request.hardwareLine = grabber;
    request.count = static_cast<uint32_t>(transfers.size());
    request.queueDepth = queueDepth;
    return SendAcquisitionRequest(client, request, transfers);
}

int32_t SendAcquisitionRequest(DeviceClient& client, const AcquisitionRequest& request,
                               const Words& transfers)
{
    Words words(sizeof request / 4);
    std::memcpy(words.data(), &request, sizeof request);
    words.insert(words.end(), transfers.begin(), transfers.end());
    words.resize(std::max<size_t>(words.size(), kMinAcquisitionRequestBytes / 4));
    return client.Request(IOCTL_TQ_ACQUISITION_CONTROL, words);
}

std::vector<KernelEvent> EventsUntil(DeviceClient& client, uint32_t list, uint32_t last)
{
    std::vector<KernelEvent> events;
    while (events.size() < 1000) {
        const KernelEvent event = client.NextEvent(list);
        if (event == Protocol::kNoEvent)
            break;
        events.push_back(event);
        if (event.signal == last)
            break;
    }
    return events;
}

std::vector<KernelEvent> CorvexRig::EventsUntil(uint32_t last)
{
    return Testing::EventsUntil(client, list, last);
}

std::vector<uint32_t> StoredLineOrder(uint32_t lines, LineOrder order, bool bottomUp)
{
    std::vector<uint32_t> placeOfStreamLine(lines);
    for (uint32_t i = 0; i < lines; ++i) {
        uint32_t line = i;
        if (order == LineOrder::FromBothEnds)
            line = i % 2 == 0 ? i / 2 : lines - 1 - i / 2;
        else if (order == LineOrder::TwoFields)
            line = i < lines / 2 ? 2 * i : 2 * (i - lines / 2) + 1;
        if (bottomUp && order != LineOrder::TwoFields)
            line = lines - 1 - line;
        placeOfStreamLine[i] = line;
    }
    return placeOfStreamLine;
}

} // namespace Testing
