#include "operators/Shrink.h"

#include "operators/Copy.h"
#include "operators/detail/ByComponent.h"
#include "operators/detail/Rows.h"

#include <algorithm>
#include <numeric>

using namespace Zendrel::Imavio;

namespace {

/// `columnAt(i)` and `rowAt(j)` tell where the box of a destination pixel begins, and so where the
/// one before it ends.
template <class ColumnAt, class RowAt>
void AverageBoxes(const Rows<const ZBW8>& from, const Rows<ZBW8>& to, ColumnAt columnAt, RowAt rowAt)
{
    for (int j = 0; j < to.height; ++j) {
        const int top = rowAt(j);
        const int bottom = rowAt(j + 1);
        for (int i = 0, left = 0; i < to.width; ++i) {
            const int right = columnAt(i + 1);
            std::uint64_t sum = 0;
            for (int y = top; y < bottom; ++y)
                sum = std::accumulate(Samples(from[y]) + left, Samples(from[y]) + right, sum);
            to[j][i] = static_cast<std::uint8_t>(sum / (right - left) / (bottom - top));
            left = right;
        }
    }
}

auto EvenBoxes(std::int64_t sourceLength, int count)
{
    return [=](int index) { return static_cast<int>(sourceLength * index / count); };
}

auto Pairs(std::int64_t sourceLength)
{
    return [=](std::int64_t index) { return static_cast<int>(std::min(2 * index, sourceLength)); };
}

} // namespace

short ImgShrink(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination)
{
    if (RunChecks({HasPixels(source), HasPixels(destination)}) == Z_OK) {
        const Rows from(source);
        const Rows to(destination);
        if (to.width > from.width || to.height > from.height)
            ZSetError(Z_ERROR_PARAMETERS_OUT_OF_RANGE);
        else
            AverageBoxes(from, to, EvenBoxes(from.width, to.width), EvenBoxes(from.height, to.height));
    }
    return static_cast<short>(ZTraceError("ImgShrink"));
}

void ImgShrink(const ZROI<ZC24>* source, ZROI<ZC24>* destination)
{
    ByComponent(source, destination, "ImgShrink ( C24)", [](auto* from, auto* to) { ImgShrink(from, to); });
}

void ImgHalve(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, int dropOdd)
{
    constexpr char kTrace[] = "ImgHalve ( BW8)";
    if (!CheckOperands(kTrace, {HasPixels(source)}))
        return;

    // Sizing the destination would take the source's pixels away.
    ZImage<ZBW8> copy;
    if (source->GetTopParent() == destination || source == destination) {
        copy.SetSize(source);
        ImgCopy(source, &copy);
        source = &copy;
    }
    const auto half = [dropOdd](int length) { return length / 2 + (dropOdd ? 0 : length % 2); };
    const int width = half(source->GetWidth());
    const int height = half(source->GetHeight());
    if (ZGetError() == Z_OK)
        destination->SetSize(width, height);
    if (ZGetError() == Z_OK && (destination->GetWidth() != width || destination->GetHeight() != height))
        ZSetError(Z_ERROR_NOT_SAME_SIZE);
    if (ZTraceError(kTrace) != Z_OK || width == 0 || height == 0)
        return;

    if (CheckOperands(kTrace, {HasPixels(destination)}))
        AverageBoxes(Rows(source), Rows(destination), Pairs(source->GetWidth()), Pairs(source->GetHeight()));
}
