#include "operators/Warp.h"

#include "core/Angles.h"
#include "core/Math.h"
#include "operators/detail/ByComponent.h"
#include "operators/detail/Rows.h"

#include <cmath>

using namespace Zendrel::Imavio;

namespace {

constexpr char kWarpTrace[] = "ImgWarp";

Z_ERRORS WarpPacked(const Rows<const ZBW8>& from, const Rows<ZBW8>& to, const Rows<const ZBW32>& map)
{
    for (int y = 0; y < to.height; ++y) {
        for (int x = 0; x < to.width; ++x) {
            const auto column = static_cast<int>(map[y][x] & 0xFFFF);
            const auto row = static_cast<int>(map[y][x] >> 16);
            if (column >= from.width || row >= from.height)
                return Z_ERROR_IMAGE_TOO_SMALL;
            to[y][x] = from[row][column];
        }
    }
    return Z_OK;
}

/// Fills a column of a map with coordinates that go evenly from `top` to `bottom`.
void FillRay(const Rows<ZBW16>& map, int column, double top, double bottom)
{
    const double step = map.height > 1 ? 1.0 / (map.height - 1) : 0;
    double share = 0;
    for (int y = 0; y < map.height; ++y, share += step)
        map[y][column] = static_cast<std::uint16_t>(
            Math::Saturate<std::int16_t>(static_cast<float>(top * (1 - share) + bottom * share)));
}

} // namespace

short ImgWarp(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, const ZImage<ZBW16>* mapX,
              const ZImage<ZBW16>* mapY, int offsetX, int offsetY)
{
    if (!CheckOperands(kWarpTrace,
                       {HasPixels(source), HasPixels(destination), HasPixels(mapX), HasPixels(mapY),
                        SameSize(destination, mapX), SameSize(destination, mapY)}))
        return static_cast<short>(ZGetError());

    const Rows from(source);
    const auto fetch = [&](ZBW8& pixel, ZBW16 entryX, ZBW16 entryY) {
        const std::int64_t x = std::int64_t{offsetX} + static_cast<std::int16_t>(entryX);
        const std::int64_t y = std::int64_t{offsetY} + static_cast<std::int16_t>(entryY);
        const bool isInside = x >= 0 && x < from.width && y >= 0 && y < from.height;
        pixel = isInside ? from[static_cast<int>(y)][x] : ZBW8(0);
    };
    ForEachPixel(fetch, destination, mapX, mapY);
    return Z_OK;
}

void ImgWarp(const ZROI<ZC24>* source, ZROI<ZC24>* destination, const ZImage<ZBW16>* mapX,
             const ZImage<ZBW16>* mapY, int offsetX, int offsetY)
{
    ByComponent(source, destination, "ImgWarp ( C24)",
                [&](auto* from, auto* to) { ImgWarp(from, to, mapX, mapY, offsetX, offsetY); });
}

short ImgWarp(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, const ZImage<ZBW32>* map)
{
    if (RunChecks({SameSize(source, destination)}) == Z_OK && map &&
        (destination->GetWidth() > map->GetWidth() || destination->GetHeight() > map->GetHeight()))
        ZSetError(Z_ERROR_WARP_MAP_TOO_SMALL);
    if (ZGetError() == Z_OK && RunChecks({HasPixels(source), HasPixels(destination), HasPixels(map)}) == Z_OK)
        ZSetError(WarpPacked(Rows(source), Rows(destination), Rows(map)));
    return static_cast<short>(ZTraceError(kWarpTrace));
}

void ImgSetCircleWarp(float centreX, float centreY, int height, float firstRadius, float secondRadius,
                      int width, float startAngle, float endAngle, ZImage<ZBW16>* mapX, ZImage<ZBW16>* mapY)
{
    ZOk();
    for (ZImage<ZBW16>* map : {mapX, mapY}) {
        map->SetSize(width, height);
        if (ZTraceError("ImgSetCircleWarp") != Z_OK)
            return;
    }

    const float start = ZToRadians(startAngle);
    const float end = ZToRadians(endAngle);
    const auto last = static_cast<float>(width - 1);
    for (int column = 0; column < width; ++column) {
        const auto i = static_cast<float>(column);
        const double angle = width > 1 ? ((last - i) * start + i * end) / last : start;
        const double cosine = std::cos(angle);
        const double sine = std::sin(angle);
        FillRay(Rows(mapX), column, centreX + secondRadius * cosine, centreX + firstRadius * cosine);
        FillRay(Rows(mapY), column, centreY + secondRadius * sine, centreY + firstRadius * sine);
    }
}
