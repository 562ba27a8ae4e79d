#pragma once

#include <array>
#include <cstdint>

namespace Driver {

/// What a channel tells its board about the transfers to make. The meaning of most words is agreed
/// between the channel and the board of a family; the cluster only compares it with the previous one.
struct TransferDescription {
    // The words that all families use alike.
    static constexpr int kWidth = 1;
    static constexpr int kPixelSize = 8;
    static constexpr int kFlipY = 12;
    static constexpr int kImageBufferLocation = 13;
    static constexpr int kOffsetX = 15;
    static constexpr int kOffsetY = 16;
    static constexpr int kPlaneCount = 37;
    static constexpr int kHeight = 38;

    uint32_t& operator[](int word) { return words[word]; }
    uint32_t operator[](int word) const { return words[word]; }
    bool operator==(const TransferDescription&) const = default;

    std::array<uint32_t, 1325> words{};
};

/// In place of a surface index: the transfer that takes the frames for which no surface is free.
constexpr int kNoSurface = -1;

} // namespace Driver
