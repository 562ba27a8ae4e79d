#include "boards/video/pellian/ChannelVsh.h"

#include "api/ErrorLog.h"
#include "boards/video/pellian/FilterDevice.h"

namespace Driver {

using namespace Protocol::Filter;

namespace {

constexpr uint32_t kUnusedWord = 0xFFFFFFFF;
constexpr uint16_t kScheduleMarker = 0xFFFF;

bool IsLineMode(int32_t mode)
{
    return mode == static_cast<int32_t>(TriggerMode::Line) ||
           mode == static_cast<int32_t>(TriggerMode::Combined);
}

/// The filter of a trigger input as the board takes it.
std::optional<uint32_t> BoardFilter(int32_t filter)
{
    switch (filter) {
    case 1: return 8;
    case 5: return 6;
    case 6: return 7;
    default: return std::nullopt;
    }
}

int32_t IntOrZero(const CParameter* parameter)
{
    return parameter ? parameter->Int() : 0;
}

} // namespace

CChannelVsh::CChannelVsh(const ChannelSetup& setup)
    : CSignalMgr(setup), header_{kUnusedWord, kUnusedWord, kUnusedWord, kUnusedWord}
{
}

TqStatus CChannelVsh::BindParameters()
{
    return GetModel() ? BindModel() : TQ_OK;
}

// ---- The model ----

TqStatus CChannelVsh::LoadModel()
{
    model_ = LoadChannelModel(Board()->GetChannelModelName(), TQ_INSTANCE_NOT_FOUND);
    if (!model_)
        return TQ_INSTANCE_NOT_FOUND;
    Dynamic().SetModel(model_);
    StoreState(TQ_ChannelState_IDLE);
    const TqStatus status = BindModel();
    if (status != TQ_OK)
        model_.reset();
    return status;
}

TqStatus CChannelVsh::BindModel()
{
    TQ_TRY(CChannel::BindParameters());
    TQ_TRY(Require("ActivityLength", activityLength_));
    TQ_TRY(Require("SeqLength_Fr", framesPerSequence_));
    TQ_TRY(Require("GrabField", grabField_));
    for (const char* name : {"SeqTrigMode", "PhaseTrigMode", "EndTrigMode", "ForceTrig"}) {
        if (FindModelParam(name, SymbolType::Enumeration) == kNoParameter)
            return TQ_INTERNAL_ERROR;
    }
    for (const char* name : {"TimerPeriod_us", "GrabberIndex"}) {
        if (FindModelParam(name, SymbolType::Integer) == kNoParameter)
            return TQ_INTERNAL_ERROR;
    }
    TQ_TRY(RequireObject("CSTSet", constantSet_));
    TQ_TRY(RequireObject("WSTSet", workingSet_));
    TQ_TRY(RequireObject("EAPSet", endOfFrameSet_));
    TQ_TRY(RequireObject("SASSet", sequenceStartSet_));
    TQ_TRY(RequireObject("NOWSet", immediateSet_));
    TQ_TRY(RequireObject("ENDSet", endSet_));
    if (GetModel()->codes.size() > kMaxCodes)
        return TQ_INTERNAL_ERROR;

    connectorIndex_ = FindModelParam("Connector", SymbolType::Enumeration);
    channelIndex_ = FindModelParam("ChannelIndex", SymbolType::Integer);
    boardIndex_ = FindModelParam("BoardIndex", SymbolType::Integer);
    grabberIndex_ = FindModelParam("GrabberIndex", SymbolType::Integer);
    sourceIndex_ = FindModelParam("ConnectorIndex", SymbolType::Integer);
    if (connectorIndex_ == kNoParameter || channelIndex_ == kNoParameter || boardIndex_ == kNoParameter ||
        sourceIndex_ == kNoParameter)
        return TQ_INTERNAL_ERROR;

    using Signaler = CParameterSignaler<CChannelVsh>;
    Bind(connectorIndex_, Signaler(this, &CChannelVsh::OnConnectorSet).RestoringOnRefusal());
    Bind(grabberIndex_, Signaler(this, &CChannelVsh::OnGrabberIndexSet).RestoringOnRefusal());
    const CParameterBinder triggers = Signaler(this, &CChannelVsh::OnTriggerSet);
    Bind(FindModelParam("TimerPeriod_us", SymbolType::Integer), triggers);
    Bind(FindModelParam("PhaseTrigMode", SymbolType::Enumeration), triggers);
    return TQ_OK;
}

// ---- Activation ----

TqStatus CChannelVsh::Activate()
{
    if (!Board())
        return TQ_INVALID_HANDLE;
    if (!isBound_) {
        TQ_TRY(LoadModel());
        isBound_ = true;
    }
    TQ_TRY(CSignalMgr::Activate());
    TQ_TRY(LinkToBoard());
    TQ_TRY(SetupChannel(1));
    int32_t connector = 0;
    if (GetInt(connectorIndex_, connector) != TQ_OK || connector == -1)
        return TQ_INTERNAL_ERROR;
    // The connectors that the board has are those that the model allows, so the answer is not needed.
    board_->AcquireConnector(connector, {});
    TQ_TRY(StartAcquisitionThread());
    return ResetClusterState(static_cast<int32_t>(header_.channel));
}

TqStatus CChannelVsh::Deactivate()
{
    TQ_TRY(CSignalMgr::Deactivate());
    if (!board_ || !isBound_)
        return TQ_OK;
    StoreState(TQ_ChannelState_IDLE);
    TQ_TRY(Stop());
    StopAcquisitionThread();
    FreeCluster();
    if (static_cast<int32_t>(header_.grabber) >= 0) {
        ApplyCodeSet(CodeFilter::All, endSet_);
        SetupChannel(0);
        int32_t connector = 0;
        if (GetInt(connectorIndex_, connector) != TQ_OK)
            return TQ_INTERNAL_ERROR;
        board_->ReleaseConnector(connector);
    }
    return TQ_OK;
}

TqStatus CChannelVsh::ReadHeaderWord(int index, uint32_t& word)
{
    int32_t value = 0;
    if (GetInt(index, value) != TQ_OK || value < 0)
        return TQ_INTERNAL_ERROR;
    word = static_cast<uint32_t>(value);
    return TQ_OK;
}

TqStatus CChannelVsh::SetupChannel(uint8_t operation)
{
    Dynamic().RefreshVolatile();
    CBoardVsh* board = Board();
    if (!board || !board->Filter())
        return TQ_INVALID_HANDLE;
    if (header_.channel == kUnusedWord) {
        header_.channel = board->Filter()->NextChannelId();
        TQ_TRY(SetParamByIndex(channelIndex_, static_cast<int64_t>(header_.channel)));
    }
    CardHeader header = header_;
    TQ_TRY(ReadHeaderWord(boardIndex_, header.card));
    TQ_TRY(ReadHeaderWord(grabberIndex_, header.grabber));
    TQ_TRY(ReadHeaderWord(sourceIndex_, header.source));
    header_ = header;
    return board->SetupChannel(header_, operation);
}

// ---- Binders ----

TqStatus CChannelVsh::OnConnectorSet(CParameter& value, uint32_t)
{
    if (!board_ || value.Int() == -1)
        return TQ_INTERNAL_ERROR;
    const uint32_t grabber = header_.grabber;
    TQ_TRY(SetupChannel(1));
    // The transfers belong to the chip; a channel that moves to another needs new ones.
    if (grabber != header_.grabber && acquisitionState_ == AcquisitionState::Idle)
        UnregisterSurfaces();
    return TQ_OK;
}

TqStatus CChannelVsh::OnGrabberIndexSet(CParameter& value, uint32_t)
{
    if (value.Int() == -1)
        return TQ_INTERNAL_ERROR;
    if (State() == TQ_ChannelState_ACTIVE)
        return TQ_IN_USE;
    UnregisterSurfaces();
    return SetupChannel(1);
}

// ---- Transfers and schedules ----

TqStatus CChannelVsh::CreateSurfaceTransfer(const TransferDescription& description, int surfaceIndex,
                                            uint32_t& transfer)
{
    if (surfaceIndex == kNoSurface) {
        transfer = kUnusedWord;
        return TQ_OK;
    }
    return Board()->CreateTransfer(description, surfaceIndex, transfer, header_);
}

TqStatus CChannelVsh::DeleteSurfaceTransfer(uint32_t transfer)
{
    return transfer == SpareTransfer() ? TQ_OK : Board()->DeleteChannelEntry(header_, transfer);
}

TqStatus CChannelVsh::CancelAcquisition()
{
    return Board()->CancelSchedule(header_);
}

ScheduleSource CChannelVsh::MakeScheduleSource() const
{
    ScheduleSource source;
    source.eventList = EventQueue();
    source.ownerTag = kOwnerTag;
    source.flags = ClusterFlags();
    return source;
}

TqStatus CChannelVsh::Start()
{
    CBoardVsh* board = Board();
    if (!board)
        return TQ_INTERNAL_ERROR;
    const std::vector<uint32_t> slots = SurfaceSlots();
    ScheduleSource source = MakeScheduleSource();
    source.slots = slots;
    source.firstPosition = LastPosition();
    source.marker = kScheduleMarker;
    source.timeoutMs = static_cast<uint32_t>(acqTimeoutMs_.Value());
    source.frames = static_cast<uint32_t>(framesPerSequence_->Value());
    source.activityLength = static_cast<uint32_t>(activityLength_->Value());
    TQ_TRY(board->ScheduleSequence(header_, source));
    return ResetSinkSignal(TQ_SIG_ANY);
}

TqStatus CChannelVsh::SetGrabCount(int32_t count)
{
    if (!isBound_)
        return TQ_INVALID_HANDLE;
    return SetParamByIndex(FindModelParam("SeqLength_Fr", SymbolType::Integer), count);
}

TqStatus CChannelVsh::GetGrabCount(CParameter& count)
{
    return framesPerSequence_ ? count.Assign(framesPerSequence_->Int()) : TQ_OK;
}

/// Fills one trigger line, and makes its input a trigger input where the channel names one.
TqStatus CChannelVsh::FillTriggerLine(const char* prefix, int32_t styleOffset, TriggerLine& line)
{
    const std::string base(prefix);
    const auto* lineIndex = FindValue<CParameter>(base + "TrigLineIndex");
    const auto* control = FindValue<CParameter>(base + "TrigCtl");
    const auto* filter = FindValue<CParameter>(base + "TrigFilter");
    if (lineIndex && control && filter) {
        const auto boardFilter = BoardFilter(filter->Int());
        if (!boardFilter)
            return TQ_INTERNAL_ERROR;
        TQ_TRY(Board()->ConfigureTriggerInput(static_cast<uint32_t>(lineIndex->Int()),
                                              static_cast<uint32_t>(control->Int() + styleOffset),
                                              *boardFilter));
    }
    const int32_t lineNumber = IntOrZero(FindValue<CParameter>(base + "TrigLine"));
    InterruptSource source;
    if (const TqStatus status = Board()->GetInputInterruptSource(static_cast<uint32_t>(lineNumber), source);
        status != TQ_OK) {
        LogError(base + "TrigLine " + std::to_string(lineNumber) + " is no input line of its board", status);
        return status;
    }
    line.address = source.registerAddress;
    line.mask = source.mask;
    line.edge = static_cast<EdgeMode>(IntOrZero(FindValue<CParameter>(base + "TrigEdge")));
    return TQ_OK;
}

TqStatus CChannelVsh::SendTriggers()
{
    constexpr int32_t kEndStyleOffset = 4;

    if (!Board())
        return TQ_INTERNAL_ERROR;
    ScheduleRequest request{};
    const int32_t sequence = IntOrZero(FindValue<CParameter>("SeqTrigMode"));
    const int32_t phase = IntOrZero(FindValue<CParameter>("PhaseTrigMode"));
    const int32_t end = IntOrZero(FindValue<CParameter>("EndTrigMode"));
    request.sequenceTrigger = static_cast<TriggerMode>(sequence);
    request.phaseTrigger = static_cast<TriggerMode>(phase);
    request.endTrigger = static_cast<TriggerMode>(end);
    request.timerPeriodUs = static_cast<uint32_t>(IntOrZero(FindValue<CParameter>("TimerPeriod_us")));
    if (IsLineMode(sequence) || IsLineMode(phase))
        TQ_TRY(FillTriggerLine("", 0, request.startLine));
    if (end == static_cast<int32_t>(TriggerMode::Line))
        TQ_TRY(FillTriggerLine("End", kEndStyleOffset, request.endLine));
    return Board()->SendTriggers(header_, request);
}

} // namespace Driver
