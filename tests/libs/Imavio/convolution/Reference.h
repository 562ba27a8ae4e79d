// The convolutions, written the slow and obvious way.
#pragma once

#include "Imavio.h"
#include "support/imavio/ImageFixture.h"

#include <algorithm>
#include <optional>

namespace Testing {

/// Around the vector widths, and smaller than any kernel.
constexpr std::pair<int, int> kSizes[] = {{1, 1}, {1, 5}, {7, 1}, {2, 2}, {8, 3}, {17, 4}, {32, 2}, {70, 9}};

/// Without an outside level the edges are repeated.
template <class Weight>
Weight WeightedSum(const ZROI<ZBW16>& image, int x, int y, const std::vector<Weight>& weights, int sizeX,
                   std::optional<int> outside = {})
{
    const int count = static_cast<int>(weights.size());
    Weight sum = 0;
    for (int i = 0; i < count; ++i) {
        const int column = x + i % sizeX - sizeX / 2;
        const int row = y + i / sizeX - count / sizeX / 2;
        const int nearX = std::clamp(column, 0, image.GetWidth() - 1);
        const int nearY = std::clamp(row, 0, image.GetHeight() - 1);
        sum += weights[i] *
               (outside && (nearX != column || nearY != row) ? *outside : image.GetPixel(nearX, nearY).Value);
    }
    return sum;
}

/// The pixels that `valueAt(x, y)` gives, cut to 16 bits.
template <class Function>
std::vector<ZBW16> Expected(const ZROI<ZBW16>& image, Function valueAt)
{
    ZImage<ZBW16> result(image.GetWidth(), image.GetHeight());
    Generate(result, [&](int x, int y) { return std::clamp<std::int64_t>(valueAt(x, y), 0, 65535); });
    return PixelsOf(result);
}

inline void Fill(ZROI<ZBW16>& image, int level)
{
    Generate(image, [level](int, int) { return level; });
}

} // namespace Testing
