#include "operators/AdaptiveThreshold.h"

#include "core/Image.h"
#include "operators/AffineTransform.h"
#include "operators/Copy.h"
#include "operators/Histogram.h"
#include "operators/detail/LevelSums.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Scratch.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Zendrel::Imavio;

namespace {

/// `columnSums` are those of the rows of the square; `bias` is the offset times its area.
void CompareWithMeans(const ZBW8* source, ZBW8* destination, int width, const std::int64_t* columnSums,
                      int radius, std::int64_t bias)
{
    const int side = 2 * radius + 1;
    const std::int64_t area = std::int64_t{side} * side;
    std::int64_t sum = std::accumulate(columnSums, columnSums + side, bias);
    for (int x = 0; x < width; ++x) {
        if (x > radius && x < width - radius)
            sum += columnSums[x + radius] - columnSums[x - radius - 1];
        destination[x] = source[x] * area < sum ? 0 : 255;
    }
}

void ThresholdByLocalMean(const Rows<const ZBW8>& from, const Rows<ZBW8>& to, int halfSize, int offset)
{
    const auto columnSums = AllocateScratch<std::int64_t>(from.width);
    if (!columnSums) {
        ZSetError(Z_ERROR_NO_MEMORY);
        return;
    }
    const auto addRow = [&](int y, int sign) {
        for (int x = 0; x < from.width; ++x)
            columnSums[x] += sign * from[y][x];
    };

    const int radius = std::min(halfSize, (std::min(from.width, from.height) - 1) / 2);
    const std::int64_t side = 2 * radius + 1;
    for (int y = 0; y < side; ++y)
        addRow(y, 1);
    for (int y = 0; y < from.height; ++y) {
        if (y > radius && y < from.height - radius) {
            addRow(y - radius - 1, -1);
            addRow(y + radius, 1);
        }
        CompareWithMeans(from[y], to[y], from.width, columnSums.get(), radius, offset * side * side);
    }
}

/// The nodes of the grid of thresholds along one axis, and the tiles around them.
struct TileAxis {
    TileAxis(int length, int tileLength)
        : length(length),
          halfTile(tileLength / 2),
          cells(static_cast<int>(std::ceil(static_cast<float>(length) / static_cast<float>(tileLength))))
    {
    }

    int Begin(int node) const { return static_cast<int>(std::max<std::int64_t>(Centre(node) - halfTile, 0)); }
    int Size(int node) const
    {
        return static_cast<int>(std::min<std::int64_t>(Centre(node) + halfTile, length)) - Begin(node);
    }
    std::int64_t Centre(int node) const { return std::int64_t{node} * length / cells; }
    float Scale() const { return static_cast<float>(length) / static_cast<float>(cells); }

    int length;
    int halfTile;
    int cells;
};

Z_ERRORS FillGrid(const Rows<const ZBW8>& source, const TileAxis& across, const TileAxis& down,
                  IMG_THRESHOLD_MODES mode, ZImage<ZBW8>& grid)
{
    // A view of its own: hanging a ROI from the source would change a tree that the caller may share.
    ZImage<ZBW8> view;
    view.SetImagePtr(source.width, source.height, const_cast<ZBW8*>(source[0]),
                     static_cast<int>(source.pitchBytes * 8));
    ZROI<ZBW8> tile(&view, 0, 0, 0, 0);
    ZBWHistogramVector histogram(kLevelCount);

    for (int row = 0; row <= down.cells; ++row) {
        for (int column = 0; column <= across.cells; ++column) {
            // A tile of one pixel is empty, and on the far edges it lies outside.
            tile.SetPlacement(std::min(across.Begin(column), source.width - 1),
                              std::min(down.Begin(row), source.height - 1), across.Size(column),
                              down.Size(row));
            ImgHistogram(&tile, &histogram);
            unsigned int level = mode;
            float averageBelow = 0;
            float averageAbove = 0;
            if (ZGetError() == Z_OK)
                ImgHistogramThreshold(&histogram, level, averageBelow, averageAbove);
            if (ZGetError() != Z_OK)
                return ZGetError();
            grid.SetPixel(static_cast<std::uint8_t>(std::min(level, kTopLevel)), column, row);
        }
    }
    return Z_OK;
}

} // namespace

void Segmentation::ImgLocalMeanThreshold(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, int halfSize,
                                         int offset)
{
    if (RunChecks({HasPixels(source), HasPixels(destination), SameSize(source, destination)}) != Z_OK)
        return;
    if (halfSize < 0) {
        ZSetError(Z_ERROR_PARAMETER_3_OUT_OF_RANGE);
        return;
    }
    const Rows to(destination);
    if (to.IsEmpty())
        return;

    // The sliding sums take rows out again long after those were written.
    ZImage<ZBW8> copy;
    if (source->GetImagePtr() == to[0]) {
        copy.SetSize(source);
        ImgCopy(source, &copy);
        source = &copy;
    }
    if (ZGetError() == Z_OK)
        ThresholdByLocalMean(Rows(source), to, halfSize, offset);
}

void ImgAutoAdaptiveThreshold(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, IMG_THRESHOLD_MODES mode,
                              int tileWidth, int tileHeight)
{
    constexpr char kTrace[] = "ImgAutoAdaptiveThreshold";
    if (!CheckOperands(kTrace, {HasPixels(source), HasPixels(destination), SameSize(destination, source)}))
        return;
    if (tileWidth <= 0 || tileHeight < 0) {
        ZRaiseError(tileWidth <= 0 ? Z_ERROR_PARAMETER_4_OUT_OF_RANGE : Z_ERROR_PARAMETER_5_OUT_OF_RANGE,
                    kTrace);
        return;
    }
    const Rows from(source);
    if (from.IsEmpty())
        return;

    const TileAxis across(from.width, tileWidth);
    const TileAxis down(from.height, tileHeight ? tileHeight : tileWidth);
    ZImage<ZBW8> grid(across.cells + 1, down.cells + 1);
    if (ZGetError() == Z_OK && FillGrid(from, across, down, mode, grid) == Z_OK)
        ImgScaleRotate(&grid, 0, 0, 0, 0, across.Scale(), down.Scale(), 0, destination,
                       IMG_INTERPOLATION_8_BITS);
    ZTraceError(kTrace);
}
