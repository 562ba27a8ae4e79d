// The lookup tables of a Corrin or Orvane channel: computed from the LUT parameters, or taken from a
// surface, each into a bank of the board of its own.
#include "boards/cameralink/LutTable.h"
#include "boards/video/v3/ChannelV3.h"

#include <cstring>

namespace Driver {
namespace {

constexpr int32_t kSurfaceClass = 4;
constexpr int32_t kRawBytes = 0;
constexpr int32_t kWordEntries = 68;
constexpr uint32_t kCollectionElements = 4;
constexpr uint32_t kComputedElement = 3;

enum LutMethod : int32_t { kResponseControl = 1, kEmphasis = 2, kThreshold = 3, kFromTable = 4 };

struct FloatDefault {
    const char* name;
    double value;
};

constexpr FloatDefault kFloatDefaults[] = {
    {"LUT_Contrast", 1.0},       {"LUT_Brightness", 0.0},   {"LUT_Visibility", 0.0},
    {"LUT_Emphasis", 0.0},       {"LUT_SlicingLevel", 0.5}, {"LUT_SlicingBand", 0.5},
    {"LUT_LightResponse", 0.75}, {"LUT_BandResponse", 0.5}, {"LUT_DarkResponse", 0.25},
};

/// The surface of a handle, or null.
std::shared_ptr<CSurface> SurfaceOf(int64_t handle)
{
    if ((handle >> 28 & 0xF) != kSurfaceClass)
        return nullptr;
    return FindSurface(static_cast<TqHandle>(handle));
}

bool IsEnumeration(SymbolType type)
{
    return type == SymbolType::Enumeration || type == SymbolType::EnumCollection;
}

bool IsLutNumber(int64_t value)
{
    return value >= 1 && value <= CChannelV3::kLutCount;
}

} // namespace

// ---- Binding and reset ----

TqStatus CChannelV3::BindLutParameters()
{
    const std::pair<const char*, SymbolType> kNeeded[] = {
        {"LUT_Table", SymbolType::Integer},
        {"LUT__Data", SymbolType::Integer},
        {"LUT_UseIndex", SymbolType::Integer},
        {"LUT_StoreIndex", SymbolType::Integer},
        {"LUT_Contrast", SymbolType::FloatCollection},
        {"LUT_Brightness", SymbolType::FloatCollection},
        {"LUT_Visibility", SymbolType::FloatCollection},
        {"LUT_Negative", SymbolType::EnumCollection},
        {"LUT_Emphasis", SymbolType::FloatCollection},
        {"LUT_SlicingLevel", SymbolType::FloatCollection},
        {"LUT_SlicingBand", SymbolType::FloatCollection},
        {"LUT_LightResponse", SymbolType::FloatCollection},
        {"LUT_BandResponse", SymbolType::FloatCollection},
        {"LUT_DarkResponse", SymbolType::FloatCollection},
        {"LUT_Method", SymbolType::Enumeration},
    };
    for (const auto& [name, type] : kNeeded) {
        if (FindModelParam(name, type) == kNoParameter)
            return TQ_INTERNAL_ERROR;
    }
    lutTableIndex_ = FindModelParam("LUT_Table", SymbolType::Integer);
    lutDataIndex_ = FindModelParam("LUT__Data", SymbolType::Integer);
    lutMethodIndex_ = FindModelParam("LUT_Method", SymbolType::Enumeration);
    lutNegativeIndex_ = FindModelParam("LUT_Negative", SymbolType::EnumCollection);
    Bind(FindModelParam("LUT_UseIndex", SymbolType::Integer),
         CParameterSignaler(this, &CChannelV3::SetLutUseIndex));
    Bind(FindModelParam("LUT_StoreIndex", SymbolType::Integer),
         CParameterSignaler(this, &CChannelV3::SetLutStoreIndex));
    return TQ_OK;
}

/// Back to what the model gives, or else to the values of a table that changes nothing.
TqStatus CChannelV3::ResetLutParameters()
{
    constexpr int32_t kNegativeFallback = TQ_LUT_Negative_FALSE;

    if (!HasLutStore())
        return TQ_OK;
    const auto modelDefault = [this](int index) -> std::optional<double> {
        const CQPXParameter* definition = Dynamic().GetDefinition(index, 0);
        if (!definition || definition->defaultValue.empty())
            return std::nullopt;
        return Dynamic().Evaluate(definition->defaultValue);
    };
    TQ_TRY(SetParamByIndex(lutTableIndex_, TruncateToInteger(modelDefault(lutTableIndex_).value_or(0))));

    // The first item of the enumeration is its neutral one.
    const CQPXParameter* negative = Dynamic().GetDefinition(lutNegativeIndex_, 0);
    if (!negative || !IsEnumeration(negative->type) || negative->items.empty())
        return TQ_INTERNAL_ERROR;
    const int32_t firstItem = negative->items.front().value;
    for (uint32_t element = 0; element < kCollectionElements; ++element)
        TQ_TRY(SetParamByIndex(lutNegativeIndex_, int64_t{firstItem > 0 ? firstItem : kNegativeFallback},
                               element));

    for (const FloatDefault& fallback : kFloatDefaults) {
        const int index = FindModelParam(fallback.name, SymbolType::FloatCollection);
        const double value = modelDefault(index).value_or(fallback.value);
        for (uint32_t element = 0; element < kCollectionElements; ++element)
            SetParamByIndex(index, value, element);
    }
    return TQ_OK;
}

// ---- The four setters ----

TqStatus CChannelV3::SetLutStoreIndex(CParameter& value, uint32_t)
{
    const int64_t number = value.Int();
    if (number == 0)
        return ResetLutParameters();
    if (!IsLutNumber(number))
        return TQ_OUT_OF_BOUND;
    if (!Board())
        return TQ_BAD_PARAMETER;
    LutRecord& record = luts_[number - 1];
    record.source = -1;
    const uint32_t formerBank = record.bank;
    FreeBank(record);
    TqStatus status = ComputeLut(record);
    if (status == TQ_OK)
        status = StoreInBank(record, record.table.data(), record.format);
    // The bank in use may just have been given up.
    int32_t inUse = 0;
    if (formerBank != 0 && lutNumberIndex_ != kNoParameter && GetInt(lutNumberIndex_, inUse) == TQ_OK &&
        static_cast<uint32_t>(inUse) == formerBank)
        UseBank(record.bank);
    return status;
}

TqStatus CChannelV3::SetLutUseIndex(CParameter& value, uint32_t)
{
    const int64_t number = value.Int();
    if (number == 0) {
        lutIndex_.Store(0);
        return UseBank(0);
    }
    if (!IsLutNumber(number))
        return TQ_RANGE_ERROR;
    lutIndex_.Store(number);
    return UseBank(luts_[number - 1].bank);
}

TqStatus CChannelV3::SetLutIndex(CParameter& value, uint32_t)
{
    const int64_t number = value.Int();
    if (IsLutNumber(number)) {
        const int32_t source = luts_[number - 1].source;
        inputLut_.Store(source < 0 ? 0 : int64_t{0x40000000} | (source & 0xFFFF));
    } else if (number == 0) {
        inputLut_.Store(0);
    }
    const int64_t selected = lutIndex_.Value();
    return UseBank(IsLutNumber(selected) ? luts_[selected - 1].bank : 0);
}

TqStatus CChannelV3::SetInputLut(CParameter& value, uint32_t)
{
    const int64_t selected = lutIndex_.Value();
    if (!IsLutNumber(selected) || !Board())
        return TQ_BAD_PARAMETER;
    LutRecord& record = luts_[selected - 1];
    const int64_t handle = value.Int();
    record.source = -1;
    const uint32_t formerBank = record.bank;
    FreeBank(record);
    // LUT_nbr must not go on naming a bank that another channel may take next.
    int32_t inUse = 0;
    if (formerBank != 0 && lutNumberIndex_ != kNoParameter && GetInt(lutNumberIndex_, inUse) == TQ_OK &&
        static_cast<uint32_t>(inUse) == formerBank)
        TQ_TRY(UseBank(0));
    if (handle == 0)
        return TQ_OK;
    const std::shared_ptr<CSurface> surface = SurfaceOf(handle);
    if (!surface)
        return TQ_INVALID_HANDLE;
    if (surface->GetPlaneCount() != 1)
        return TQ_BAD_PARAMETER;
    const SurfacePlane plane = surface->GetPlanes()[0];
    if (!plane.address)
        return TQ_BAD_PARAMETER;

    std::vector<uint8_t> converted;
    const void* table = plane.address;
    int32_t format = 0;
    if (surface->GetColorFormat() == kRawBytes) {
        switch (plane.sizeBytes) {
        case 256: format = kLut8To8; break;
        case 512: format = kLut8To10; break;
        case 1024: format = kLut10To8; break;
        case 2048: format = kLut10To10; break;
        default: return TQ_BAD_PARAMETER;
        }
    } else if (surface->GetColorFormat() == kWordEntries) {
        if (plane.sizeBytes != 1024 && plane.sizeBytes != 4096)
            return TQ_BAD_PARAMETER;
        const auto* entries = static_cast<const uint32_t*>(plane.address);
        const size_t count = plane.sizeBytes / 4;
        const int32_t pixelSize = imagePixelSize_->Int();
        if (pixelSize == 2 || pixelSize == 6) {
            converted.resize(count * 2);
            for (size_t index = 0; index < count; ++index) {
                const auto entry = static_cast<uint16_t>(entries[index]);
                std::memcpy(&converted[index * 2], &entry, sizeof entry);
            }
            format = count == 256 ? kLut8To10 : kLut10To10;
        } else {
            converted.resize(count);
            for (size_t index = 0; index < count; ++index)
                converted[index] = static_cast<uint8_t>(entries[index]);
            format = count == 256 ? kLut8To8 : kLut10To8;
        }
        table = converted.data();
    } else {
        return TQ_BAD_PARAMETER;
    }
    TQ_TRY(StoreInBank(record, table, format));
    TQ_TRY(UseBank(record.bank));
    record.source = static_cast<int32_t>(handle);
    return TQ_OK;
}

// ---- Banks ----

TqStatus CChannelV3::StoreInBank(LutRecord& record, const void* table, int32_t format)
{
    const int32_t bank = Board()->AllocateLutBank();
    if (bank < 0) {
        record.bank = 0;
        return TQ_NO_MORE_RESOURCES;
    }
    record.bank = static_cast<uint32_t>(bank);
    return Board()->WriteLutBank(record.bank, table, format);
}

void CChannelV3::FreeBank(LutRecord& record)
{
    if (record.bank != 0 && Board())
        Board()->ReleaseLutBank(static_cast<int32_t>(record.bank));
    record.bank = 0;
}

TqStatus CChannelV3::UseBank(uint32_t bank)
{
    return lutNumberIndex_ == kNoParameter ? TQ_OK : SetParamByIndex(lutNumberIndex_, int64_t{bank});
}

// ---- Computing ----

TqStatus CChannelV3::ReadWidths(int32_t& format, uint32_t& sizeBytes)
{
    const int inputIndex = FindModelParam("LUT_InDataWidth", SymbolType::Integer);
    const int outputIndex = FindModelParam("LUT_OutDataWidth", SymbolType::Integer);
    if (inputIndex == kNoParameter || outputIndex == kNoParameter)
        return TQ_INTERNAL_ERROR;
    int32_t input = 0;
    int32_t output = 0;
    TQ_TRY(GetInt(inputIndex, input));
    TQ_TRY(GetInt(outputIndex, output));
    inputBits_ = static_cast<uint32_t>(input);
    outputBits_ = static_cast<uint32_t>(output);
    if (input == 8 && output == 8)
        format = kLut8To8, sizeBytes = 256;
    else if (input == 8 && output == 10)
        format = kLut8To10, sizeBytes = 512;
    else if (input == 10 && output == 8)
        format = kLut10To8, sizeBytes = 1024;
    else if (input == 10 && output == 10)
        format = kLut10To10, sizeBytes = 2048;
    else
        return TQ_INVALID_VALUE;
    return TQ_OK;
}

TqStatus CChannelV3::ComputeLut(LutRecord& record)
{
    record.table.clear();
    uint32_t sizeBytes = 0;
    TQ_TRY(ReadWidths(record.format, sizeBytes));
    record.table.assign(sizeBytes, 0);
    int32_t method = 0;
    TQ_TRY(GetInt(lutMethodIndex_, method));
    return method == kFromTable ? CopyLutFromSurface(record) : BuildLutFromMethod(record, method);
}

TqStatus CChannelV3::ReadLutFloat(int index, double& value)
{
    return GetFloat(index, value, kComputedElement);
}

TqStatus CChannelV3::BuildLutFromMethod(LutRecord& record, int32_t method)
{
    LutTable lut(static_cast<int>(inputBits_), static_cast<int>(outputBits_));
    const auto read = [this](const char* name, double& value) {
        return ReadLutFloat(FindModelParam(name, SymbolType::FloatCollection), value);
    };
    int32_t negative = 0;
    switch (method) {
    case kResponseControl: {
        double contrast = 0, brightness = 0, visibility = 0;
        TQ_TRY(GetInt(lutNegativeIndex_, negative, kComputedElement));
        TQ_TRY(read("LUT_Contrast", contrast));
        TQ_TRY(read("LUT_Brightness", brightness));
        TQ_TRY(read("LUT_Visibility", visibility));
        TQ_TRY(lut.BuildResponseControl(negative == TQ_LUT_Negative_TRUE, contrast, brightness, visibility));
        break;
    }
    case kEmphasis: {
        double emphasis = 0;
        TQ_TRY(GetInt(lutNegativeIndex_, negative, kComputedElement));
        TQ_TRY(read("LUT_Emphasis", emphasis));
        TQ_TRY(lut.BuildEmphasis(negative == TQ_LUT_Negative_TRUE, emphasis));
        break;
    }
    case kThreshold: {
        double level = 0, band = 0, light = 0, inBand = 0, dark = 0;
        TQ_TRY(read("LUT_SlicingLevel", level));
        TQ_TRY(read("LUT_SlicingBand", band));
        TQ_TRY(read("LUT_LightResponse", light));
        TQ_TRY(read("LUT_BandResponse", inBand));
        TQ_TRY(read("LUT_DarkResponse", dark));
        TQ_TRY(lut.BuildThreshold(level, band, light, inBand, dark));
        break;
    }
    default: return TQ_INTERNAL_ERROR;
    }

    const uint32_t entries = 1u << inputBits_;
    int32_t dataHandle = 0;
    TQ_TRY(GetInt(lutDataIndex_, dataHandle));
    if (const std::shared_ptr<CSurface> surface = SurfaceOf(static_cast<uint32_t>(dataHandle))) {
        // Only plane 0 is filled, with one 32-bit entry for each input value.
        const SurfacePlane plane = surface->GetPlanes()[0];
        if (plane.address && plane.sizeBytes >= uint64_t{entries} * 4) {
            auto* words = static_cast<uint32_t*>(plane.address);
            for (uint32_t index = 0; index < entries; ++index)
                words[index] = static_cast<uint32_t>(lut.Get(static_cast<int>(index)));
        }
    }
    for (uint32_t index = 0; index < entries; ++index) {
        const auto entry = static_cast<uint32_t>(lut.Get(static_cast<int>(index)));
        if (outputBits_ == 8) {
            record.table[index] = static_cast<uint8_t>(entry);
        } else {
            const auto word = static_cast<uint16_t>(entry);
            std::memcpy(&record.table[index * 2], &word, sizeof word);
        }
    }
    return TQ_OK;
}

TqStatus CChannelV3::CopyLutFromSurface(LutRecord& record)
{
    int32_t handle = 0;
    TQ_TRY(GetInt(lutTableIndex_, handle));
    const std::shared_ptr<CSurface> surface = SurfaceOf(static_cast<uint32_t>(handle));
    if (!surface)
        return TQ_INVALID_HANDLE;
    record.source = static_cast<int32_t>(handle & 0xFFFF);
    const uint32_t entries = 1u << inputBits_;
    const SurfacePlane plane = surface->GetPlanes()[0];
    if ((surface->GetColorFormat() != kRawBytes && surface->GetColorFormat() != kWordEntries) ||
        plane.sizeBytes != uint64_t{entries} * 4 || !plane.address)
        return TQ_BAD_PARAMETER;
    const auto* words = static_cast<const uint32_t*>(plane.address);
    for (uint32_t index = 0; index < entries; ++index) {
        if (outputBits_ == 8) {
            record.table[index] = static_cast<uint8_t>(words[index]);
        } else {
            const auto word = static_cast<uint16_t>(words[index]);
            std::memcpy(&record.table[index * 2], &word, sizeof word);
        }
    }
    return TQ_OK;
}

} // namespace Driver
