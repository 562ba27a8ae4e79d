// The lookup-table slots of a Zanthe channel: LUTIndex selects one, InputLUT fills it from a surface.
#include "boards/video/zanthe/ChannelZanthe.h"
#include "channels/Surface.h"

#include <cstring>

namespace Driver {

namespace {

/// Each plane of such a surface holds one 32-bit word for every entry.
constexpr int32_t kWordPerEntryFormat = 68;
constexpr int32_t kEntriesFormat = 0;
constexpr uint32_t kConversionAreaBytes = 2048;

struct FormatRow {
    int32_t colorFormat;
    bool isWide; ///< 16-bit entries
    uint64_t plane0Bytes;
    CBoardZanthe::LutFormat format;
};
constexpr FormatRow kFormats[] = {
    {kEntriesFormat, false, 256, CBoardZanthe::kBytes256},
    {kEntriesFormat, false, 1024, CBoardZanthe::kBytes1024},
    {kEntriesFormat, true, 512, CBoardZanthe::kWords256},
    {kEntriesFormat, true, 2048, CBoardZanthe::kWords1024},
    {kWordPerEntryFormat, false, 1024, CBoardZanthe::kBytes256},
    {kWordPerEntryFormat, false, 4096, CBoardZanthe::kBytes1024},
    {kWordPerEntryFormat, true, 1024, CBoardZanthe::kWords256},
    {kWordPerEntryFormat, true, 4096, CBoardZanthe::kWords1024},
};

constexpr uint32_t TableBytes(CBoardZanthe::LutFormat format)
{
    switch (format) {
    case CBoardZanthe::kBytes256: return 256;
    case CBoardZanthe::kWords256: return 512;
    case CBoardZanthe::kBytes1024: return 1024;
    default: return 2048;
    }
}

} // namespace

TqStatus CChannelZanthe::OnLutIndexSet(CParameter& value, uint32_t)
{
    int32_t index = 0;
    TQ_TRY(value.GetInt(index));
    if (index < 0 || index > kLutSlotCount)
        return TQ_RANGE_ERROR;
    const int32_t surface = index == 0 ? -1 : lutSlots_[index - 1].surface;
    inputLut_.Store(surface < 0 ? 0
                                : static_cast<int32_t>(MakeHandle(HandleClass::Surface, surface & 0xFFFF)));
    return TQ_OK;
}

TqStatus CChannelZanthe::OnInputLutSet(CParameter& value, uint32_t)
{
    const int32_t index = lutIndex_.Int();
    if (index < 1 || index > kLutSlotCount || !board_)
        return TQ_BAD_PARAMETER;
    int32_t handle = 0;
    TQ_TRY(value.GetInt(handle));
    LutSlot& slot = lutSlots_[index - 1];
    EmptyLutSlot(slot);
    if (handle == 0)
        return TQ_OK;
    const auto word = static_cast<uint32_t>(handle);
    if (word >> 28 != 4 || (word & 0xFFFF) >= SurfaceTable().GetCount() ||
        !SurfaceTable().GetSlot(word & 0xFFFF))
        return TQ_INVALID_HANDLE;
    return FillLutSlot(slot, word & 0xFFFF);
}

void CChannelZanthe::EmptyLutSlot(LutSlot& slot)
{
    slot.surface = -1;
    for (int32_t& bank : slot.banks) {
        if (bank != -1)
            Board().ReleaseLutBank(bank);
        bank = -1;
    }
}

TqStatus CChannelZanthe::FillLutSlot(LutSlot& slot, uint32_t surfaceIndex)
{
    const std::shared_ptr<CSurface> surface = SurfaceTable().GetSlot(surfaceIndex);
    const int32_t colorFormat = surface->GetColorFormat();
    if (colorFormat != kEntriesFormat && colorFormat != kWordPerEntryFormat)
        return TQ_BAD_PARAMETER;
    const SurfacePlanes planes = surface->GetPlanes();
    const uint32_t planeCount = std::min<uint32_t>(surface->GetPlaneCount(), kLutPlanes);
    const int32_t pixelSize = imagePixelSize_ ? imagePixelSize_->Int() : 1;
    const bool isWide = pixelSize == 2 || pixelSize == 6;
    const auto row = std::ranges::find_if(kFormats, [&](const FormatRow& candidate) {
        return candidate.colorFormat == colorFormat && candidate.isWide == isWide &&
               candidate.plane0Bytes == planes[0].sizeBytes;
    });
    if (row == std::end(kFormats))
        return TQ_BAD_PARAMETER;
    if (planeCount == 0) {
        slot.surface = static_cast<int32_t>(surfaceIndex);
        return TQ_OK;
    }

    // Every table is checked before a bank is taken, so that a refusal leaves the slot empty.
    const uint32_t tableBytes = TableBytes(row->format);
    std::vector<uint8_t> tables(kLutPlanes * kConversionAreaBytes, 0);
    for (uint32_t plane = 0; plane < planeCount; ++plane) {
        uint8_t* table = tables.data() + plane * kConversionAreaBytes;
        if (colorFormat == kEntriesFormat) {
            if (planes[plane].sizeBytes < planes[0].sizeBytes || !planes[plane].address)
                return TQ_BAD_PARAMETER;
            std::memcpy(table, planes[plane].address, tableBytes);
            continue;
        }
        const uint64_t sizeBytes =
            planes[plane].sizeBytes != 0 ? planes[plane].sizeBytes : planes[0].sizeBytes;
        const uint64_t words = sizeBytes / 4;
        const uint64_t entryBytes = isWide ? 2 : 1;
        if (words * entryBytes > kConversionAreaBytes || !planes[plane].address)
            return TQ_BAD_PARAMETER;
        const auto* source = static_cast<const uint8_t*>(planes[plane].address);
        for (uint64_t entry = 0; entry < words; ++entry) {
            uint32_t sample;
            std::memcpy(&sample, source + 4 * entry, sizeof sample);
            std::memcpy(table + entry * entryBytes, &sample, entryBytes);
        }
    }

    for (uint32_t plane = 0; plane < planeCount; ++plane) {
        const int bank = Board().AllocateLutBank();
        if (bank < 0) {
            EmptyLutSlot(slot);
            return TQ_NO_MORE_RESOURCES;
        }
        slot.banks[plane] = bank;
        if (const TqStatus status =
                Board().WriteLutTable(bank, tables.data() + plane * kConversionAreaBytes, row->format);
            status != TQ_OK) {
            EmptyLutSlot(slot);
            return status;
        }
    }
    slot.surface = static_cast<int32_t>(surfaceIndex);
    return TQ_OK;
}

} // namespace Driver
