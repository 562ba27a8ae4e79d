#include "boards/video/pellian/BoardPellianQuelt.h"

#include "boards/video/pellian/FilterDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Driver {

using namespace Protocol::Filter;

namespace {

constexpr uint32_t kIdentityBytes = sizeof(BoardIdentity);
constexpr uint32_t kNameOffset = offsetof(BoardIdentity, name);
constexpr uint32_t kEvolutionOffset = offsetof(BoardIdentity, evolution);
constexpr uint32_t kSerialBytes = sizeof(uint32_t);

/// A hexadecimal digit of the evolution text; anything else counts 0.
uint32_t DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<uint32_t>(c - 'A' + 10);
    return 0;
}

bool FitsIn(uint32_t offset, uint32_t length, uint32_t size)
{
    return uint64_t{offset} + length <= size;
}

} // namespace

struct CBoardPellianQuelt::StateBlock : BoardStateBlock {
    BoardIdentity identity{};
    std::array<uint8_t, kNvSizeBytes> nv{};
    bool isNvValid = false;
};

CommonMemoryPtr<BoardStateBlock> CBoardPellianQuelt::AttachSharedState(uint64_t key, TqStatus& status)
{
    return AttachSharedBlock<StateBlock>(key, status);
}

CBoardPellianQuelt::StateBlock& CBoardPellianQuelt::FamilyState()
{
    return static_cast<StateBlock&>(State());
}

// ---- Bringing the card up ----

TqStatus CBoardPellianQuelt::InitializeCard(uint32_t card, CFilterDevice& filter)
{
    card_ = card;
    filter_ = &filter;
    TQ_TRY(ReadCardInfo());
    TQ_TRY(CBoardVsh::InitializeCard(card, filter));
    TQ_TRY(PublishModules());
    TQ_TRY(InitializeModules());
    return CBoardSignalMgr::Open(static_cast<int>(card));
}

TqStatus CBoardPellianQuelt::ReadCardInfo()
{
    CardInfo info{card_, 0, {}, 0, 0};
    TQ_TRY(Exchange(IOCTL_TQ_FILTER_GET_CARD_INFO, info, info));
    deviceName_.assign(info.name, strnlen(info.name, sizeof info.name - 1));
    pciLocation_ = {info.pciBus, KeepsPciDevice() ? info.cardOrPciDevice : 0};
    moduleMask_ = info.moduleMask;
    connectorCount_ = info.connectorCount;
    return TQ_OK;
}

TqStatus CBoardPellianQuelt::PublishModules()
{
    const std::lock_guard lock(GetLock());
    const int connectorCount = FindModelParam("ConnectorCount", SymbolType::Integer);
    if (connectorCount == kNoParameter)
        return TQ_INTERNAL_ERROR;
    TQ_TRY(SetParamByIndex(connectorCount, connectorCount_));
    for (uint32_t module = 0; module < kDigitalModuleCount; ++module) {
        if ((moduleMask_ >> module & 1) == 0)
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "MIO_%u_Present", module);
        TQ_TRY(MarkPresent(name));
    }
    return TQ_OK;
}

TqStatus CBoardPellianQuelt::MarkPresent(const char* name)
{
    const int index = FindModelParam(name, SymbolType::Integer);
    return index == kNoParameter ? TQ_OK : SetParamByIndex(index, 1);
}

bool CBoardPellianQuelt::HasConnector(int32_t connector) const
{
    return std::ranges::find(traits_.connectors, connector) != traits_.connectors.end();
}

int CBoardPellianQuelt::AcquireConnector(int32_t connector, std::span<const ConnectorSetting>)
{
    return HasConnector(connector) ? int{TQ_OK} : int{kConnectorBusy};
}

// ---- The NV memory ----

std::string CBoardPellianQuelt::EvolutionText(uint32_t word)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%0X", word);
    const size_t length = std::strlen(hex);
    const auto pair = [&](size_t first) {
        const char high = first < length ? hex[first] : '0';
        const char low = first + 1 < length ? hex[first + 1] : '0';
        return DigitValue(high) << 4 | DigitValue(low);
    };
    char text[32];
    std::snprintf(text, sizeof text, "%c%u%u", static_cast<char>(pair(0)), pair(2), pair(4));
    return text;
}

uint32_t CBoardPellianQuelt::EvolutionWord(const char* text)
{
    const auto at = [&](size_t i) { return static_cast<uint8_t>(std::strlen(text) > i ? text[i] : 0); };
    return uint32_t{at(0)} << 16 | (static_cast<uint8_t>(at(1) - '0') << 8) |
           static_cast<uint8_t>(at(2) - '0');
}

/// Hold the state lock.
void CBoardPellianQuelt::RefreshIdentityFromNv()
{
    StateBlock& state = FamilyState();
    std::memcpy(&state.identity.serialNumber, &state.nv[kNvSerialNumber], kSerialBytes);
    std::memset(state.identity.name, 0, sizeof state.identity.name);
    std::memcpy(state.identity.name, &state.nv[kNvName], kNvNameBytes);
    uint32_t evolution = 0;
    std::memcpy(&evolution, &state.nv[kNvEvolution], sizeof evolution);
    std::memset(state.identity.evolution, 0, sizeof state.identity.evolution);
    EvolutionText(evolution).copy(state.identity.evolution, sizeof state.identity.evolution - 1);
}

TqStatus CBoardPellianQuelt::RefreshNvCache()
{
    if (!IsStateAttached())
        return TQ_INTERNAL_ERROR;
    const std::lock_guard lock(StateLock());
    StateBlock& state = FamilyState();
    if (state.isNvValid)
        return TQ_OK;
    const CardHeader header = BoardHeader();
    std::array<uint8_t, kNvSizeBytes> nv{};
    if (!DeviceIo(IOCTL_TQ_READ_NVMEMORY, &header, sizeof header, nv.data(), kNvSizeBytes))
        return TQ_IO_ERROR;
    state.nv = nv;
    RefreshIdentityFromNv();
    state.isNvValid = true;
    return TQ_OK;
}

/// The caches change only once the card has taken the bytes, so that a refused write can be retried.
TqStatus CBoardPellianQuelt::WriteNv(const CardHeader& header, const void* data, uint32_t offset,
                                     uint32_t length)
{
    NvWriteDescriptor descriptor{reinterpret_cast<uintptr_t>(data), offset, length};
    const bool isWritten =
        DeviceIo(IOCTL_TQ_WRITE_NVMEMORY, &header, sizeof header, &descriptor, sizeof descriptor);
    return isWritten ? TQ_OK : TQ_IO_ERROR;
}

TqStatus CBoardPellianQuelt::ReadBoardMemory(uint32_t offset, void* buffer, uint32_t length)
{
    if (!FitsIn(offset, length, kIdentityBytes))
        return TQ_INTERNAL_ERROR;
    TQ_TRY(RefreshNvCache());
    const std::lock_guard lock(StateLock());
    std::memcpy(buffer, reinterpret_cast<const uint8_t*>(&FamilyState().identity) + offset, length);
    return TQ_OK;
}

TqStatus CBoardPellianQuelt::WriteBoardMemory(uint32_t offset, const void* data, uint32_t length)
{
    if (!FitsIn(offset, length, kIdentityBytes))
        return TQ_INTERNAL_ERROR;
    TQ_TRY(RefreshNvCache());
    const std::lock_guard lock(StateLock());
    auto* cached = reinterpret_cast<uint8_t*>(&FamilyState().identity) + offset;
    if (std::memcmp(cached, data, length) == 0)
        return TQ_OK;

    BoardIdentity identity = FamilyState().identity;
    std::memcpy(reinterpret_cast<uint8_t*>(&identity) + offset, data, length);
    uint32_t evolution = 0;
    const void* source = nullptr;
    uint32_t nvOffset = 0;
    uint32_t nvLength = 0;
    switch (offset) {
    case 0:
        source = &identity.serialNumber;
        nvOffset = kNvSerialNumber;
        nvLength = std::min(length, kSerialBytes);
        break;
    case kNameOffset:
        source = identity.name;
        nvOffset = kNvName;
        nvLength = std::min(length, kNvNameBytes);
        break;
    case kEvolutionOffset:
        identity.evolution[sizeof identity.evolution - 1] = '\0';
        evolution = EvolutionWord(identity.evolution);
        source = &evolution;
        nvOffset = kNvEvolution;
        nvLength = sizeof evolution;
        break;
    default: return TQ_NOT_SUPPORTED;
    }
    TQ_TRY(WriteNv(BoardHeader(), source, nvOffset, nvLength));
    FamilyState().identity = identity;
    return TQ_OK;
}

TqStatus CBoardPellianQuelt::ReadNvRaw(void* buffer, uint32_t length, uint32_t offset)
{
    if (!FitsIn(offset, length, kNvSizeBytes))
        return TQ_INTERNAL_ERROR;
    TQ_TRY(RefreshNvCache());
    const std::lock_guard lock(StateLock());
    std::memcpy(buffer, &FamilyState().nv[offset], length);
    return TQ_OK;
}

TqStatus CBoardPellianQuelt::WriteNvRaw(const void* data, uint32_t length, uint32_t offset)
{
    if (!FitsIn(offset, length, kNvSizeBytes))
        return TQ_INTERNAL_ERROR;
    TQ_TRY(RefreshNvCache());
    const std::lock_guard lock(StateLock());
    StateBlock& state = FamilyState();
    if (std::memcmp(&state.nv[offset], data, length) == 0)
        return TQ_OK;
    TQ_TRY(WriteNv(BoardHeader(), data, offset, length));
    std::memcpy(&state.nv[offset], data, length);
    RefreshIdentityFromNv();
    return TQ_OK;
}

TqStatus CBoardPellianQuelt::WriteNvWordPair(uint32_t function, uint32_t a, uint32_t b)
{
    const uint8_t bytes[] = {uint8_t(b >> 8), uint8_t(b), uint8_t(a >> 8), uint8_t(a)};
    return WriteNv(BoardHeader(function), bytes, kNvMaintenancePair, sizeof bytes);
}

TqStatus CBoardPellianQuelt::WriteNvWord(uint32_t function, uint32_t value)
{
    return WriteNv(BoardHeader(function), &value, kNvMaintenanceWord, sizeof value);
}

} // namespace Driver
