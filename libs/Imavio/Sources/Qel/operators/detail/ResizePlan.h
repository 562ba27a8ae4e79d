#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Zendrel::Imavio {

/// How one row of a resize is made. Every row follows the same plan.
struct ResizePlan {
    static constexpr int kWindowBytes = 16;

    /// One byte shuffle that makes all the pixels whose sources lie within a window. It writes a whole
    /// window; what it writes too much is overwritten by the pixels that follow.
    struct Shuffle {
        std::array<std::uint8_t, kWindowBytes> indices;
        std::uint32_t sourceByte;
        std::uint32_t destinationByte;
    };

    ResizePlan(int sourceWidth, int destinationWidth, int pixelBytes);

    std::vector<std::uint32_t> sourceColumns;
    /// They stop where a window would pass the end of either row.
    std::vector<Shuffle> shuffles;
    int shuffledPixels = 0;
};

} // namespace Zendrel::Imavio
