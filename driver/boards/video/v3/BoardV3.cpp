#include "boards/video/v3/BoardV3.h"

#include "boards/video/TransferRequest.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace Driver {

namespace Wire = Protocol::V3;

namespace {

constexpr uint32_t kMaxNvBytes = 256;
constexpr int32_t kMaxLutBanks = 128;
constexpr uint32_t kBoardTableBytes = CBoardV3::kBoardTableEntries * sizeof(uint16_t);
constexpr uint32_t kLutShift = 6;
constexpr uint32_t kHeaderWords = 43;

uint16_t Swapped(uint16_t entry)
{
    return static_cast<uint16_t>(entry << 8 | entry >> 8);
}

/// Entries 0 and 1 saturate; the others round 65536 / i.
std::array<uint16_t, CBoardV3::kBoardTableEntries> ReciprocalTable()
{
    std::array<uint16_t, CBoardV3::kBoardTableEntries> table{};
    for (uint32_t index = 0; index < table.size(); ++index) {
        const auto entry =
            index < 2 ? uint16_t{0xFFFF} : static_cast<uint16_t>(std::floor(65536.0 / index + 0.5));
        table[index] = Swapped(entry);
    }
    return table;
}

} // namespace

struct CBoardV3::StateBlock : BoardStateBlock {
    bool isFamilyInitialised = false;
    bool isNvCacheValid = false;
    bool isLutMemoryInitialised = false;
    std::array<uint8_t, kMaxNvBytes> nvCache{};
    int32_t lutBankCount = 0;
    std::array<uint32_t, kMaxLutBanks / 32> banksInUse{};
};

CBoardV3::CBoardV3(ModelPtr model, const Wire::BoardRecord& record)
    : CQelCam2000Board(std::move(model)), record_(record), boardType_(record.boardType)
{
    for (std::atomic<int>& resource : connectorResources_)
        resource = -1;
}

// ---- Opening ----

TqStatus CBoardV3::Open(int deviceIndex)
{
    if (IsDeviceOpen())
        return TQ_OK;
    TQ_TRY(OpenDevice(record_.name, deviceIndex));
    TQ_TRY(ReadBoardType());
    TQ_TRY(CBoard::Open(deviceIndex));
    if (ReadPciLocation() != TQ_OK)
        return TQ_IO_ERROR;
    TQ_TRY(CQelCam2000Board::Open(deviceIndex));
    TQ_TRY(InitLutMemoryOnce());
    if (GetModel()) {
        TQ_TRY(ApplyNowSet());
        TQ_TRY(ApplyBoardStartSet());
    }
    return CBoardSignalMgr::Open(deviceIndex);
}

CommonMemoryPtr<BoardStateBlock> CBoardV3::AttachSharedState(uint64_t key, TqStatus& status)
{
    CommonMemoryPtr<StateBlock> block = AttachSharedBlock<StateBlock>(key, status);
    if (!block)
        return nullptr;
    const CommonMemoryGuard guard;
    if (!block->isFamilyInitialised) {
        block->lutBankCount = record_.lutBankCount;
        block->isFamilyInitialised = true;
    }
    return block;
}

CBoardV3::StateBlock& CBoardV3::FamilyState()
{
    return static_cast<StateBlock&>(State());
}

// ---- The NV memory ----

TqStatus CBoardV3::LoadNvCache()
{
    StateBlock& state = FamilyState();
    if (!state.isNvCacheValid) {
        const uint32_t offset = record_.nvOffset;
        if (!DeviceIo(IOCTL_TQ_READ_NVMEMORY, &offset, sizeof offset, state.nvCache.data(), record_.nvBytes))
            return TQ_IO_ERROR;
        state.isNvCacheValid = true;
    }
    return TQ_OK;
}

TqStatus CBoardV3::ReadBoardMemory(uint32_t offset, void* buffer, uint32_t length)
{
    if (uint64_t{offset} + length > record_.nvBytes)
        return TQ_INTERNAL_ERROR;
    const std::lock_guard lock(StateLock());
    TQ_TRY(LoadNvCache());
    std::memcpy(buffer, FamilyState().nvCache.data() + offset, length);
    return TQ_OK;
}

TqStatus CBoardV3::WriteBoardMemory(uint32_t offset, const void* data, uint32_t length)
{
    if (uint64_t{offset} + length > record_.nvBytes)
        return TQ_INTERNAL_ERROR;
    const std::lock_guard lock(StateLock());
    TQ_TRY(LoadNvCache());
    StateBlock& state = FamilyState();
    if (length == 0 || std::memcmp(state.nvCache.data() + offset, data, length) == 0)
        return TQ_OK;

    // The memory holds 16-bit words, so the neighbours of the range go out with the cache's bytes. The
    // cache takes the new bytes only once the board has them, so that a retry sends them again.
    std::array<uint8_t, kMaxNvBytes> contents = state.nvCache;
    std::memcpy(contents.data() + offset, data, length);
    const uint32_t begin = offset / 2 * 2;
    const uint32_t end = std::min((offset + length + 1) / 2 * 2, record_.nvBytes);
    const uint32_t address = record_.nvOffset + begin;
    if (!DeviceIo(IOCTL_TQ_WRITE_NVMEMORY, &address, sizeof address, contents.data() + begin, end - begin))
        return TQ_IO_ERROR;
    state.nvCache = contents;
    return TQ_OK;
}

// ---- Lookup-table memory ----

TqStatus CBoardV3::WriteLut(uint32_t address, const void* table, uint32_t lengthBytes)
{
    return DeviceIo(IOCTL_TQ_WRITE_LUT, &address, sizeof address, const_cast<void*>(table), lengthBytes)
               ? TQ_OK
               : TQ_IO_ERROR;
}

TqStatus CBoardV3::InitLutMemoryOnce()
{
    const std::lock_guard lock(StateLock());
    StateBlock& state = FamilyState();
    if (state.isLutMemoryInitialised)
        return TQ_OK;
    const auto reciprocals = ReciprocalTable();
    TQ_TRY(WriteLut(record_.reciprocalTableAddress, reciprocals.data(), kBoardTableBytes));
    TQ_TRY(LoadIdentityLut());
    state.isLutMemoryInitialised = true;
    return TQ_OK;
}

/// Bank 0 holds the identity, and a failed write gives it back so that the next open tries again.
TqStatus CBoardV3::LoadIdentityLut()
{
    if (record_.lutBankCount == 0)
        return TQ_OK;
    StateBlock& state = FamilyState();
    if (state.lutBankCount < 1 || (state.banksInUse[0] & 1))
        return TQ_INTERNAL_ERROR;
    state.banksInUse[0] |= 1;
    std::array<uint16_t, kBoardTableEntries> identity{};
    for (uint32_t index = 0; index < identity.size(); ++index)
        identity[index] = static_cast<uint16_t>(index);
    const TqStatus status = WriteLutBank(0, identity.data(), kLut10To10);
    if (status != TQ_OK)
        state.banksInUse[0] &= ~1u;
    return status;
}

int32_t CBoardV3::AllocateLutBank()
{
    const std::lock_guard lock(StateLock());
    StateBlock& state = FamilyState();
    for (int32_t bank = 0; bank < state.lutBankCount; ++bank) {
        uint32_t& word = state.banksInUse[bank / 32];
        const uint32_t bit = 1u << bank % 32;
        if (!(word & bit)) {
            word |= bit;
            return bank;
        }
    }
    return -1;
}

void CBoardV3::ReleaseLutBank(int32_t bank)
{
    const std::lock_guard lock(StateLock());
    StateBlock& state = FamilyState();
    if (bank >= 0 && bank < state.lutBankCount)
        state.banksInUse[bank / 32] &= ~(1u << bank % 32);
}

TqStatus CBoardV3::WriteLutBank(uint32_t bank, const void* source, int32_t format)
{
    if (record_.lutBankCount == 0)
        return TQ_NOT_SUPPORTED;
    std::array<uint16_t, kBoardTableEntries> table{};
    const auto* bytes = static_cast<const uint8_t*>(source);
    const auto* words = static_cast<const uint16_t*>(source);
    switch (format) {
    case kLut8To8:
        for (uint32_t index = 0; index < 256; ++index)
            table[index] = static_cast<uint16_t>(bytes[index] << kLutShift);
        break;
    case kLut10To10:
        for (uint32_t index = 0; index < kBoardTableEntries; ++index)
            table[index] = static_cast<uint16_t>(words[index] << kLutShift);
        break;
    case kLut8To10:
        for (uint32_t index = 0; index < kBoardTableEntries; ++index)
            table[index] = static_cast<uint16_t>(words[index / 4] << kLutShift);
        break;
    case kLut10To8:
        for (uint32_t index = 0; index < 256; ++index)
            table[index] = static_cast<uint16_t>(bytes[4 * index] << kLutShift);
        break;
    default: return TQ_BAD_PARAMETER;
    }
    if (record_.isLutByteSwapped)
        std::ranges::transform(table, table.begin(), Swapped);
    return WriteLut(GetLutBankAddress(bank), table.data(), kBoardTableBytes);
}

// ---- The FPGA ----

TqStatus CBoardV3::ConfigureFpga(int32_t)
{
    const int index = FindParamById(TQ_FpgaConfiguration);
    if (index == kNoParameter)
        return TQ_INTERNAL_ERROR;
    int32_t configuration = 0;
    TQ_TRY(GetInt(index, configuration));
    return DeviceIo(IOCTL_TQ_CONFIGURE_FPGA, &configuration, sizeof configuration, nullptr, 0) ? TQ_OK
                                                                                               : TQ_IO_ERROR;
}

// ---- Transfers and connectors ----

TqStatus CBoardV3::AddTransfer(const TransferDescription& description, int surfaceIndex, uint32_t& transfer)
{
    std::array<uint32_t, kHeaderWords + kMaxPlanes> words{};
    words[7] = description[TransferDescription::kWidth];
    words[8] = description[2];
    words[11] = description[5];
    words[12] = description[TransferDescription::kHeight];
    words[17] = description[TransferDescription::kPixelSize];
    words[21] = description[TransferDescription::kFlipY] == TQ_ImageFlipY_ON ? 1 : 0;
    uint32_t planes = description[TransferDescription::kPlaneCount];
    words[14] = description[TransferDescription::kWidth];
    words[20] = static_cast<uint32_t>(-1);
    if (surfaceIndex != kNoSurface) {
        const auto surface = GetRegisteredSurface(surfaceIndex);
        if (!surface)
            return TQ_INVALID_HANDLE;
        planes = surface->planeCount;
        words[14] = surface->planes[0].pitchBytes;
        words[20] = surface->slot;
        for (uint32_t plane = 0; plane < planes && plane < kMaxPlanes; ++plane)
            words[kHeaderWords + plane] = surface->buffers[plane];
    }
    if (planes > kMaxPlanes)
        return TQ_PARAMETER_INCONSISTENCY;
    if (planes == 0)
        return TQ_BAD_PARAMETER;
    words[23] = planes;
    // The pitch is in bytes already; only the offset within a line counts in pixels.
    words[28] = description[TransferDescription::kOffsetY] * words[14] +
                description[TransferDescription::kOffsetX] * words[17] / planes;
    const uint32_t sizeBytes =
        std::max<uint32_t>(Wire::kMinTransferRequestBytes, (kHeaderWords + planes) * 4);
    return RequestTransfer(*this, transfer, [&](uint32_t& index) {
        return DeviceIo(IOCTL_TQ_CREATE_TRANSFER, words.data(), sizeBytes, &index, sizeof index)
                   ? TQ_OK
                   : TQ_IO_ERROR;
    });
}

TqStatus CBoardV3::ReadBoardType()
{
    if (record_.secondDeviceId == 0)
        return TQ_OK;
    Protocol::PciIds ids{};
    TQ_TRY(ReadPciId(ids));
    if (ids.deviceId == record_.secondDeviceId)
        boardType_ = record_.secondBoardType;
    return TQ_OK;
}

const Wire::ConnectorRecord* CBoardV3::FindConnector(int32_t connector) const
{
    const std::span connectors(record_.connectors, record_.connectorCount);
    auto found = std::ranges::find(connectors, connector, &Wire::ConnectorRecord::code);
    if (found == connectors.end())
        found = std::ranges::find(connectors, Wire::kAnyOtherConnector, &Wire::ConnectorRecord::code);
    return found == connectors.end() ? nullptr : &*found;
}

bool CBoardV3::SetConnectorResource(int32_t connector, int resource)
{
    const Wire::ConnectorRecord* found = FindConnector(connector);
    if (!found || resource < 0 || resource >= 32 || !(found->resourceMask >> resource & 1))
        return false;
    connectorResources_.at(static_cast<size_t>(found - record_.connectors)) = resource;
    return true;
}

int CBoardV3::ConfigureConnector(int32_t connector)
{
    const Wire::ConnectorRecord* found = FindConnector(connector);
    return found ? connectorResources_.at(static_cast<size_t>(found - record_.connectors)).load() : -1;
}

/// Addresses whose top four bits are all ones lie in the board's own register space.
uint32_t CBoardV3::GetInputState3Pattern(uint32_t address) const
{
    return record_.hasBoardLineStates && address >> 28 == 0xF
               ? 0x0909
               : CQelCam2000Board::GetInputState3Pattern(address);
}

uint32_t CBoardV3::GetInputState2Pattern(uint32_t address) const
{
    return record_.hasBoardLineStates && address >> 28 == 0xF
               ? 0x1212
               : CQelCam2000Board::GetInputState2Pattern(address);
}

int CBoardV3::AcquireConnector(int32_t connector, std::span<const ConnectorSetting>)
{
    const int resource = ConfigureConnector(connector);
    if (resource < 0)
        return kConnectorImpossible;
    if (GetClaimedConnectorMask() >> resource & 1) {
        PostSequenceEndEvent(1u << resource);
        return kConnectorBusy;
    }
    return ClaimConnectorResource(connector, true) ? resource : kConnectorBusy;
}

} // namespace Driver
