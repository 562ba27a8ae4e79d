#include "boards/video/pellian/BoardVsh.h"

#include "boards/video/pellian/FilterDevice.h"

#include <cstring>

namespace Driver {

using namespace Protocol::Filter;
using Protocol::BufferOperation;
using Protocol::BufferStateRequest;

namespace {

constexpr uint32_t kTopByte = 0xFF000000;
constexpr uint32_t kMinListWords = 4;

/// Only the low byte of an operation reaches the core.
constexpr uint32_t kOperationMask = 0xFF;

/// A surface's slot is the low half of its key; a schedule names surfaces by slot alone.
constexpr uint32_t kSlotMask = 0xFFFF;

} // namespace

TqStatus CBoardVsh::InitializeCard(uint32_t card, CFilterDevice& filter)
{
    card_ = card;
    filter_ = &filter;
    TQ_TRY(CBoard::Open(static_cast<int>(card)));
    isStateAttached_ = true;
    TQ_TRY(CQelCam2000Board::Open(static_cast<int>(card)));
    if (!GetModel())
        return TQ_INTERNAL_ERROR;
    const int boardIndex = FindModelParam("BoardIndex", SymbolType::Integer);
    boardInUseIndex_ = FindModelParam("BoardInUse", SymbolType::Integer);
    if (boardIndex == kNoParameter || boardInUseIndex_ == kNoParameter)
        return TQ_INTERNAL_ERROR;
    const std::lock_guard lock(GetLock());
    return SetParamByIndex(boardIndex, card);
}

bool CBoardVsh::DeviceIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                         uint32_t outputSize)
{
    if (!filter_)
        return false;
    if (code != IOCTL_TQ_BUFFER_STATE || inputSize < sizeof(BufferStateRequest))
        return filter_->DeviceIo(code, input, inputSize, output, outputSize);
    BufferStateRequest request{};
    std::memcpy(&request, input, sizeof request);
    request.slot = SurfaceKey(card_, request.slot & kSlotMask);
    return filter_->DeviceIo(code, &request, sizeof request, output, outputSize);
}

TqStatus CBoardVsh::WriteCommands(std::span<const uint32_t> words)
{
    if (words.size() < kMinListWords)
        return TQ_INTERNAL_ERROR;
    std::vector<uint32_t> list(words.begin(), words.end());
    if ((list[0] & kTopByte) != 0)
        list[1] = card_;
    const auto sizeBytes = static_cast<uint32_t>(std::span(list).size_bytes());
    return DeviceIo(IOCTL_TQ_FILTER_WRITE_REGISTER_LIST, list.data(), sizeBytes, nullptr, 0) ? TQ_OK
                                                                                             : TQ_IO_ERROR;
}

TqStatus CBoardVsh::GetTransferReport(uint32_t slot, int32_t& report)
{
    constexpr uint32_t kFifoError = 1;
    uint32_t answer = 0;
    if (Exchange(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::GetFifoError, slot, 0, 0},
                 answer) != TQ_OK ||
        answer == UINT32_MAX)
        return TQ_IO_ERROR;
    report = (answer & kFifoError) != 0 ? TQ_TransferReport_FIFO_OVERRUN : TQ_TransferReport_OK;
    return TQ_OK;
}

TqStatus CBoardVsh::ReadRegister(uint32_t address, uint32_t& value)
{
    const ReadRegisterRequest request{BoardHeader(GrabberOfLine(address)), RegisterOfLine(address)};
    return Exchange(IOCTL_TQ_READ_REGISTER, request, value);
}

TqStatus CBoardVsh::IsBoardReady(bool& isReady)
{
    uint32_t status = 0;
    TQ_TRY(Exchange(IOCTL_TQ_GET_BOARD_STATUS, card_, status));
    isReady = status == Protocol::kBoardReady;
    return TQ_OK;
}

TqStatus CBoardVsh::AddLineEvent(const _TQIOCTL_IO_MONITOR& monitor)
{
    return Send(IOCTL_TQ_ADD_BOARD_EVENT,
                BoardEventRequest{BoardHeader(GrabberOfLine(monitor.interruptRegister)), monitor});
}

TqStatus CBoardVsh::RemoveLineEvent(const _TQIOCTL_IO_MONITOR& monitor)
{
    return Send(IOCTL_TQ_REMOVE_BOARD_EVENT,
                BoardEventRequest{BoardHeader(GrabberOfLine(monitor.interruptRegister)), monitor});
}

// ---- Channels ----

TqStatus CBoardVsh::SetupChannel(const CardHeader& header, uint32_t operation)
{
    return Send(IOCTL_TQ_FILTER_SETUP_CHANNEL,
                SetupChannelRequest{static_cast<SetupOperation>(operation & kOperationMask), header});
}

TqStatus CBoardVsh::DeleteChannelEntry(const CardHeader& header, uint32_t transfer)
{
    return Send(IOCTL_TQ_DELETE_CHANNEL_ENTRY, DeleteEntryRequest{header, transfer});
}

TqStatus CBoardVsh::UpdateChannel(const CardHeader& header)
{
    return Send(IOCTL_TQ_FILTER_UPDATE_CHANNEL, header);
}

TqStatus CBoardVsh::CreateTransfer(const TransferDescription& description, int surfaceIndex,
                                   uint32_t& transfer, const CardHeader& header)
{
    const auto surface = GetRegisteredSurface(surfaceIndex);
    if (!surface)
        return TQ_INVALID_HANDLE;
    if (surface->planeCount > Protocol::Filter::kMaxPlanes)
        return TQ_PARAMETER_INCONSISTENCY;

    TransferRequest request{};
    request.header = header;
    request.width = description[TransferDescription::kWidth];
    request.height = description[TransferDescription::kHeight];
    request.pixelBytes = description[TransferDescription::kPixelSize];
    request.reserved22[0] = description[VshWords::kReserved7];
    request.reserved22[1] = description[TransferDescription::kImageBufferLocation];
    request.surfaceKey = SurfaceKey(card_, surface->slot);
    request.bottomUp = description[TransferDescription::kFlipY] == TQ_ImageFlipY_ON;
    request.grabMode = static_cast<GrabMode>(description[VshWords::kGrabMode]);
    request.planeCount = surface->planeCount;
    request.swapChroma = description[VshWords::kSwapChroma];
    for (uint32_t plane = 0; plane < Protocol::Filter::kMaxPlanes; ++plane) {
        const bool hasPitch = plane < surface->planeCount && surface->planes[plane].pitchBytes != 0;
        request.pitchBytes[plane] = surface->planes[hasPitch ? plane : 0].pitchBytes;
        request.horizontalDivisors[plane] = description[VshWords::kHorizontalDivisor + int(plane)];
        request.verticalDivisors[plane] = description[VshWords::kVerticalDivisor + int(plane)];
        request.buffers[plane] = plane < surface->planeCount ? surface->buffers[plane] : 0;
    }
    const uint32_t sizeBytes = TransferRequestBytes(surface->planeCount);
    return DeviceIo(IOCTL_TQ_CREATE_TRANSFER, &request, sizeBytes, &transfer, sizeof transfer) ? TQ_OK
                                                                                               : TQ_IO_ERROR;
}

// ---- Schedules ----

TqStatus CBoardVsh::Schedule(const ScheduleRequest& request, std::span<const uint32_t> slots)
{
    constexpr size_t kFixedWords = sizeof(ScheduleRequest) / sizeof(uint32_t);
    constexpr size_t kFirstSlotWord = offsetof(ScheduleRequest, firstSlot) / sizeof(uint32_t);
    std::vector<uint32_t> words(std::max(kFixedWords, kFirstSlotWord + slots.size()));
    std::memcpy(words.data(), &request, sizeof request);
    std::ranges::transform(slots, words.begin() + kFirstSlotWord,
                           [](uint32_t slot) { return slot & kSlotMask; });
    const auto sizeBytes = static_cast<uint32_t>(std::span(words).size_bytes());
    return DeviceIo(IOCTL_TQ_SCHEDULE_ACQUISITION, words.data(), sizeBytes, nullptr, 0) ? TQ_OK : TQ_IO_ERROR;
}

namespace {

/// The words that setting up a sequence and stopping it share.
ScheduleRequest SequenceRequest(const CardHeader& header, ScheduleOperation operation,
                                const ScheduleSource& source)
{
    ScheduleRequest request{};
    request.header = header;
    request.operation = operation;
    request.channel = header.channel;
    request.eventList = source.eventList;
    request.firstPosition = source.firstPosition;
    request.marker = source.marker;
    request.ownerTag = source.ownerTag;
    request.flags = source.flags;
    request.timeoutMs = source.timeoutMs;
    request.frameCount = source.frames;
    request.positionCount = static_cast<uint32_t>(source.slots.size());
    return request;
}

} // namespace

TqStatus CBoardVsh::ScheduleSequence(const CardHeader& header, const ScheduleSource& source)
{
    ScheduleRequest request = SequenceRequest(header, ScheduleOperation::Setup, source);
    request.sequenceCount = source.activityLength;
    return Schedule(request, source.slots);
}

TqStatus CBoardVsh::StopSequence(const CardHeader& header, const ScheduleSource& source)
{
    return Schedule(SequenceRequest(header, ScheduleOperation::SetFrameCount, source), {});
}

TqStatus CBoardVsh::CancelSchedule(const CardHeader& header)
{
    ScheduleRequest request{};
    request.header = header;
    request.operation = ScheduleOperation::Stop;
    request.channel = header.channel;
    return Schedule(request, {});
}

TqStatus CBoardVsh::SendTriggers(const CardHeader& header, ScheduleRequest request)
{
    request.header = header;
    request.operation = ScheduleOperation::SetTriggers;
    request.channel = header.channel;
    return Schedule(request, {});
}

} // namespace Driver
