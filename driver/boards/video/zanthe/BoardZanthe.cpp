#include "boards/video/zanthe/BoardZanthe.h"

#include "boards/video/TransferRequest.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace Driver {

using namespace Protocol;

namespace {

constexpr uint32_t kLongTableEntries = 1024;
constexpr uint32_t kShortTableEntries = 256;
constexpr int kLongTableShift = 12;
constexpr int kShortTableShift = 9;

// ConfigGrabber: what a connector asks for and gives back, and the answer to an accepted request.
struct GrabberRequest {
    int32_t connector;
    int32_t acquire;
    int32_t release;
};
constexpr GrabberRequest kGrabberRequests[] = {
    {TQ_Connector_X, 1, 7},     {TQ_Connector_CAM0, 1, 7},  {TQ_Connector_X1, 1, 7},
    {TQ_Connector_XBIS, 2, 8},  {TQ_Connector_CAM2, 2, 8},  {TQ_Connector_X2, 2, 8},
    {TQ_Connector_Y, 3, 9},     {TQ_Connector_CAM1, 3, 9},  {TQ_Connector_Y1, 3, 9},
    {TQ_Connector_YBIS, 4, 10}, {TQ_Connector_CAM3, 4, 10}, {TQ_Connector_Y2, 4, 10},
    {TQ_Connector_Z, 5, 11},    {TQ_Connector_ZBIS, 6, 12}, {TQ_Connector_STEREOXY, 15, 16},
};
constexpr int32_t kAccepted = 13;
constexpr int32_t kNeverPossible = 1;
constexpr int kMostGrabbers = 3;

const GrabberRequest* FindRequest(int32_t connector)
{
    const auto found = std::ranges::find(kGrabberRequests, connector, &GrabberRequest::connector);
    return found != std::end(kGrabberRequests) ? &*found : nullptr;
}

/// The grabber that NextConfigGrabber names, or -1.
int GrabberInTheWay(int32_t next)
{
    switch (next) {
    case 2:
    case 3:
    case 8: return 0;
    case 4:
    case 5: return 1;
    case 6:
    case 7: return 2;
    default: return -1;
    }
}

} // namespace

/// Which processes hold a grabber through the board model, and for which connector. The model knows only
/// the connector: the processes whose channels share it are kept here, so that the grabber goes back to
/// the model only with the last of them, and a holder that died does not keep it until the block goes.
struct CBoardZanthe::GrabberHolder {
    static constexpr size_t kMostProcesses = 16;

    bool IsHeld() const
    {
        return std::ranges::any_of(processes, [](const SharedOwner& owner) { return owner.IsOwned(); });
    }
    bool IsHeldByThisProcess() const
    {
        const int32_t self = getpid();
        return std::ranges::any_of(processes,
                                   [&](const SharedOwner& owner) { return owner.processId == self; });
    }
    bool IsHeldByAnotherProcess() const
    {
        const int32_t self = getpid();
        return std::ranges::any_of(
            processes, [&](const SharedOwner& owner) { return owner.IsOwned() && owner.processId != self; });
    }
    /// Whether a place is free. Forget the dead first.
    bool HasRoom() const
    {
        return std::ranges::any_of(processes, [](const SharedOwner& owner) { return !owner.IsOwned(); });
    }
    /// Takes a free place for this process; null when every place is taken.
    SharedOwner* TakePlace()
    {
        const auto place =
            std::ranges::find_if(processes, [](SharedOwner& owner) { return owner.Acquire(); });
        return place != processes.end() ? &*place : nullptr;
    }
    /// Every place that holds this process, whichever of its channels took it.
    void ReleasePlacesOfThisProcess()
    {
        for (SharedOwner& owner : processes)
            owner.Release();
    }
    void ForgetTheDead()
    {
        for (SharedOwner& owner : processes)
            owner.PurgeIfOwnerDead();
    }

    std::array<SharedOwner, kMostProcesses> processes;
    int32_t connector;
};

struct CBoardZanthe::StateBlock : BoardStateBlock {
    uint32_t lutBankCount = kLutBankCount;
    uint32_t lutBankMap = 0;
    ClockSynth synth[2];
    std::array<uint8_t, kSerialMemoryBytes> serialMemoryCache;
    uint8_t isSerialMemoryCacheValid = 0;
    std::array<GrabberHolder, kMostGrabbers> grabberHolders;
};

// ---- Opening ----

TqStatus CBoardZanthe::Open(int deviceIndex)
{
    if (IsDeviceOpen())
        return TQ_OK;
    TQ_TRY(OpenDevice(deviceBaseName_, deviceIndex));
    TQ_TRY(CBoard::Open(deviceIndex));
    if (ReadPciLocation() != TQ_OK)
        return TQ_IO_ERROR;
    TQ_TRY(ReadVariant());
    TQ_TRY(CQelCam2000Board::Open(deviceIndex));
    TQ_TRY(BindFamilyParameters());
    return CBoardSignalMgr::Open(deviceIndex);
}

CommonMemoryPtr<BoardStateBlock> CBoardZanthe::AttachSharedState(uint64_t key, TqStatus& status)
{
    return AttachSharedBlock<StateBlock>(key, status);
}

CBoardZanthe::StateBlock& CBoardZanthe::FamilyState()
{
    return static_cast<StateBlock&>(State());
}

TqStatus CBoardZanthe::GetGrabberConfig(int32_t& configuration)
{
    return GetInt(grabberConfigIndex_, configuration);
}

// ---- The serial memory ----

TqStatus CBoardZanthe::LoadSerialMemoryCache()
{
    const std::lock_guard lock(StateLock().Mutex());
    StateBlock& state = FamilyState();
    if (state.isSerialMemoryCacheValid)
        return TQ_OK;
    const uint32_t offset = 0;
    const bool isRead = DeviceIo(IOCTL_TQ_READ_EEPROM_BLOCK, &offset, sizeof offset,
                                 state.serialMemoryCache.data(), kSerialMemoryBytes);
    state.isSerialMemoryCacheValid = isRead;
    return isRead ? TQ_OK : TQ_IO_ERROR;
}

TqStatus CBoardZanthe::ReadBoardMemory(uint32_t offset, void* buffer, uint32_t length)
{
    if (uint64_t{offset} + length > kSerialMemoryBytes)
        return TQ_BAD_PARAMETER;
    TQ_TRY(LoadSerialMemoryCache());
    const std::lock_guard lock(StateLock().Mutex());
    std::memcpy(buffer, FamilyState().serialMemoryCache.data() + offset, length);
    return TQ_OK;
}

TqStatus CBoardZanthe::WriteBoardMemory(uint32_t offset, const void* data, uint32_t length)
{
    if (uint64_t{offset} + length > kSerialMemoryBytes)
        return TQ_BAD_PARAMETER;
    TQ_TRY(LoadSerialMemoryCache());
    const std::lock_guard lock(StateLock().Mutex());
    uint8_t* cached = FamilyState().serialMemoryCache.data() + offset;
    if (std::memcmp(cached, data, length) == 0)
        return TQ_OK;
    // The cache changes only once the board has the bytes, so that a retry sends them again.
    if (!DeviceIo(IOCTL_TQ_WRITE_EEPROM_BLOCK, &offset, sizeof offset, const_cast<void*>(data), length))
        return TQ_IO_ERROR;
    std::memcpy(cached, data, length);
    return TQ_OK;
}

TqStatus CBoardZanthe::WaitCommandsDone()
{
    return DeviceIo(IOCTL_TQ_WAIT_EEPROM_IDLE, nullptr, 0, nullptr, 0) ? TQ_OK : TQ_IO_ERROR;
}

// ---- Acquisition control ----

TqStatus CBoardZanthe::StartAcquisition(const AcquisitionControlRequest& request,
                                        std::span<const uint32_t> transfers)
{
    return SendStart(request, transfers) == TQ_OK ? TQ_OK : TQ_IO_ERROR;
}

TqStatus CBoardZanthe::AddTransfer(const TransferDescription& description, int surfaceIndex,
                                   uint32_t& transfer)
{
    return RequestTransfer(*this, transfer, [&](uint32_t& index) {
        return CQelCam2000Board::AddTransfer(description, surfaceIndex, index);
    });
}

TqStatus CBoardZanthe::SetTriggerLine(int grabber, int timingUnit, bool tie)
{
    AcquisitionControlRequest request{};
    request.operation = tie ? AcquisitionOperation::TieTimingUnit : AcquisitionOperation::UntieTimingUnit;
    request.grabber = static_cast<uint32_t>(grabber);
    request.timingUnit = static_cast<uint32_t>(timingUnit);
    return Send(IOCTL_TQ_ACQUISITION_CONTROL, request) == TQ_OK ? TQ_OK : TQ_IO_ERROR;
}

TqStatus CBoardZanthe::WaitForGrabber(int grabber)
{
    return ControlAcquisition(AcquisitionOperation::WaitForGrabber, grabber) == TQ_OK ? TQ_OK : TQ_IO_ERROR;
}

// ---- Connectors and grabbers ----

int CBoardZanthe::GetConnectorResource(int32_t connector)
{
    return connector == TQ_Connector_STEREOXY ? 0 : connector - 1;
}

int CBoardZanthe::ConfigureConnector(int32_t connector)
{
    return GetConnectorResource(connector) % 3;
}

int CBoardZanthe::AcquireConnector(int32_t connector, std::span<const ConnectorSetting> settings)
{
    const GrabberRequest* request = FindRequest(connector);
    if (!request)
        return kConnectorFailure;
    const std::lock_guard lock(GetLock());
    if (!ReleaseGrabbersOfTheDead())
        return kConnectorFailure;
    GrabberHolder* holder = HolderOf(connector);
    if (holder && holder->IsHeld() && holder->connector == connector) {
        // The model would let a second channel of this process in on the connector, and its start would
        // take the grabber from the first: one grabber serves one channel of a process.
        if (holder->IsHeldByThisProcess())
            return PostSequenceEndEvent(1u << ConfigureConnector(connector)) == TQ_OK ? kConnectorBusy
                                                                                      : kConnectorFailure;
        if (!holder->HasRoom())
            return kConnectorSharedByMost;
    }
    for (const ConnectorSetting& setting : settings) {
        if (setting.index < 0)
            break;
        if (SetParamByIndex(setting.index, setting.value) != TQ_OK)
            return kConnectorFailure;
    }
    // A process keeps one place, which a refused request for another connector of its grabber leaves
    // alone. Without one, the grabber is held for another connector, and the model refuses.
    SharedOwner* place = nullptr;
    if (holder && !holder->IsHeldByThisProcess()) {
        // Taken before the model is asked: this process may die between the two steps.
        const bool wasHeld = holder->IsHeld();
        place = holder->TakePlace();
        if (!wasHeld)
            holder->connector = connector;
    }
    const int answer = RequestGrabbers(connector, request->acquire, true);
    if (answer < 0 && place)
        place->Release();
    return answer;
}

int CBoardZanthe::ReleaseConnector(int32_t connector)
{
    const GrabberRequest* request = FindRequest(connector);
    if (!request)
        return kConnectorFailure;
    const std::lock_guard lock(GetLock());
    GrabberHolder* holder = HolderOf(connector);
    const bool isSharer = holder && holder->connector == connector && holder->IsHeldByThisProcess();
    if (isSharer) {
        holder->ForgetTheDead();
        // The others go on acquiring on it: the model keeps it for them.
        if (holder->IsHeldByAnotherProcess()) {
            holder->ReleasePlacesOfThisProcess();
            return 0;
        }
    }
    const int answer = RequestGrabbers(connector, request->release, false);
    // Until the model takes the release, this process holds the grabber.
    if (answer == 0 && isSharer)
        holder->ReleasePlacesOfThisProcess();
    return answer;
}

CBoardZanthe::GrabberHolder* CBoardZanthe::HolderOf(int32_t connector)
{
    const int grabber = ConfigureConnector(connector);
    return grabber >= 0 && grabber < kMostGrabbers ? &FamilyState().grabberHolders[grabber] : nullptr;
}

bool CBoardZanthe::ReleaseGrabbersOfTheDead()
{
    for (GrabberHolder& holder : FamilyState().grabberHolders) {
        if (!holder.IsHeld())
            continue;
        holder.ForgetTheDead();
        const GrabberRequest* request = FindRequest(holder.connector);
        if (holder.IsHeld() || !request)
            continue;
        // The model gives the grabber back only to a release for the connector that holds it.
        if (SetParamByIndex(configGrabberIndex_, request->release) != TQ_OK)
            return false;
    }
    return true;
}

int CBoardZanthe::RequestGrabbers(int32_t connector, int32_t request, bool isAcquire)
{
    int32_t answer = 0;
    if (SetParamByIndex(configGrabberIndex_, request) != TQ_OK ||
        GetInt(configGrabberIndex_, answer) != TQ_OK)
        return kConnectorFailure;
    if (answer == kAccepted)
        return isAcquire ? ConfigureConnector(connector) : 0;

    const int busy = isAcquire ? kConnectorBusy : kConnectorReleasePending;
    if (nextConfigGrabberIndex_ == kNoParameter)
        return busy;
    int32_t next = 0;
    if (GetInt(nextConfigGrabberIndex_, next) != TQ_OK)
        return kConnectorFailure;
    if (isAcquire && next == kNeverPossible)
        return kConnectorImpossible;
    const int grabber = GrabberInTheWay(next);
    const uint32_t mask = grabber >= 0 ? 1u << grabber : 1u << 31;
    return PostSequenceEndEvent(mask) == TQ_OK ? busy : kConnectorFailure;
}

// ---- Lookup tables ----

int CBoardZanthe::AllocateLutBank()
{
    const std::lock_guard lock(StateLock().Mutex());
    StateBlock& state = FamilyState();
    for (uint32_t bank = 0; bank < state.lutBankCount; ++bank) {
        if (!(state.lutBankMap >> bank & 1)) {
            state.lutBankMap |= 1u << bank;
            return static_cast<int>(bank);
        }
    }
    return -1;
}

void CBoardZanthe::ReleaseLutBank(int bank)
{
    const std::lock_guard lock(StateLock().Mutex());
    StateBlock& state = FamilyState();
    if (bank >= 0 && static_cast<uint32_t>(bank) < state.lutBankCount)
        state.lutBankMap &= ~(1u << bank);
}

TqStatus CBoardZanthe::WriteLutTable(int bank, const void* data, LutFormat format)
{
    std::vector<uint32_t> table(kLongTableEntries);
    const auto* bytes = static_cast<const uint8_t*>(data);
    const auto* words = static_cast<const uint16_t*>(data);
    for (uint32_t entry = 0; entry < kLongTableEntries; ++entry) {
        switch (format) {
        case kBytes256: table[entry] = uint32_t{bytes[entry / 4]} * 4; break;
        case kWords1024: table[entry] = words[entry]; break;
        case kWords256: table[entry] = words[entry / 4]; break;
        case kBytes1024: table[entry] = uint32_t{bytes[entry]} * 4; break;
        default: return TQ_BAD_PARAMETER;
        }
    }
    const uint32_t offset = static_cast<uint32_t>(bank) << kLongTableShift;
    return DeviceIo(IOCTL_TQ_WRITE_LUT, &offset, sizeof offset, table.data(),
                    static_cast<uint32_t>(std::span(table).size_bytes()))
               ? TQ_OK
               : TQ_IO_ERROR;
}

TqStatus CBoardZanthe::SendShortTable(int bank, const void* data, LutFormat format)
{
    if (format != kBytes256)
        return TQ_BAD_PARAMETER;
    std::vector<uint16_t> table(kShortTableEntries);
    std::ranges::copy(std::span(static_cast<const uint8_t*>(data), kShortTableEntries), table.begin());
    const uint32_t offset = static_cast<uint32_t>(bank) << kShortTableShift;
    return DeviceIo(IOCTL_TQ_WRITE_LUT, &offset, sizeof offset, table.data(),
                    static_cast<uint32_t>(std::span(table).size_bytes()))
               ? TQ_OK
               : TQ_IO_ERROR;
}

// ---- Clock synthesisers ----

CBoardZanthe::ClockSynth CBoardZanthe::GetClockSynthState(int synth)
{
    const std::lock_guard lock(StateLock().Mutex());
    return FamilyState().synth[synth - 1];
}

void CBoardZanthe::SetClockSynthState(int synth, const ClockSynth& state)
{
    const std::lock_guard lock(StateLock().Mutex());
    FamilyState().synth[synth - 1] = state;
}

} // namespace Driver
