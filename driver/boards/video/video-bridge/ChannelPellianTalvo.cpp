#include "boards/video/video-bridge/ChannelPellianTalvo.h"

#include "boards/video/video-bridge/BoardPellianTalvo.h"

#include <bit>

namespace Driver {

namespace Wire = Protocol::VideoBridge;

namespace {

static_assert(sizeof(Talvo::CommandLine) == Wire::kCommandLineBytes);

/// Nothing unless the set's codes give exactly the words of a Record.
template <typename Record>
std::optional<Record> ExpandRecord(const CParameterManager& parameters, std::string_view setName)
{
    std::array<uint32_t, sizeof(Record) / sizeof(uint32_t)> words{};
    if (ExpandCodeSet(parameters, setName, words) != std::ssize(words))
        return std::nullopt;
    return std::bit_cast<Record>(words);
}

} // namespace

TqStatus CChannelPellianTalvo::BindParameters()
{
    TQ_TRY(CChannelVideoBridge::BindParameters());
    CreateCommandBuilder();
    return TQ_OK;
}

/// Without a builder the channel still takes images.
void CChannelPellianTalvo::CreateCommandBuilder()
{
    const auto* code = FindModelObject<CQPXCode>("INITBUFFER");
    if (!code)
        return;
    std::vector<uint32_t> words(code->GetWordCount());
    if (code->Expand(words, *this) == TQ_OK)
        builder_.emplace(
            std::span(reinterpret_cast<const uint8_t*>(words.data()), std::span(words).size_bytes()));
}

bool CChannelPellianTalvo::IsBoardAccepted() const
{
    return board_ && board_->GetBoardKind() == TQ_BoardType_PELLIAN_TALVO;
}

TqStatus CChannelPellianTalvo::FillTransferDescriptor(TransferDescription& description)
{
    constexpr int32_t kEndless = -1;

    if (!IsBridgeMode())
        return CChannelVideoBridge::FillTransferDescriptor(description);

    int32_t blockBytes = 0, surfaceBytes = 0, defaultSurfaceCount = 0;
    TQ_TRY(ReadModelInteger("BlockSize", blockBytes));
    TQ_TRY(ReadModelInteger("BufferSize.0", surfaceBytes));
    TQ_TRY(ReadModelInteger("_SurfaceCount", defaultSurfaceCount));
    description[BridgeWords::kBlockSize] = blockBytes;
    description[BridgeWords::kStreamBytes] = surfaceBytes;
    if (surfaceCount_.Value() == 0)
        surfaceCount_.Store(defaultSurfaceCount);
    // A stream has no frames to count.
    grabCount_.Store(kEndless);
    return SetGrabCount(kEndless);
}

TqStatus CChannelPellianTalvo::CreateSurfaceTransfer(const TransferDescription& description, int surfaceIndex,
                                                     uint32_t& transfer)
{
    auto& board = static_cast<CBoardPellianTalvo&>(Board());
    return IsBridgeMode() ? board.CreateBridgeTransfer(description, surfaceIndex, transfer)
                          : board.AddTransfer(description, surfaceIndex, transfer);
}

CChannelVideoBridge::AnalogTarget CChannelPellianTalvo::FindAnalogTarget()
{
    constexpr AnalogParameters kBridge{TQ_BridgeGain, TQ_BridgeGainU, TQ_BridgeGainV, TQ_BridgeOffset};
    constexpr AnalogParameters kPreview{TQ_PreviewGain, TQ_PreviewGainU, TQ_PreviewGainV, TQ_PreviewOffset};
    return {IsBridgeMode() ? kBridge : kPreview, {Wire::LaneOfGrabber(grabber_)}};
}

// ---- Starting the encoder ----

TqStatus CChannelPellianTalvo::Start()
{
    if (!IsBridgeMode())
        return CChannelVideoBridge::Start();
    if (!BuildProgram())
        return TQ_INTERNAL_ERROR;

    // The grabber must be ready for the first bytes of the stream.
    TQ_TRY(CChannelVideoBridge::Start());
    const TqStatus status = CommitVideoSettings();
    if (status != TQ_OK) {
        StoreState(TQ_ChannelState_IDLE);
        Stop();
    }
    return status;
}

bool CChannelPellianTalvo::BuildProgram()
{
    const auto video = ExpandRecord<Talvo::VideoConfigRecord>(*this, "TCFGVIDEOEX");
    const auto fixed = ExpandRecord<Talvo::FixedConfigRecord>(*this, "TVIDEOCFGFIX");
    return builder_ && video && fixed && builder_->SetSettings(*video, *fixed) && builder_->Build();
}

/// The last line starts the encoder, so it goes only when all the others have arrived.
TqStatus CChannelPellianTalvo::CommitVideoSettings()
{
    const auto lines = builder_->Lines();
    TQ_TRY(SendCommandLines(lines.first(lines.size() - 1)));
    return SendCommandLines(lines.last(1));
}

TqStatus CChannelPellianTalvo::SendCommandLines(std::span<const Talvo::CommandLine> lines)
{
    if (!Wire::IsBridgeGrabber(grabber_))
        return TQ_INVALID_VALUE;
    const uint32_t lane = Wire::LaneOfGrabber(grabber_);
    // The request only reads its output buffer.
    const bool isSent = Board().DeviceIo(IOCTL_TQ_WRITE_COMMAND_LINES, &lane, sizeof lane,
                                         const_cast<Talvo::CommandLine*>(lines.data()),
                                         static_cast<uint32_t>(lines.size_bytes()));
    return isSent ? TQ_OK : TQ_IO_ERROR;
}

/// A stream is ended by the end of its sequence, which then must not start another.
void CChannelPellianTalvo::EndAcquisition()
{
    if (IsBridgeMode() && RequestStop() == TQ_OK)
        acquisitionState_ = AcquisitionState::Stopping;
    else
        CChannelVideoBridge::EndAcquisition();
}

} // namespace Driver
