#include "FilterRig.h"

#include <cstring>

namespace Testing {
namespace {

using enum Protocol::KernelSignal;

using Protocol::BufferOperation;

constexpr size_t kPageBytes = 4096;

template <typename Record>
Words Concatenate(const Record& record, const Words& tail, size_t recordBytes = sizeof(Record))
{
    Words words(recordBytes / sizeof(uint32_t));
    std::memcpy(words.data(), &record, recordBytes);
    words.insert(words.end(), tail.begin(), tail.end());
    return words;
}

uint32_t ColourCode(const Image& image)
{
    switch (image.format) {
    case PixelFormat::Bgr32: return 0x00;
    case PixelFormat::Bgr24: return 0x11;
    case PixelFormat::Rgb16: return 0x22;
    case PixelFormat::Rgb15: return 0x33;
    case PixelFormat::Yuv422: return 0x44;
    case PixelFormat::Y8: return 0x66;
    default: return image.chromaDivisor == 2 ? 0x88 : 0x99;
    }
}

} // namespace

std::span<uint8_t> Process::Allocate(size_t sizeBytes, size_t pageOffset)
{
    uint8_t* block = emplace_back(sizeBytes + 2 * kPageBytes, kUntouched).data();
    return {block + (-reinterpret_cast<uintptr_t>(block) % kPageBytes) + pageOffset, sizeBytes};
}

CardInfo Process::Info(uint32_t card)
{
    return Query<CardInfo>(IOCTL_TQ_FILTER_GET_CARD_INFO, CardInfo{card, 0, {}, 0, 0});
}

uint32_t Process::ReadRegister(uint32_t address, uint32_t chip)
{
    return Query(IOCTL_TQ_READ_REGISTER, ReadRegisterRequest{BoardHeader(0, chip), address});
}

int32_t Process::WriteRegister(RegisterWrite write, uint32_t chip)
{
    const CardHeader header{static_cast<uint32_t>(ListTarget::Chip) << kListTargetShift, 0, chip, kUnused};
    return Request(IOCTL_TQ_FILTER_WRITE_REGISTER_LIST,
                   Concatenate(header, {write.address, write.mask, write.value}));
}

bool Image::IsFrame() const
{
    return mode == GrabMode::Frame || mode >= GrabMode::FrameFromFirstField;
}

uint32_t Image::LineBytes(uint32_t plane) const
{
    return Sim::RowBytes(format, width) / (plane == 0 ? 1 : chromaDivisor);
}

Words ChipSettings(const Image& image, uint32_t input)
{
    constexpr uint32_t kMux[] = {0x40, 0x60, 0x20, 0x00};

    Words words = {0x04, (image.ntsc ? 0x19 : 0x1B) | kMux[input % 4], 0xD4, ColourCode(image), 0xDC, 3};
    for (const uint32_t bank : {0x00, 0x80}) {
        words.insert(words.end(), {bank + 0x0C, image.frameLines >> 8 << 4 | image.width >> 8, //
                                   bank + 0x14, image.frameLines & 0xFF,                       //
                                   bank + 0x1C, image.width & 0xFF,                            //
                                   bank + 0x2C, image.sVideo ? 0x60u : 0x20u});
    }
    return words;
}

Channel::Channel(Process& process, const CardHeader& cardHeader, const Image& wanted, uint32_t surfaceCount)
    : header(cardHeader), image(wanted), process_(process), eventList_(process.CreateEventList())
{
    process.Require(IOCTL_TQ_FILTER_SETUP_CHANNEL, SetupChannelRequest{SetupOperation::Bind, header});
    if (SendCode(1, {0xF0, 0xF9, 0xF4, 0xDC, 0xF8, 0x8E}) != 0 ||
        SendCode(2, ChipSettings(image, header.source)) != 0 ||
        SendCode(0, {kTimingCodeMagic, 5, 20, image.ntsc ? 16683u : 20002u}, ListTarget::TimingCode) != 0) {
        throw std::runtime_error("a code was refused");
    }
    for (uint32_t position = 0; position < surfaceCount; ++position) {
        AddSurface(position);
    }
}

void Channel::AddSurface(uint32_t position)
{
    for (uint32_t plane = 0; plane < image.PlaneCount(); ++plane) {
        // Each plane meets its page boundaries at other places.
        planes_.push_back(process_.Allocate(image.Pitch(plane) * image.Rows(plane), 3500 + 100 * plane));
        buffers.push_back(process_.LockBuffer({planes_.back().data(), planes_.back().size()}));
    }
    Surface(BufferOperation::Initialise, position);
    transfers.push_back(process_.Query(IOCTL_TQ_CREATE_TRANSFER, TransferFor(position)));
    slots.push_back(SurfaceKeyAt(position) & 0xFFFF);
}

void Channel::FillOnly(const TransferRequest& transfer)
{
    for (const uint32_t index : transfers) {
        process_.Require(IOCTL_TQ_DELETE_CHANNEL_ENTRY, DeleteEntryRequest{header, index});
    }
    transfers = {process_.Query(IOCTL_TQ_CREATE_TRANSFER, transfer)};
    slots = {transfer.surfaceKey & 0xFFFF};
}

TransferRequest Channel::TransferFor(uint32_t position) const
{
    TransferRequest transfer{};
    transfer.header = header;
    transfer.width = image.width;
    transfer.height = image.Height();
    transfer.pixelBytes = Sim::RowBytes(image.format, 1);
    transfer.surfaceKey = SurfaceKeyAt(position);
    transfer.bottomUp = image.bottomUp;
    transfer.grabMode = image.mode;
    transfer.planeCount = image.PlaneCount();
    transfer.swapChroma = image.swapChroma;
    for (uint32_t plane = 0; plane < image.PlaneCount(); ++plane) {
        transfer.pitchBytes[plane] = image.Pitch(plane);
        transfer.horizontalDivisors[plane] = plane == 0 ? 1 : image.chromaDivisor;
        transfer.verticalDivisors[plane] = plane == 0 ? 1 : image.chromaLineDivisor;
        transfer.buffers[plane] = buffers.at(position * image.PlaneCount() + plane);
    }
    return transfer;
}

int32_t Channel::SendCode(uint32_t index, const Words& words, ListTarget target)
{
    ChannelCodeRequest request{header, index};
    request.header.channel |= static_cast<uint32_t>(target) << kListTargetShift;
    return process_.Request(IOCTL_TQ_FILTER_WRITE_REGISTER_LIST, Concatenate(request, words));
}

ScheduleRequest Channel::Record(ScheduleOperation operation) const
{
    ScheduleRequest request{};
    request.header = header;
    request.operation = operation;
    request.eventList = eventList_;
    request.ownerTag = kOwnerTag;
    request.positionCount = slots.size();
    request.sequenceCount = 1;
    return request;
}

int32_t Channel::Send(const ScheduleRequest& request)
{
    const Words words = Concatenate(request, slots, offsetof(ScheduleRequest, firstSlot));
    return process_.Settled(process_.Request(IOCTL_TQ_SCHEDULE_ACQUISITION, words));
}

int32_t Channel::Start(uint32_t frames, uint32_t flags, uint32_t sequences)
{
    ScheduleRequest request = Record(ScheduleOperation::Setup);
    request.frameCount = frames;
    request.flags = flags;
    request.sequenceCount = sequences;
    return Send(request);
}

int32_t Channel::SetTriggers(TriggerMode sequence, TriggerMode phase, uint32_t periodUs, TriggerLine line,
                             TriggerLine endLine)
{
    ScheduleRequest request = Record(ScheduleOperation::SetTriggers);
    request.sequenceTrigger = sequence;
    request.phaseTrigger = phase;
    request.endTrigger = endLine.mask != 0 ? TriggerMode::Line : TriggerMode::Immediate;
    request.startLine = line;
    request.endLine = endLine;
    request.timerPeriodUs = periodUs;
    return Send(request);
}

Words Channel::PendingSignals()
{
    Words signals;
    for (const KernelEvent& event : process_.PendingEvents(eventList_)) {
        signals.push_back(event.signal);
    }
    return signals;
}

uint32_t Channel::NextFilled()
{
    for (;;) {
        const KernelEvent event = NextEvent();
        if (event.signal == kEventSurfaceFilled) {
            return event.value;
        }
        if (event.signal != kEventStartOfSequence && event.signal != kEventEndOfFrame) {
            throw std::runtime_error("signal " + std::to_string(event.signal) + " in place of a frame");
        }
    }
}

uint32_t Channel::SurfaceKeyAt(uint32_t position) const
{
    return SurfaceKey(header.card, 100 * header.channel + position);
}

uint32_t Channel::Surface(BufferOperation operation, uint32_t position, uint32_t plane)
{
    return process_.Query(IOCTL_TQ_BUFFER_STATE,
                          Protocol::BufferStateRequest{operation, SurfaceKeyAt(position), plane, 0});
}

Protocol::BufferState Channel::State(uint32_t position)
{
    return static_cast<Protocol::BufferState>(Surface(BufferOperation::GetState, position));
}

uint32_t Channel::ExpectPicture(uint32_t position, uint32_t connector)
{
    const auto planes = std::span(planes_).subspan(position * image.PlaneCount(), image.PlaneCount());
    const auto topRow = planes[0].subspan(image.bottomUp ? (image.Height() - 1) * image.Pitch(0) : 0);
    const auto stamp =
        Sim::TestCard::ReadStamp({image.format}, image.width, topRow.first(image.LineBytes(0)));
    if (!stamp) {
        ADD_FAILURE() << "no picture at position " << position;
        return 0;
    }
    EXPECT_EQ(stamp->connector, connector);

    const Sim::TestCard card{connector, stamp->frame, image.width, image.frameLines};
    const bool firstField =
        Surface(BufferOperation::GetFieldKind, position) == uint32_t(FieldKind::FirstField);
    for (uint32_t plane = 0; plane < planes.size(); ++plane) {
        const auto expected = ExpectedPlane(card, plane, firstField);
        const size_t same = std::ranges::mismatch(planes[plane], expected).in1 - planes[plane].begin();
        EXPECT_EQ(same, expected.size())
            << "position " << position << ", plane " << plane << ", row " << same / image.Pitch(plane);
    }
    return stamp->frame;
}

std::vector<uint8_t> Channel::ExpectedPlane(const Sim::TestCard& card, uint32_t plane, bool firstField) const
{
    const uint32_t component = image.swapChroma && plane != 0 ? 3 - plane : plane;
    std::vector<uint8_t> bytes(image.Pitch(plane) * image.Rows(plane), Process::kUntouched);
    for (uint32_t row = 0; row < image.Rows(plane); ++row) {
        const uint32_t imageRow = row * (plane == 0 ? 1 : image.chromaLineDivisor);
        const uint32_t cardRow = image.IsFrame() ? imageRow : 2 * imageRow + (firstField ? 0 : 1);
        const uint32_t stored = image.bottomUp ? image.Rows(plane) - 1 - row : row;
        card.EncodeRow({image.format}, component, cardRow,
                       std::span(bytes).subspan(stored * image.Pitch(plane), image.LineBytes(plane)));
    }
    return bytes;
}

} // namespace Testing
