#include "boards/video/video-bridge/BoardVideoBridge.h"

#include "api/os/SysEvent.h"
#include "boards/video/TransferRequest.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Driver {

namespace Wire = Protocol::VideoBridge;

namespace {

constexpr uint32_t kIdentityBytes = Wire::kEepromBytes - Wire::kIdentityOffset;

// Registers of the PSoC.
constexpr uint32_t kWatchdogResetsRegister = 0xF1C11200;
constexpr uint32_t kApplicationTimeoutRegister = 0xF1C11300;

/// The gain on which a decoder has settled, from its three gain registers; 1 for a nominal signal.
double DecoderGain(const std::array<uint32_t, 3>& registers)
{
    const double range = 1 << (registers[0] >> 4 & 3);
    const uint32_t step = registers[0] & 0xF;
    const uint32_t fine = (registers[2] & 0xF) << 8 | (registers[1] & 0xFF);
    return (range / 4 + range * step / 64) * fine / 1024;
}

int32_t StrengthForGain(double gain)
{
    if (gain > 1.7)
        return gain > 2.3 ? TQ_SignalStrength_TOO_WEAK : TQ_SignalStrength_WEAK;
    if (gain < 0.7)
        return gain < 0.55 ? TQ_SignalStrength_TOO_STRONG : TQ_SignalStrength_STRONG;
    return TQ_SignalStrength_NORMAL;
}

/// Everything but the surface.
Wire::ImageTransferRequest MakeImageTransfer(const TransferDescription& description)
{
    Wire::ImageTransferRequest request{};
    request.width = description[TransferDescription::kWidth];
    request.headerBytes = description[BridgeWords::kHeaderBytes];
    request.lineCount = description[TransferDescription::kHeight];
    request.extraLineCount = description[BridgeWords::kExtraLines];
    request.pixelSize = description[TransferDescription::kPixelSize];
    request.surfaceSlot = Wire::kNoSurface;
    request.bottomUp = description[TransferDescription::kFlipY] == TQ_ImageFlipY_ON;
    request.planeCount = description[TransferDescription::kPlaneCount];
    for (int plane = 0; plane < int{Wire::kMaxPlanes}; ++plane) {
        request.lineBytes[plane] = description[BridgeWords::kLineBytes + plane];
        request.pitchBytes[plane] = request.width;
        request.lineDivisors[plane] = description[BridgeWords::kLineDivisor + plane];
        request.planeCodes[plane] = description[BridgeWords::kVideoLane + plane];
    }
    return request;
}

void AimAt(Wire::ImageTransferRequest& request, const SurfaceRegistration& surface)
{
    request.surfaceSlot = static_cast<int32_t>(surface.slot);
    request.planeCount = surface.planeCount;
    for (uint32_t plane = 0; plane < Wire::kMaxPlanes; ++plane) {
        const bool hasPitch = plane < surface.planeCount && surface.planes[plane].pitchBytes != 0;
        request.pitchBytes[plane] = surface.planes[hasPitch ? plane : 0].pitchBytes;
        request.buffers[plane] = surface.buffers[plane];
    }
}

} // namespace

struct CBoardVideoBridge::StateBlock : BoardStateBlock {
    std::array<uint8_t, kIdentityBytes> identity{};
    bool isIdentityValid = false;
};

CBoardVideoBridge::CBoardVideoBridge(ModelPtr model, const char* deviceBaseName,
                                     std::span<const Variant> variants)
    : CQelCam2000Board(std::move(model)),
      deviceBaseName_(deviceBaseName),
      variants_(variants),
      variant_(&variants.front())
{
}

// ---- Opening ----

TqStatus CBoardVideoBridge::Open(int deviceIndex)
{
    if (IsDeviceOpen())
        return TQ_OK;
    TQ_TRY(OpenDevice(deviceBaseName_, deviceIndex));
    TQ_TRY(DetectVariant());
    TQ_TRY(CBoard::Open(deviceIndex));
    TQ_TRY(ReadPciLocation());
    TQ_TRY(CQelCam2000Board::Open(deviceIndex));
    DetectIoCapability();
    TQ_TRY(StartModel());
    return CBoardSignalMgr::Open(deviceIndex);
}

TqStatus CBoardVideoBridge::DetectVariant()
{
    Protocol::PciIds ids{};
    TQ_TRY(ReadPciId(ids));
    if (const auto found = std::ranges::find(variants_, ids.deviceId, &Variant::deviceId);
        found != variants_.end())
        variant_ = &*found;
    return TQ_OK;
}

TqStatus CBoardVideoBridge::DetectIoCapability()
{
    hasIoCapability_ = GetModel() && HasIoHardware();
    const int index = FindModelParam("IoCapability", SymbolType::Integer);
    return index == kNoParameter ? TQ_OK : SetParamByIndex(index, int{hasIoCapability_});
}

TqStatus CBoardVideoBridge::StartModel()
{
    TQ_TRY(ApplyNowSet());
    TQ_TRY(ApplyBoardStartSet());
    Bind(FindModelParam("SignalStrength", SymbolType::EnumCollection),
         CParameterSignaler(this, nullptr, &CBoardVideoBridge::GetSignalStrength));
    return TQ_OK;
}

CommonMemoryPtr<BoardStateBlock> CBoardVideoBridge::AttachSharedState(uint64_t key, TqStatus& status)
{
    return AttachSharedBlock<StateBlock>(key, status);
}

CBoardVideoBridge::StateBlock& CBoardVideoBridge::FamilyState()
{
    return static_cast<StateBlock&>(State());
}

// ---- The identity memory ----

/// Also checks the range. Hold the state lock.
TqStatus CBoardVideoBridge::LoadBoardMemoryCache(uint32_t offset, uint32_t length)
{
    if (uint64_t{offset} + length > kIdentityBytes)
        return TQ_INTERNAL_ERROR;
    StateBlock& state = FamilyState();
    if (!state.isIdentityValid)
        TQ_TRY(Exchange(IOCTL_TQ_READ_NVMEMORY, Wire::kIdentityOffset, state.identity));
    state.isIdentityValid = true;
    return TQ_OK;
}

TqStatus CBoardVideoBridge::ReadBoardMemory(uint32_t offset, void* buffer, uint32_t length)
{
    const std::lock_guard lock(StateLock());
    TQ_TRY(LoadBoardMemoryCache(offset, length));
    std::memcpy(buffer, FamilyState().identity.data() + offset, length);
    return TQ_OK;
}

TqStatus CBoardVideoBridge::WriteBoardMemory(uint32_t offset, const void* data, uint32_t length)
{
    const std::lock_guard lock(StateLock());
    TQ_TRY(LoadBoardMemoryCache(offset, length));
    auto contents = FamilyState().identity;
    std::memcpy(contents.data() + offset, data, length);
    if (contents == FamilyState().identity)
        return TQ_OK;

    // The EEPROM holds 16-bit words.
    const uint32_t begin = offset / 2 * 2;
    const uint32_t end = (offset + length + 1) / 2 * 2;
    const uint32_t address = Wire::kIdentityOffset + begin;
    if (!DeviceIo(IOCTL_TQ_WRITE_NVMEMORY, &address, sizeof address, contents.data() + begin, end - begin))
        return TQ_IO_ERROR;
    FamilyState().identity = contents;
    return TQ_OK;
}

// ---- Measurements ----

TqStatus CBoardVideoBridge::GetApplicationTimeout(uint32_t& seconds)
{
    seconds = 0;
    if (hasIoCapability_)
        TQ_TRY(ReadRegister(kApplicationTimeoutRegister, seconds));
    seconds &= 0xFFFF;
    return TQ_OK;
}

TqStatus CBoardVideoBridge::GetWatchdogResetsCount(uint32_t& count)
{
    count = 0;
    return hasIoCapability_ ? ReadRegister(kWatchdogResetsRegister, count) : TQ_NOT_SUPPORTED;
}

TqStatus CBoardVideoBridge::GetSignalStrength(CParameter& strengths, uint32_t connector)
{
    constexpr uint32_t kSettleMs = 500;

    const CQPXAttribute* input = Dynamic().GetAttribute(FindParamById(TQ_SignalStrength), connector);
    if (connector < TQ_Connector_VID1 || !input)
        return TQ_OUT_OF_BOUND;
    if (input->data.empty())
        return TQ_INTERNAL_ERROR;
    {
        // The board's channels need its lock meanwhile.
        const CParameterLock::Released released(GetLock());
        SysSleep(kSettleMs);
    }
    std::array<uint32_t, 3> registers{};
    for (uint32_t i = 0; i < registers.size(); ++i)
        TQ_TRY(ReadRegister(input->data[0] + i, registers[i]));
    return strengths.Assign(StrengthForGain(DecoderGain(registers)), connector);
}

// ---- Grabbers ----

int CBoardVideoBridge::ClaimGrabber(int grabber)
{
    const auto record = static_cast<size_t>(grabber);
    // A record that this process owns already belongs to another of its channels.
    const bool isFree = record < kConnectorResourceCount && !(GetClaimedConnectorMask() >> record & 1);
    return isFree && State().connectorOwners[record].Acquire() ? grabber : kNoGrabber;
}

void CBoardVideoBridge::ReleaseGrabber(int grabber)
{
    if (static_cast<size_t>(grabber) < kConnectorResourceCount)
        State().connectorOwners[grabber].Release();
}

int CBoardVideoBridge::CountInputOwners(int grabber)
{
    constexpr uint64_t kGrabbersOfInput0 = 0x1'0001'0001;
    return std::popcount(GetClaimedConnectorMask() >> Wire::InputOfGrabber(grabber) & kGrabbersOfInput0);
}

int CBoardVideoBridge::CountBridgeOwners(int grabber)
{
    constexpr uint64_t kGrabbersOfScaler0 = 0x1'0001;
    return std::popcount(GetClaimedConnectorMask() >> Wire::FirstOfPair(grabber) & kGrabbersOfScaler0);
}

TqStatus CBoardVideoBridge::HaltGrabber(int grabber)
{
    return ControlAcquisition(Protocol::AcquisitionOperation::Halt, grabber);
}

TqStatus CBoardVideoBridge::PostGrabberEvent(int grabber)
{
    // For this event the core finds the receivers from the grabber, and not from the mask.
    const auto number = static_cast<uint32_t>(grabber);
    return Send(
        IOCTL_TQ_POST_EVENT,
        Protocol::PostEventRequest{0, {Protocol::kEventConnector, Wire::kInputChanged, number}, number});
}

TqStatus CBoardVideoBridge::AddTransfer(const TransferDescription& description, int surfaceIndex,
                                        uint32_t& transfer)
{
    Wire::ImageTransferRequest request = MakeImageTransfer(description);
    if (surfaceIndex != kNoSurface) {
        const auto surface = GetRegisteredSurface(surfaceIndex);
        if (!surface)
            return TQ_INVALID_HANDLE;
        AimAt(request, *surface);
    }
    if (request.planeCount > Wire::kMaxPlanes)
        return TQ_PARAMETER_INCONSISTENCY;
    const auto size = static_cast<uint32_t>(Wire::ImageTransferRequestSize(request.planeCount));
    return RequestTransfer(*this, transfer, [&](uint32_t& index) {
        return DeviceIo(IOCTL_TQ_CREATE_TRANSFER, &request, size, &index, sizeof index) ? TQ_OK : TQ_IO_ERROR;
    });
}

} // namespace Driver
