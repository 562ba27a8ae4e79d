// Demosaicing, one pixel at a time.
#pragma once

#include "core/Pixels.h"

#include <algorithm>

namespace Zendrel::Imavio {

enum class Demosaicing { Replicate, Mean, Median };

/// One row of a mosaic with its neighbours. Green sites alternate with those of the row's own colour.
struct MosaicRow {
    const std::uint8_t* above;
    const std::uint8_t* here;
    const std::uint8_t* below;
    int width;
    bool isRedRow;
    int firstOwnSite; ///< 0 or 1.
};

/// The neighbour before position `i` of `size`. Borders mirror; a lone pixel is its own neighbour.
constexpr int MirroredBefore(int i, int size)
{
    return i > 0 ? i - 1 : size > 1 ? 1 : 0;
}

constexpr int MirroredAfter(int i, int size)
{
    return i + 1 < size ? i + 1 : MirroredBefore(i, size);
}

inline int CombineTwo(Demosaicing method, int first, int second)
{
    return method == Demosaicing::Replicate ? first : (first + second) >> 1;
}

inline int CombineFour(Demosaicing method, int a, int b, int c, int d)
{
    switch (method) {
    case Demosaicing::Replicate: return a;
    case Demosaicing::Mean: return (a + b + c + d) >> 2;
    default: return (a + b + c + d - std::min({a, b, c, d}) - std::max({a, b, c, d})) >> 1;
    }
}

inline ZC24 DemosaicPixel(const MosaicRow& row, Demosaicing method, int x)
{
    const int left = MirroredBefore(x, row.width);
    const int right = MirroredAfter(x, row.width);
    std::uint8_t rowColor = row.here[x];
    std::uint8_t green = row.here[x];
    std::uint8_t otherColor;
    if ((x & 1) == row.firstOwnSite) {
        green = CombineFour(method, row.here[left], row.here[right], row.above[x], row.below[x]);
        otherColor =
            CombineFour(method, row.above[left], row.above[right], row.below[left], row.below[right]);
    } else {
        rowColor = CombineTwo(method, row.here[left], row.here[right]);
        otherColor = CombineTwo(method, row.above[x], row.below[x]);
    }
    return row.isRedRow ? ZC24(rowColor, green, otherColor) : ZC24(otherColor, green, rowColor);
}

} // namespace Zendrel::Imavio
