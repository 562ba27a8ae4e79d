#include "operators/PointOperators.h"

#include "core/Math.h"
#include "io/PlotVectors.h"
#include "io/UntypedVector.h"
#include "operators/BW16Measurements.h"
#include "operators/PixelMeasurements.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Scratch.h"

#include <array>
#include <cmath>
#include <cstring>

using namespace Zendrel::Imavio;

namespace {

constexpr int kLevels = 256;
constexpr unsigned int kLevels16 = 65536;

/// The checks of an operator that reads `source` into `destination`.
bool CheckPair(const char* trace, const ZGenericROI* source, const ZGenericROI* destination)
{
    return CheckOperands(trace, {HasPixels(source), HasPixels(destination), SameSize(destination, source)});
}

/// The same with the sizes first, where the operator compares them before anything else.
bool CheckSizesFirst(const char* trace, const ZGenericROI* source, const ZGenericROI* destination)
{
    return CheckOperands(trace, {SameSize(source, destination), HasPixels(source), HasPixels(destination)});
}

template <class From, class To, class Map>
void MapPixels(const ZROI<From>* source, ZROI<To>* destination, Map map)
{
    ForEachRow(
        [&map](const From* from, To* to, int width) {
            for (int x = 0; x < width; ++x)
                to[x] = map(from[x]);
        },
        source, destination);
}

/// Maps eight levels at a time, read and written as one word: a loop over bytes must read the source again
/// after each store, since the two may be one row. On 2048 x 2048 this takes 1.9 ms in place of 3.1 ms.
/// Rows that overlap without being the same keep the byte loop, whose order they can observe.
void MapRowThroughTable(const std::uint8_t* from, std::uint8_t* to, int width, const std::uint8_t* table)
{
    constexpr int kWordBytes = sizeof(std::uint64_t);
    int x = 0;
    if (from == to || from + width <= to || to + width <= from) {
        for (; x + kWordBytes <= width; x += kWordBytes) {
            std::uint64_t levels;
            std::memcpy(&levels, from + x, kWordBytes);
            std::uint64_t mapped = 0;
            for (int i = 0; i < kWordBytes; ++i)
                mapped |= std::uint64_t{table[levels >> 8 * i & 0xFF]} << 8 * i;
            std::memcpy(to + x, &mapped, kWordBytes);
        }
    }
    for (; x < width; ++x)
        to[x] = table[from[x]];
}

void ApplyTable(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, const std::uint8_t* table)
{
    ForEachRow([table](const ZBW8* from, ZBW8* to,
                       int width) { MapRowThroughTable(Samples(from), Samples(to), width, table); },
               source, destination);
}

template <class Gray, class Predicate>
int Count(ZROI<Gray>* source, Predicate predicate, const char* trace)
{
    if (!CheckOperands(trace, {HasPixels(source)}))
        return 0;
    int count = 0;
    ForEachPixel([&](Gray& pixel) { count += predicate(pixel) != 0; }, source);
    return count;
}

} // namespace

void ImgLut(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, const ZBW8* table)
{
    if (RunChecks({HasPixels(source), SameSize(destination, source), HasPixels(destination)}) == Z_OK)
        ApplyTable(source, destination, reinterpret_cast<const std::uint8_t*>(table));
}

short ImgLut(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, ZVector* table)
{
    constexpr char kTrace[] = "ImgLut";
    if (!CheckSizesFirst(kTrace, source, destination))
        return static_cast<short>(ZGetError());
    // Each accessor of the vector clears the error code, so read them all first.
    const bool isTable = table->GetNbGroup() >= 1 && table->GetGroupLength() >= kLevels &&
                         table->GetDataSize() > 1 && table->GetDataType() == ZVector::kUnsigned;
    const auto* entries = static_cast<const std::uint8_t*>(table->GetDataPtr());
    if (!isTable)
        return static_cast<short>(ZRaiseError(Z_ERROR_INVALID_VECTOR_DESCRIPTOR, kTrace));
    if (!entries)
        return static_cast<short>(ZRaiseError(Z_ERROR_NO_VECTOR_MEMORY, kTrace));
    ZOk();
    ApplyTable(source, destination, entries);
    return Z_OK;
}

void ImgLut(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, const ZBW8Vector* table)
{
    constexpr char kTrace[] = "ImgLut";
    if (!CheckSizesFirst(kTrace, source, destination))
        return;
    if (table->GetNumElements() != kLevels) {
        ZRaiseError(Z_ERROR_VECTOR_LENGTH, kTrace);
        return;
    }
    ApplyTable(source, destination, reinterpret_cast<const std::uint8_t*>(table->GetDataPtr()));
}

void ImgLut(const ZROI<ZBW16>* source, ZROI<ZBW8>* destination, const ZBW8Vector* table, unsigned int shift)
{
    constexpr char kTrace[] = "ImgLut ( BW16 to BW8)";
    constexpr unsigned int kPixelBits = 16;
    if (!CheckSizesFirst(kTrace, source, destination))
        return;
    const unsigned int entries = table->GetNumElements();
    unsigned int tableBits = 0;
    for (unsigned int n = entries; n > 1; n /= 2)
        ++tableBits;
    if (shift == 0xFFFFFFFF)
        shift = kPixelBits - tableBits;
    else if (shift + tableBits > kPixelBits) {
        ZRaiseError(Z_ERROR_PARAMETER_4_OUT_OF_RANGE, kTrace);
        return;
    }
    if (tableBits > kPixelBits || entries != 1u << tableBits) {
        ZRaiseError(Z_ERROR_VECTOR_LENGTH, kTrace);
        return;
    }
    const ZBW8* levels = table->GetDataPtr();
    const unsigned int mask = entries - 1;
    MapPixels(source, destination, [=](ZBW16 pixel) { return levels[pixel.Value >> shift & mask]; });
}

void ImgLut(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZBW16* table)
{
    if (CheckOperands("ImgLut (BW16)",
                      {HasPixels(source), SameSize(destination, source), HasPixels(destination)}))
        MapPixels(source, destination, [table](ZBW16 pixel) { return table[pixel.Value]; });
}

void ImgLut(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZBW16Vector* table)
{
    constexpr char kTrace[] = "ImgLut (BW16)";
    if (!CheckOperands(kTrace, {SameSize(source, destination)}))
        return;
    if (table->GetNumElements() != kLevels16) {
        ZRaiseError(Z_ERROR_VECTOR_LENGTH, kTrace);
        return;
    }
    ImgLut(source, destination, table->GetDataPtr());
}

void ImgTransform(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, ZBW8 (*function)(ZBW8), int useTable)
{
    if (!CheckPair("ImgTransform", source, destination))
        return;
    if (!useTable) {
        MapPixels(source, destination, function);
        return;
    }
    std::array<std::uint8_t, kLevels> table;
    for (int level = 0; level < kLevels; ++level)
        table[level] = function(static_cast<std::uint8_t>(level));
    ApplyTable(source, destination, table.data());
}

void ImgTransform(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, ZBW16 (*function)(ZBW16))
{
    if (CheckPair("ImgTransform (BW16)", source, destination))
        MapPixels(source, destination, function);
}

short ImgNormalize(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, float average, float standardDeviation)
{
    constexpr char kTrace[] = "ImgNormalize";
    if (!CheckSizesFirst(kTrace, source, destination))
        return static_cast<short>(ZGetError());
    const auto table = AllocateScratch<std::uint8_t>(kLevels);
    if (!table)
        return static_cast<short>(ZRaiseError(Z_ERROR_NO_MEMORY, kTrace));
    float deviation = 0;
    float mean = 0;
    ImgPixelStdDev(source, deviation, mean);
    if (ZTraceError(kTrace) != Z_OK)
        return static_cast<short>(ZGetError());

    const float k = standardDeviation / deviation;
    for (int level = 0; level < kLevels; ++level) {
        const double value = static_cast<double>(level) * k + average - double{k} * mean;
        table[level] = std::isnan(value) ? 0 : Math::Saturate<std::uint8_t>(value);
    }
    ApplyTable(source, destination, table.get());
    return Z_OK;
}

short ImgNormalize(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, float average,
                   float standardDeviation)
{
    constexpr char kTrace[] = "ImgNormalize (BW16)";
    if (!CheckOperands(kTrace, {HasPixels(source), HasPixels(destination), SameSize(source, destination)}))
        return static_cast<short>(ZGetError());
    float deviation = 0;
    float mean = 0;
    ImgPixelStdDev(source, deviation, mean);
    if (ZTraceError(kTrace) != Z_OK)
        return static_cast<short>(ZGetError());

    const float gain = standardDeviation / deviation;
    MapPixels(source, destination, [=](ZBW16 pixel) {
        const double value = static_cast<double>(pixel.Value) * gain + average - double{gain} * mean;
        return ZBW16(std::isfinite(value) ? Math::Saturate<std::uint16_t>(value) : 0);
    });
    return Z_OK;
}

void ImgUniformize(const ZROI<ZBW16>* source, ZBW16 lightValue, const ZROI<ZBW16>* light, ZBW16 darkValue,
                   const ZROI<ZBW16>* dark, ZROI<ZBW16>* destination)
{
    if (!CheckOperands(
            "ImgUniformize ( BW16 Light/Dark Images)",
            {HasPixels(source), HasPixels(light), HasPixels(dark), HasPixels(destination),
             SameSize(source, destination), SameSize(light, destination), SameSize(dark, destination)}))
        return;
    const std::int64_t range = std::int64_t{lightValue} - darkValue;
    ForEachPixel(
        [=](const ZBW16& s, const ZBW16& l, const ZBW16& k, ZBW16& d) {
            if (l == k)
                d = 0xFFFF;
            else
                d = Math::Saturate<std::uint16_t>(darkValue +
                                                  (std::int64_t{s} - k) * range / (std::int64_t{l} - k));
        },
        source, light, dark, destination);
}

void ImgUniformize(const ZROI<ZBW16>* source, ZBW16 value, const ZROI<ZBW16>* reference,
                   ZROI<ZBW16>* destination, int gain)
{
    if (!CheckOperands("ImgUniformize ( BW16 Single Image)",
                       {HasPixels(source), HasPixels(reference), HasPixels(destination),
                        SameSize(source, destination), SameSize(reference, destination)}))
        return;
    ForEachPixel(
        [=](const ZBW16& s, const ZBW16& r, ZBW16& d) {
            if (!gain)
                d = Math::Saturate<std::uint16_t>(std::int64_t{value} + s - r);
            else if (r == 0)
                d = 0xFFFF;
            else
                d = Math::Saturate<std::uint16_t>(std::uint64_t{s} * value / r);
        },
        source, reference, destination);
}

namespace {

/// The correction of one column in 12-bit fixed point: d = (s × gain >> 12) + term.
struct ColumnCorrection {
    std::int64_t gain;
    std::int64_t term;
};
constexpr int kFractionBits = 12;

void ApplyColumns(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ColumnCorrection* columns)
{
    ForEachRow(
        [columns](const ZBW16* from, ZBW16* to, int width) {
            for (int x = 0; x < width; ++x) {
                const ColumnCorrection& column = columns[x];
                to[x] = Math::Saturate<std::uint16_t>((from[x] * column.gain >> kFractionBits) + column.term);
            }
        },
        source, destination);
}

} // namespace

void ImgUniformize(const ZROI<ZBW16>* source, ZBW16 value, const ZBW16Vector* reference,
                   ZROI<ZBW16>* destination, int gain)
{
    constexpr char kTrace[] = "ImgUniformize ( BW16 Single Vector)";
    if (!CheckOperands(kTrace, {HasPixels(source), HasPixels(destination), SameSize(source, destination)}))
        return;
    const int width = destination->GetWidth();
    if (reference->GetNumElements() != static_cast<unsigned int>(width)) {
        ZRaiseError(Z_ERROR_VECTOR_LENGTH, kTrace);
        return;
    }
    const auto columns = AllocateScratch<ColumnCorrection>(width);
    if (!columns) {
        ZRaiseError(Z_ERROR_NO_MEMORY, kTrace);
        return;
    }
    for (int x = 0; x < width; ++x) {
        const std::int64_t v = (*reference)[x];
        if (!gain)
            columns[x] = {1 << kFractionBits, std::int64_t{value} - v};
        else if (v == 0)
            columns[x] = {0, 0xFFFF};
        else
            columns[x] = {(std::int64_t{value} << kFractionBits) / v, 0};
    }
    ApplyColumns(source, destination, columns.get());
}

void ImgUniformize(const ZROI<ZBW16>* source, ZBW16 lightValue, const ZBW16Vector* light, ZBW16 darkValue,
                   const ZBW16Vector* dark, ZROI<ZBW16>* destination)
{
    constexpr char kTrace[] = "ImgUniformize ( BW16 Light/Dark Vectors)";
    if (!CheckOperands(kTrace, {HasPixels(source), HasPixels(destination), SameSize(source, destination)}))
        return;
    const auto width = static_cast<unsigned int>(destination->GetWidth());
    if (light->GetNumElements() != width || dark->GetNumElements() != width) {
        ZRaiseError(Z_ERROR_VECTOR_LENGTH, kTrace);
        return;
    }
    const auto columns = AllocateScratch<ColumnCorrection>(width);
    if (!columns) {
        ZRaiseError(Z_ERROR_NO_MEMORY, kTrace);
        return;
    }
    const std::int64_t range = std::int64_t{lightValue} - darkValue;
    for (unsigned int x = 0; x < width; ++x) {
        const std::int64_t l = (*light)[x];
        const std::int64_t k = (*dark)[x];
        if (l == k)
            columns[x] = {0, 0xFFFF};
        else
            columns[x] = {(range << kFractionBits) / (l - k), darkValue - range * k / (l - k)};
    }
    ApplyColumns(source, destination, columns.get());
}

int ImgCount(ZROI<ZBW8>* source, int (*predicate)(ZBW8&))
{
    return Count(source, predicate, "ImgCount ( BW8)");
}

int ImgCount(ZROI<ZBW16>* source, int (*predicate)(ZBW16&))
{
    return Count(source, predicate, "ImgCount ( BW16)");
}

int ImgCount(ZROI<ZC24>* source, int (*predicate)(ZC24&))
{
    return Count(source, predicate, "ImgCount ( C24)");
}

void ImgCopy(ZBW16 value, ZROI<ZBW16>* destination)
{
    if (CheckOperands("ImgCopy (BW16 Const)", {HasPixels(destination)}))
        ForEachPixel([value](ZBW16& pixel) { pixel = value; }, destination);
}
