// The filter's requests that name a channel.
#include "CFilter.h"

namespace Bt878 {
namespace {

/// Copies the record up to its last plane. False when the input is too short, or there are too many planes.
bool ReadTransfer(const IoRequest& request, TransferRequest& transfer)
{
    if (request.inputSize < TransferRequestBytes(1)) {
        return false;
    }
    OsMemCopy(&transfer, request.input, Min<uint32_t>(request.inputSize, sizeof transfer));
    return transfer.planeCount <= kMaxPlanes &&
           request.inputSize >= TransferRequestBytes(transfer.planeCount);
}

bool HasUsableLayout(const TransferRequest& transfer)
{
    if (transfer.planeCount == 1) {
        return transfer.horizontalDivisors[0] != 0;
    }
    for (uint32_t plane = 0; plane < kMaxPlanes; ++plane) {
        if (transfer.horizontalDivisors[plane] == 0 || transfer.verticalDivisors[plane] == 0) {
            return false;
        }
    }
    return transfer.planeCount == kMaxPlanes;
}

/// A schedule names a surface by its slot, the low half of its key.
constexpr uint32_t kSlotMask = 0xFFFF;

/// The schedule names the surfaces of its positions by slot; the channel fills each through its transfer.
int32_t SetUpSchedule(CChannel& channel, SurfaceTable& surfaces, const ScheduleRequest& schedule,
                      const IoRequest& request)
{
    if (request.inputSize < ScheduleRequestBytes(schedule.positionCount)) {
        return kInvalid;
    }
    COwnedArray<uint32_t> transfers;
    if (schedule.positionCount == 0 || !transfers.Allocate(schedule.positionCount, NonPagedPool)) {
        return kRefused;
    }
    uint32_t* const positions = transfers.Get();
    OsMemCopy(positions, SkipInput(request, offsetof(ScheduleRequest, firstSlot)).input,
              transfers.Count() * sizeof(uint32_t));
    for (size_t position = 0; position < transfers.Count(); ++position) {
        const uint32_t key = SurfaceKey(schedule.header.card, positions[position] & kSlotMask);
        positions[position] = channel.Surfaces().TransferOf(surfaces.Find(key));
    }
    return channel.Setup(schedule, transfers);
}

} // namespace

CChannel* CFilter::MatchingChannel(const CardHeader& header) const
{
    CChannel* channel = channels_[header.channel];
    return channel != nullptr && channel->Header() == header ? channel : nullptr;
}

// ---- Making and deleting channels ----

int32_t CFilter::SetupChannel(const IoRequest& request)
{
    SetupChannelRequest setup{};
    if (!request.Read(setup)) {
        return kInvalid;
    }
    const CGuard lock(channelSemaphore_);
    switch (setup.operation) {
    case SetupOperation::Bind: return BindChannel(setup.header, request.OwnerKey());
    case SetupOperation::Delete:
        DeleteChannels(
            [&](const CChannel& channel) { return channel.Header().channel == setup.header.channel; });
        return 0;
    }
    return kRefused;
}

int32_t CFilter::BindChannel(const CardHeader& header, uint32_t owner)
{
    CKorvCard* card = cards_[header.card];
    if (card == nullptr) {
        return kRefused;
    }
    if (card->Chip(header.grabber) == nullptr || static_cast<int32_t>(header.source) < 0) {
        return kInvalid;
    }
    CChannel* channel = channels_[header.channel];
    if (channel == nullptr && (channel = CreateChannel(header.channel, owner)) == nullptr) {
        return kRefused;
    }
    channel->Bind(header, scheduler_.FindProcessor(*card, header.grabber));
    return 0;
}

CChannel* CFilter::CreateChannel(uint32_t index, uint32_t owner)
{
    COwned<CChannel> channel(new (NonPagedPool) CChannel(scheduler_, owner, index));
    if (!channel || !channels_.AddEntry(channel.Get(), index)) {
        return nullptr;
    }
    if (!scheduler_.AddChannel(*channel)) {
        channels_.FreeEntry(index);
        return nullptr;
    }
    return channel.Detach();
}

void CFilter::DeleteChannel(CChannel* channel)
{
    scheduler_.RemoveChannel(*channel);
    channels_.FreeEntry(channel->Header().channel);
    delete channel;

    // This also stops the interrupts at every field, until the next job or cached read.
    if (channels_.Count() == 0) {
        cards_.ForEachCard([](CKorvCard& card) { card.ResetReadCaches(); });
    }
}

// ---- Transfers ----

int32_t CFilter::CreateTransfer(const IoRequest& request)
{
    TransferRequest transfer{};
    if (!ReadTransfer(request, transfer) || !request.HasRoomFor<uint32_t>()) {
        return kInvalid;
    }
    PlaneBuffers buffers;
    const bool hasBuffers = FindPlaneBuffers(transfer, buffers);

    const CGuard lock(channelSemaphore_);
    CChannel* channel = MatchingChannel(transfer.header);
    if (channel != nullptr && transfer.planeCount == 0) {
        return kRefused;
    }
    if (channel == nullptr || !hasBuffers || !HasUsableLayout(transfer)) {
        return kInvalid;
    }
    const int32_t index = BuildTransfer(*channel, transfer, buffers);
    return index < 0 ? index : request.Reply(index);
}

bool CFilter::FindPlaneBuffers(const TransferRequest& transfer, PlaneBuffers& buffers)
{
    for (uint32_t plane = 0; plane < transfer.planeCount; ++plane) {
        buffers.planes[plane] = buffers_.Find(transfer.buffers[plane]);
        if (!buffers.planes[plane]) {
            return false;
        }
    }
    return true;
}

int32_t CFilter::BuildTransfer(CChannel& channel, const TransferRequest& transfer,
                               const PlaneBuffers& buffers)
{
    // A channel is deleted before its card loses a chip, so both are there.
    const CKorvCard& card = *cards_[transfer.header.card];
    C878Video& chip = *card.Chip(transfer.header.grabber);
    if (!card.IsExposed()) {
        return kInUse;
    }
    CSurfaceInfo* surface = scheduler_.Surfaces().Find(transfer.surfaceKey);
    if (surface == nullptr) {
        return kInvalid;
    }
    const int32_t program = chip.AddTransfer(transfer, buffers);
    if (program < 0) {
        return program;
    }
    const int32_t index = channel.AddTransfer(*surface, chip, program);
    if (index >= 0) {
        scheduler_.Surfaces().Describe(*surface, transfer, chip.Program(program)->FieldsPerImage());
    }
    return index;
}

int32_t CFilter::DeleteChannelEntry(const IoRequest& request)
{
    DeleteEntryRequest entry{};
    const CGuard lock(channelSemaphore_);
    CChannel* channel = request.Read(entry) ? MatchingChannel(entry.header) : nullptr;
    if (channel == nullptr) {
        return kInvalid;
    }
    if (entry.transfer == kUnused) {
        return kRefused;
    }
    return channel->RemoveTransfer(entry.transfer) ? 0 : kInvalid;
}

// ---- Schedules and settings ----

int32_t CFilter::Schedule(const IoRequest& request)
{
    ScheduleRequest schedule{};
    const CGuard lock(channelSemaphore_);
    CChannel* channel = request.Read(schedule) ? MatchingChannel(schedule.header) : nullptr;
    if (channel == nullptr) {
        return kInvalid;
    }
    switch (schedule.operation) {
    case ScheduleOperation::Setup: return SetUpSchedule(*channel, scheduler_.Surfaces(), schedule, request);
    case ScheduleOperation::Stop: return channel->Stop();
    case ScheduleOperation::SetFrameCount: return channel->SetFrameCount(schedule.frameCount);
    case ScheduleOperation::SetTriggers: return channel->SetTriggers(schedule);
    }
    return kRefused;
}

int32_t CFilter::UpdateChannel(const IoRequest& request)
{
    CardHeader header{};
    const CGuard lock(channelSemaphore_);
    CChannel* channel = request.Read(header) ? MatchingChannel(header) : nullptr;
    if (channel == nullptr) {
        return kInvalid;
    }
    channel->Poll();
    return 0;
}

int32_t CFilter::WriteRegisterList(const IoRequest& request)
{
    ChannelCodeRequest code{};
    if (!request.Read(code)) {
        return kInvalid;
    }
    const auto target = static_cast<ListTarget>(code.header.channel >> kListTargetShift);
    if (target == ListTarget::Chip) {
        return WriteChipRegisters(code.header, SkipInput(request, sizeof code.header));
    }

    code.header.channel &= (1 << kListTargetShift) - 1;
    const CGuard lock(channelSemaphore_);
    CChannel* channel = MatchingChannel(code.header);
    if (channel == nullptr) {
        return kInvalid;
    }
    const IoRequest words = SkipInput(request, sizeof code);
    const uint32_t wordCount = words.inputSize / sizeof(uint32_t);
    if (target == ListTarget::TimingCode) {
        channel->Codes().SetTimingCode(words.input, wordCount);
        return 0;
    }
    if (code.codeIndex == kUnused) {
        return kRefused;
    }
    return target == ListTarget::ChannelCode
               ? channel->Codes().SetCode(code.codeIndex, words.input, wordCount)
               : 0;
}

int32_t CFilter::WriteChipRegisters(const CardHeader& header, const IoRequest& entries)
{
    const CKorvCard* card = cards_[header.card];
    if (card == nullptr) {
        return kRefused;
    }
    C878Video* chip = card->Chip(header.grabber);
    return chip != nullptr ? chip->WriteRegisterList(entries) : kInvalid;
}

} // namespace Bt878
