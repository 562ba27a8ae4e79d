#include "channels/QelCam2000Board.h"

#include "api/ConfigurationFile.h"
#include "api/ErrorLog.h"
#include "api/Text.h"
#include "channels/HfmFault.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Driver {

using namespace Protocol;

namespace {

constexpr uint32_t kInformation = TQ_CategoryList_Board_Information;
constexpr StaticAttributes kShown{kInformation, TQ_LEVEL_SELECT | TQ_LEVEL_READ_ONLY};
constexpr StaticAttributes kHidden{kInformation, TQ_LEVEL_PRIVATE | TQ_LEVEL_READ_ONLY};
constexpr StaticAttributes kWatchdog{TQ_CategoryList_Exception_Management, TQ_LEVEL_EXPERT};
constexpr StaticAttributes kWatchdogCount{kWatchdog.category, kWatchdog.level | TQ_LEVEL_READ_ONLY};

constexpr uint32_t kPostToGrabbers = 0;
constexpr uint32_t kPostToAll = 1;

using Signaler = CParameterSignaler<CQelCam2000Board>;
using Handler = CParameterBinder::Handler;

Handler SetterOf(CBoard* board, TqStatus (CBoard::*set)(uint32_t))
{
    return [=](CParameter& value, uint32_t) {
        return value.Float() < 0 || value.Float() > INT32_MAX ? TQ_RANGE_ERROR : (board->*set)(value.Int());
    };
}

Handler GetterOf(CBoard* board, TqStatus (CBoard::*get)(uint32_t&))
{
    return [=](CParameter& value, uint32_t) {
        uint32_t number = 0;
        TQ_TRY((board->*get)(number));
        return value.Assign(number);
    };
}

} // namespace

CQelCam2000Board::CQelCam2000Board(ModelPtr model) : CBoardSignalMgr(std::move(model))
{
    AddIdentityParameters();
    AddWatchdogParameters();
}

void CQelCam2000Board::AddIdentityParameters()
{
    AddStatic(TQ_DriverIndex, kShown, driverIndex_);
    AddStatic(TQ_PciPosition, kShown, pciPosition_);
    AddStatic(TQ_BoardName, kShown, boardName_, Signaler(this, nullptr, &CQelCam2000Board::OnBoardNameGet));
    AddStatic(TQ_BoardIdentifier, kShown, boardIdentifier_);
    AddStatic(TQ_NameBoard, {kInformation, TQ_LEVEL_ADJUST}, nameBoard_,
              Signaler(this, &CQelCam2000Board::OnNameSet).RestoringOnRefusal());
    AddStatic(TQ_SerialNumber, kShown, serialNumber_);
    AddStatic(TQ_BoardType, kShown, boardType_);
    AddStatic(TQ_EvolutionNumber, kHidden, evolutionNumber_);
    AddStatic(TQ_QPXRevision, kHidden, revision_);
    revision_.Store(GetModel() ? GetModel()->revision : 0);
}

void CQelCam2000Board::AddWatchdogParameters()
{
    AddStatic(
        TQ_ApplicationTimeout_s, kWatchdog, applicationTimeoutS_,
        {SetterOf(this, &CBoard::SetApplicationTimeout), GetterOf(this, &CBoard::GetApplicationTimeout)});
    AddStatic(TQ_StartupTimeout_s, kWatchdog, startupTimeoutS_,
              CParameterBinder{SetterOf(this, &CBoard::SetStartupTimeout)}.RestoringOnRefusal());
    AddStatic(TQ_WatchdogResetsCount, kWatchdogCount, watchdogResetsCount_,
              {nullptr, GetterOf(this, &CBoard::GetWatchdogResetsCount)});
}

TqStatus CQelCam2000Board::SetBoardIndex(uint32_t index)
{
    if (driverIndex_.Value() >= 0)
        return TQ_INTERNAL_ERROR;
    driverIndex_.Store(index);
    GetSink()->SetInstance(MakeHandle(HandleClass::Board, index));
    return TQ_OK;
}

// ---- Opening ----

TqStatus CQelCam2000Board::Open(int)
{
    const std::lock_guard lock(GetLock());
    BindModelParameters();
    TQ_TRY(PublishPciIds());
    TQ_TRY(ReadIdentity());
    isOpen_ = true;
    return TQ_OK;
}

void CQelCam2000Board::BindModelParameters()
{
    grabberConfigIndex_ = FindParamById(TQ_GrabberConfig);
    configGrabberIndex_ = FindParamByName("ConfigGrabber");
    nextConfigGrabberIndex_ = FindParamByName("NextConfigGrabber");
    Bind(FindParamById(TQ_InputState), Signaler(this, nullptr, &CQelCam2000Board::GetInputLineState));
    Bind(FindParamById(TQ_BoardTopology),
         Signaler(this, &CQelCam2000Board::OnTopologySet).RestoringOnRefusal());
    GetBoardTopology(topology_);
}

TqStatus CQelCam2000Board::PublishPciIds()
{
    constexpr std::pair<TqParamId, uint32_t PciIds::*> kFields[] = {
        {TQ_PciVendorId, &PciIds::vendorId},
        {TQ_PciDeviceId, &PciIds::deviceId},
        {TQ_PciSubsystemVendorId, &PciIds::subsystemVendorId},
        {TQ_PciSubsystemId, &PciIds::subsystemId},
        {TQ_PciRevision, &PciIds::revision}};
    std::optional<PciIds> ids;
    for (const auto& [id, field] : kFields) {
        const int index = FindParamById(id);
        if (index == kNoParameter)
            continue;
        if (!ids)
            TQ_TRY(ReadPciId(ids.emplace()));
        TQ_TRY(SetParamByIndex(index, (*ids).*field));
    }
    return TQ_OK;
}

TqStatus CQelCam2000Board::ReadIdentity()
{
    BoardIdentity identity{};
    TQ_TRY(ReadBoardMemory(0, &identity, sizeof identity));
    SanitizeIdentity(identity);

    char identifier[64];
    std::snprintf(identifier, sizeof identifier, "%s_%06u", CBoard::GetBoardTypeName(),
                  identity.serialNumber);
    boardIdentifier_.Store(identifier);
    boardType_.Store(GetBoardType());
    serialNumber_.Store(identity.serialNumber);
    nameBoard_.Store(identity.name);
    evolutionNumber_.Store(identity.evolution);
    pciPosition_.Store(pciLocation_.bus << 16 | pciLocation_.slot);
    return TQ_OK;
}

TqStatus CQelCam2000Board::ReadFirmwareFile(const char* name, const char* extension, std::string& content,
                                            std::string& path)
{
    if (!name)
        return TQ_FILE_NOT_FOUND;
    TQ_TRY(BuildFilePath(TQ_PATH_HARD, "", name, extension, path));
    auto file = ReadWholeFileOrLog("firmware file", path, TQ_FILE_NOT_FOUND);
    if (!file)
        return TQ_FILE_NOT_FOUND;
    content = std::move(*file);
    return TQ_OK;
}

TqStatus CQelCam2000Board::SendFirmware(std::string_view image)
{
    const bool isLoaded =
        DeviceIo(IOCTL_TQ_LOAD_FIRMWARE, image.data(), static_cast<uint32_t>(image.size()), nullptr, 0);
    return isLoaded ? TQ_OK : TQ_INTERNAL_ERROR;
}

TqStatus CQelCam2000Board::LoadFirmware()
{
    std::string image;
    std::string path;
    TQ_TRY(ReadFirmwareFile(GetFirmwareName(), "hfm", image, path));
    const TqStatus status = SendFirmware(image);
    if (status != TQ_OK)
        LogRefusedFirmware("the board " + deviceName_, path, ExplainRefusedHfm(image), status);
    return status;
}

TqStatus CQelCam2000Board::DownloadBinFirmware()
{
    std::string image;
    std::string path;
    TQ_TRY(ReadFirmwareFile(GetFirmwareName(), "bin", image, path));
    if (image.size() < GetFirmwareSize()) {
        LogError("the firmware file " + Escaped(path) + " has " + std::to_string(image.size()) +
                     " bytes, fewer than the " + std::to_string(GetFirmwareSize()) + " that the board " +
                     deviceName_ + " takes",
                 TQ_INTERNAL_ERROR);
        return TQ_INTERNAL_ERROR;
    }
    const TqStatus status = SendFirmware({image.data(), GetFirmwareSize()});
    if (status != TQ_OK)
        LogError("the board " + deviceName_ + " refused the firmware file " + Escaped(path) +
                     "; the kernel log says what its core found wrong",
                 status);
    return status;
}

// ---- Parameters ----

TqStatus CQelCam2000Board::OnNameSet(CParameter&, uint32_t)
{
    BoardIdentity identity{};
    constexpr uint32_t kMaxLength = sizeof identity.name - 1;
    nameBoard_.Value().copy(identity.name, kMaxLength);
    SanitizeIdentity(identity);
    if (nameBoard_.Value() != identity.name)
        return TQ_INVALID_VALUE;
    return WriteBoardMemory(offsetof(BoardIdentity, name), identity.name, kMaxLength);
}

TqStatus CQelCam2000Board::OnBoardNameGet(CParameter& value, uint32_t)
{
    return value.Assign(nameBoard_.Value().empty() ? GetBoardTypeName() : nameBoard_.Value().c_str());
}

TqStatus CQelCam2000Board::OnTopologySet(CParameter& value, uint32_t)
{
    if (channelCount_ > 0 && value.Int() != topology_)
        return TQ_IN_USE;
    TQ_TRY(ConfigureFpga(value.Int()));
    topology_ = value.Int();
    return TQ_OK;
}

TqStatus CQelCam2000Board::CountChannels(int change)
{
    const std::lock_guard lock(StateLock());
    channelCount_ += change;
    const int index = FindParamById(TQ_ChannelCount);
    int32_t count = 0;
    return GetInt(index, count) == TQ_OK ? SetParamByIndex(index, count + change) : TQ_OK;
}

TqStatus CQelCam2000Board::ApplySequences(std::string_view setName, CodeFilter filter)
{
    const std::lock_guard lock(GetLock());
    return ApplyCodeSet(*this, FindModelObject<CQPXSet>(setName), filter, *this);
}

TqStatus CQelCam2000Board::CommitParameters()
{
    return isOpen_ ? ApplySequences("NOWSet", CodeFilter::DirtyOnly) : TQ_OK;
}

// ---- Registers and input lines ----

TqStatus CQelCam2000Board::ReadRegister(uint32_t address, uint32_t& value)
{
    return Exchange(IOCTL_TQ_READ_REGISTER, address, value);
}

TqStatus CQelCam2000Board::ReadPciId(PciIds& ids)
{
    return Receive(IOCTL_TQ_GET_PCI_IDS, ids);
}

TqStatus CQelCam2000Board::IsBoardReady(bool& isReady)
{
    uint32_t status = 0;
    TQ_TRY(Receive(IOCTL_TQ_GET_BOARD_STATUS, status));
    isReady = status == kBoardReady;
    return TQ_OK;
}

TqStatus CQelCam2000Board::GetInputInterruptSource(uint32_t line, InterruptSource& source)
{
    const CQPXAttribute* attribute = Dynamic().GetAttribute(FindParamById(TQ_InputState), line);
    if (!attribute || attribute->data.size() < 2)
        return TQ_BAD_PARAMETER;
    source = {attribute->data[0], attribute->data[1]};
    return TQ_OK;
}

TqStatus CQelCam2000Board::GetInputLineState(CParameter& states, uint32_t line)
{
    // A line without a register has the state that the model gives it.
    InterruptSource source;
    if (GetInputInterruptSource(line, source) != TQ_OK)
        return TQ_OK;
    uint32_t bits = 0;
    TQ_TRY(ReadRegister(source.registerAddress, bits));
    const auto matches = [&](uint32_t pattern) { return ((bits ^ pattern) & source.mask) == 0; };
    if (matches(GetInputState3Pattern(source.registerAddress)))
        return states.Assign(TQ_InputState_HIGH, line);
    if (matches(GetInputState2Pattern(source.registerAddress)))
        return states.Assign(TQ_InputState_LOW, line);
    return states.Assign(TQ_InputState_DISCONNECTED, line);
}

// ---- Acquisition ----

TqStatus CQelCam2000Board::AddTransfer(const TransferDescription& description, int surfaceIndex,
                                       uint32_t& transfer)
{
    CreateTransferRequest request{};
    request.width = description[TransferDescription::kWidth];
    request.height = description[TransferDescription::kHeight];
    request.pitchBytes = request.width;
    request.pixelSize = description[TransferDescription::kPixelSize];
    request.imageBufferLocation = description[TransferDescription::kImageBufferLocation];
    request.surfaceSlot = kNoSurface;
    request.bottomUp = description[TransferDescription::kFlipY] == TQ_ImageFlipY_ON;
    if (surfaceIndex != kNoSurface) {
        const auto surface = GetRegisteredSurface(surfaceIndex);
        if (!surface)
            return TQ_INVALID_HANDLE;
        request.pitchBytes = surface->planes[0].pitchBytes;
        request.surfaceSlot = static_cast<int32_t>(surface->slot);
        request.planeCount = surface->planeCount;
        std::ranges::copy(surface->buffers, request.buffers);
    }
    const auto size = static_cast<uint32_t>(offsetof(CreateTransferRequest, buffers) +
                                            sizeof(uint32_t) * std::max(request.planeCount, 1u));
    return DeviceIo(IOCTL_TQ_CREATE_TRANSFER, &request, size, &transfer, sizeof transfer) ? TQ_OK
                                                                                          : TQ_IO_ERROR;
}

TqStatus CQelCam2000Board::RemoveTransfer(uint32_t transfer)
{
    return Send(IOCTL_TQ_DELETE_TRANSFER, transfer);
}

TqStatus CQelCam2000Board::SendStart(AcquisitionControlRequest request, std::span<const uint32_t> transfers)
{
    request.operation = AcquisitionOperation::Start;
    request.transferCount = static_cast<uint32_t>(transfers.size());
    constexpr size_t kHeaderBytes = offsetof(AcquisitionControlRequest, transfers);
    std::vector<uint32_t> words(kHeaderBytes / sizeof(uint32_t));
    std::memcpy(words.data(), &request, kHeaderBytes);
    words.insert(words.end(), transfers.begin(), transfers.end());
    const auto size = static_cast<uint32_t>(std::span(words).size_bytes());
    return DeviceIo(IOCTL_TQ_ACQUISITION_CONTROL, words.data(), size, nullptr, 0) ? TQ_OK : TQ_IO_ERROR;
}

TqStatus CQelCam2000Board::ControlAcquisition(AcquisitionOperation operation, int grabber)
{
    AcquisitionControlRequest request{};
    request.operation = operation;
    request.grabber = static_cast<uint32_t>(grabber);
    return Send(IOCTL_TQ_ACQUISITION_CONTROL, request);
}

TqStatus CQelCam2000Board::StopAcquisition(int grabber)
{
    return ControlAcquisition(AcquisitionOperation::Stop, grabber);
}

// ---- Connectors ----

int CQelCam2000Board::ReleaseConnector(int32_t connector)
{
    return ClaimConnectorResource(connector, false) ? 0 : kConnectorFailure;
}

uint64_t CQelCam2000Board::GetClaimedConnectorMask()
{
    uint64_t mask = 0;
    for (size_t resource = 0; resource < kConnectorResourceCount; ++resource) {
        SharedOwner& owner = State().connectorOwners[resource];
        owner.PurgeIfOwnerDead();
        mask |= uint64_t{owner.IsOwned()} << resource;
    }
    return mask;
}

bool CQelCam2000Board::ClaimConnectorResource(int32_t connector, bool claim)
{
    const std::lock_guard lock(StateLock());
    const auto resource = static_cast<size_t>(GetConnectorResource(connector));
    if (resource >= kConnectorResourceCount)
        return false;
    if (claim)
        return State().connectorOwners[resource].Acquire();
    State().connectorOwners[resource].Release();
    return true;
}

TqStatus CQelCam2000Board::PostSequenceEndEvent(uint32_t grabberMask)
{
    return Send(
        IOCTL_TQ_POST_EVENT,
        PostEventRequest{kPostToGrabbers, {Protocol::kEventConnector, kPleaseRelease, 0}, grabberMask});
}

TqStatus CQelCam2000Board::AnnounceConnectorReleased()
{
    return Send(IOCTL_TQ_POST_EVENT,
                PostEventRequest{kPostToAll, {Protocol::kEventConnector, kConnectorReleased, 0}, 0});
}

} // namespace Driver
