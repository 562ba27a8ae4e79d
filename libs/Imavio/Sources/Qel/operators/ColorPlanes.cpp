#include "operators/ColorPlanes.h"

#include "operators/ColorLookup.h"
#include "operators/detail/Colors.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Simd.h"

#include <algorithm>
#include <cstdlib>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "operators/ColorPlanes.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Zendrel::Imavio::HWY_NAMESPACE {
namespace {

#if Z_SIMD_TARGET
namespace hn = hwy::HWY_NAMESPACE;
// Two blocks of 16 bytes at most: beyond that, putting the blocks in order costs more than it saves.
constexpr hn::CappedTag<std::uint8_t, 32> kBytes;
using Bytes = hn::Vec<decltype(kBytes)>;

/// Interleaves three planes with one shuffle each, where StoreInterleaved3 takes three.
///
/// Sixteen pixels fill three blocks, and position i of block k belongs to plane (i + k) % 3. So each plane
/// uses each position exactly once: it is shuffled into place, and the blocks are picked from the results.
class Interleaver {
public:
    /// With `kStream`, `bytes` is aligned to a block and the blocks bypass the caches.
    template <bool kStream>
    static HWY_INLINE void Store(Bytes first, Bytes second, Bytes third, std::uint8_t* bytes)
    {
        first = hn::TableLookupBytes(first, hn::LoadDup128(kBytes, kShuffles[0]));
        second = hn::TableLookupBytes(second, hn::LoadDup128(kBytes, kShuffles[1]));
        third = hn::TableLookupBytes(third, hn::LoadDup128(kBytes, kShuffles[2]));
        Bytes blocks[] = {Pick(first, second, third), Pick(second, third, first), Pick(third, first, second)};
        if constexpr (hn::MaxLanes(kBytes) == 32) {
            const auto [head, middle, tail] = blocks;
            blocks[0] = hn::ConcatLowerLower(kBytes, middle, head);
            blocks[1] = hn::ConcatUpperLower(kBytes, head, tail);
            blocks[2] = hn::ConcatUpperUpper(kBytes, tail, middle);
        }
        for (int i = 0; i < 3; ++i) {
            if constexpr (kStream)
                hn::Stream(blocks[i], kBytes, bytes + i * hn::Lanes(kBytes));
            else
                hn::StoreU(blocks[i], kBytes, bytes + i * hn::Lanes(kBytes));
        }
    }

private:
    alignas(16) static constexpr std::uint8_t kShuffles[3][16] = {
        {0, 11, 6, 1, 12, 7, 2, 13, 8, 3, 14, 9, 4, 15, 10, 5},
        {5, 0, 11, 6, 1, 12, 7, 2, 13, 8, 3, 14, 9, 4, 15, 10},
        {10, 5, 0, 11, 6, 1, 12, 7, 2, 13, 8, 3, 14, 9, 4, 15}};
    alignas(16) static constexpr std::uint8_t kPhases[16] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0};

    static HWY_INLINE Bytes Pick(Bytes atPhase0, Bytes atPhase1, Bytes atPhase2)
    {
        const Bytes phases = hn::LoadDup128(kBytes, kPhases);
        return hn::IfThenElse(phases == hn::Zero(kBytes), atPhase0,
                              hn::IfThenElse(phases == hn::Set(kBytes, 1), atPhase1, atPhase2));
    }
};
#endif

#if Z_SIMD_TARGET
/// The first pixel from which the colours lie on whole blocks; `lanes` is a power of two, and 3 has an
/// inverse modulo it, so there is one within `lanes` pixels.
int FirstAlignedPixel(const ZC24* colors, int lanes)
{
    const auto address = reinterpret_cast<std::uintptr_t>(colors);
    int x = 0;
    while ((address + 3 * static_cast<std::uintptr_t>(x)) % lanes != 0)
        ++x;
    return x;
}
#endif

/// With `kStream`, the colours are written past the caches.
template <bool kStream>
void ComposeRow(const ZBW8* plane0, const ZBW8* plane1, const ZBW8* plane2, ZC24* colors, int width)
{
    int x = 0;
#if Z_SIMD_TARGET
    const int lanes = static_cast<int>(hn::Lanes(kBytes));
    if constexpr (kStream) {
        for (const int start = std::min(width, FirstAlignedPixel(colors, lanes)); x < start; ++x)
            colors[x] = {plane0[x], plane1[x], plane2[x]};
    }
    for (; x + lanes <= width; x += lanes) {
        Interleaver::Store<kStream>(hn::LoadU(kBytes, Samples(plane2 + x)),
                                    hn::LoadU(kBytes, Samples(plane1 + x)),
                                    hn::LoadU(kBytes, Samples(plane0 + x)), Samples(colors + x));
    }
#endif
    for (; x < width; ++x)
        colors[x] = {plane0[x], plane1[x], plane2[x]};
}

void DecomposeRow(const ZC24* colors, ZBW8* plane0, ZBW8* plane1, ZBW8* plane2, int width)
{
    int x = 0;
#if Z_SIMD_TARGET
    for (const int lanes = static_cast<int>(hn::Lanes(kBytes)); x + lanes <= width; x += lanes) {
        Bytes c0, c1, c2;
        hn::LoadInterleaved3(kBytes, Samples(colors + x), c2, c1, c0);
        hn::StoreU(c0, kBytes, Samples(plane0 + x));
        hn::StoreU(c1, kBytes, Samples(plane1 + x));
        hn::StoreU(c2, kBytes, Samples(plane2 + x));
    }
#endif
    for (; x < width; ++x) {
        plane0[x] = colors[x].m_un8C0;
        plane1[x] = colors[x].m_un8C1;
        plane2[x] = colors[x].m_un8C2;
    }
}

} // namespace
} // namespace Zendrel::Imavio::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Zendrel::Imavio {
namespace {

bool CheckPlanes(const char* trace, const ZGenericROI* plane0, const ZGenericROI* plane1,
                 const ZGenericROI* plane2, const ZGenericROI* colors)
{
    return CheckOperands(trace,
                         {HasPixels(plane0), HasPixels(plane1), HasPixels(plane2), HasPixels(colors),
                          SameSize(colors, plane0), SameSize(colors, plane1), SameSize(colors, plane2)});
}

bool CheckLookup(const char* trace, const ZGenericROI* source, const ZColorLookup* lookup)
{
    return !lookup || (CheckColorSystem(trace, source, lookup->GetColorSystemIn()) && lookup->CheckFilled());
}

bool CheckComponent(const char* trace, unsigned int component)
{
    if (component >= kComponents)
        ZRaiseError(Z_ERROR_PARAMETER_3_OUT_OF_RANGE, trace);
    return component < kComponents;
}

/// Visits the positions of an axis against the shift, so that none is overwritten before it has been read.
template <class Visit>
void ForEachShifted(int size, int shift, Visit visit)
{
    for (int step = 0; step < size; ++step) {
        const int to = shift > 0 ? size - 1 - step : step;
        visit(std::clamp(to - shift, 0, size - 1), to);
    }
}

void ShiftPlane(Rows<const ZC24> source, Rows<ZC24> destination, unsigned int component, int shiftX,
                int shiftY)
{
    ForEachShifted(source.height, shiftY, [&](int fromY, int toY) {
        const ZC24* from = source[fromY];
        ZC24* to = destination[toY];
        ForEachShifted(source.width, shiftX, [&](int fromX, int toX) {
            Component(to[toX], component) = Component(from[fromX], component);
        });
    });
}

auto ComposeKernel(const ZGenericROI* destination)
{
    return StreamsPastCaches(destination) ? Z_SIMD_KERNEL(ComposeRow<true>)
                                          : Z_SIMD_KERNEL(ComposeRow<false>);
}

auto DecomposeKernel()
{
    return Z_SIMD_KERNEL(DecomposeRow);
}

} // namespace
} // namespace Zendrel::Imavio

using namespace Zendrel::Imavio;

void ClrCompose(const ZROI<ZBW8>* source0, const ZROI<ZBW8>* source1, const ZROI<ZBW8>* source2,
                ZROI<ZC24>* destination, const ZColorLookup* lookup)
{
    if (!CheckPlanes("ClrCompose", source0, source1, source2, destination))
        return;
    destination->SetColorSystem(lookup ? lookup->GetColorSystemOut() : Z_COLOR_SYSTEM_RGB);
    if (!lookup) {
        ForEachRow(ComposeKernel(destination), source0, source1, source2, destination);
        FinishStreaming();
    } else if (lookup->CheckFilled()) {
        ForEachPixel(
            [=](ZBW8 c0, ZBW8 c1, ZBW8 c2, ZC24& color) {
                lookup->Transform({c0, c1, c2}, color);
            },
            source0, source1, source2, destination);
    }
}

void ClrDecompose(const ZROI<ZC24>* source, ZROI<ZBW8>* destination0, ZROI<ZBW8>* destination1,
                  ZROI<ZBW8>* destination2, const ZColorLookup* lookup)
{
    constexpr const char* kTrace = "ClrDecompose";
    if (!CheckPlanes(kTrace, destination0, destination1, destination2, source) ||
        !CheckLookup(kTrace, source, lookup))
        return;
    if (!lookup)
        return ForEachRow(DecomposeKernel(), source, destination0, destination1, destination2);
    const auto split = [=](ZC24 color, ZBW8& c0, ZBW8& c1, ZBW8& c2) {
        lookup->Transform(color, color);
        c0 = color.m_un8C0;
        c1 = color.m_un8C1;
        c2 = color.m_un8C2;
    };
    ForEachPixel(split, source, destination0, destination1, destination2);
}

void ClrSetComponent(const ZROI<ZBW8>* source, ZROI<ZC24>* destination, unsigned int component)
{
    constexpr const char* kTrace = "ClrSetComponent";
    if (!CheckPair(kTrace, source, destination) || !CheckComponent(kTrace, component))
        return;
    ForEachPixel([=](ZBW8 level, ZC24& color) { Component(color, component) = level; }, source, destination);
}

void ClrGetComponent(const ZROI<ZC24>* source, ZROI<ZBW8>* destination, unsigned int component,
                     const ZColorLookup* lookup)
{
    constexpr const char* kTrace = "ClrGetComponent";
    if (!CheckPair(kTrace, source, destination) || !CheckLookup(kTrace, source, lookup) ||
        !CheckComponent(kTrace, component))
        return;
    const auto extract = [=](ZC24 color, ZBW8& level) {
        if (lookup)
            lookup->Transform(color, color);
        level = Component(color, component);
    };
    ForEachPixel(extract, source, destination);
}

void ClrRegisterPlanes(const ZROI<ZC24>* source, ZROI<ZC24>* destination, int shiftX0, int shiftX1,
                       int shiftX2, int shiftY0, int shiftY1, int shiftY2)
{
    constexpr const char* kTrace = "ClrRegisterPlanes";
    if (!CheckOperands(kTrace, {HasPixels(source), SameSize(source, destination), HasPixels(destination)}))
        return;
    const int shifts[] = {shiftX0, shiftX1, shiftX2, shiftY0, shiftY1, shiftY2};
    for (unsigned int i = 0; i < std::size(shifts); ++i) {
        if (std::abs(std::int64_t{shifts[i]}) >=
            (i < kComponents ? source->GetWidth() : source->GetHeight())) {
            ZRaiseError(static_cast<Z_ERRORS>(Z_ERROR_PARAMETER_3_OUT_OF_RANGE + i), kTrace);
            return;
        }
    }
    for (unsigned int component = 0; component < kComponents; ++component) {
        const int shiftX = shifts[component];
        const int shiftY = shifts[kComponents + component];
        if (shiftX != 0 || shiftY != 0 || source != destination)
            ShiftPlane(Rows(source), Rows(destination), component, shiftX, shiftY);
    }
}
#endif
