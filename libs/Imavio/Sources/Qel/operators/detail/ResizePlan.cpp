#include "operators/detail/ResizePlan.h"

namespace Zendrel::Imavio {
namespace {

/// Entry x is x * sourceWidth / width, found without a division for each.
std::vector<std::uint32_t> SampleColumns(std::uint32_t sourceWidth, std::uint32_t width)
{
    const std::uint32_t wholeStep = sourceWidth / width;
    const std::uint32_t fractionStep = sourceWidth % width;
    std::vector<std::uint32_t> columns(width);
    std::uint32_t next = 0;
    std::uint32_t fraction = 0;
    for (std::uint32_t& column : columns) {
        column = next;
        next += wholeStep;
        fraction += fractionStep;
        if (fraction >= width) {
            fraction -= width;
            ++next;
        }
    }
    return columns;
}

} // namespace

ResizePlan::ResizePlan(int sourceWidth, int destinationWidth, int pixelBytes)
    : sourceColumns(SampleColumns(sourceWidth, destinationWidth))
{
    const int windowPixels = kWindowBytes / pixelBytes;
    const auto windowFits = [&](std::int64_t column, int width) {
        return (width - column) * pixelBytes >= kWindowBytes;
    };

    int x = 0;
    while (windowFits(x, destinationWidth) && windowFits(sourceColumns[x], sourceWidth)) {
        const std::uint32_t firstColumn = sourceColumns[x];
        Shuffle shuffle{{}, firstColumn * pixelBytes, static_cast<std::uint32_t>(x * pixelBytes)};
        std::uint8_t* index = shuffle.indices.data();
        for (const int end = x + windowPixels; x < end; ++x) {
            const auto step = static_cast<int>(sourceColumns[x] - firstColumn);
            if (step >= windowPixels)
                break;
            for (int byte = 0; byte < pixelBytes; ++byte)
                *index++ = static_cast<std::uint8_t>(step * pixelBytes + byte);
        }
        shuffles.push_back(shuffle);
    }
    shuffledPixels = x;
}

} // namespace Zendrel::Imavio
