// The element types of typed vectors, other than pixels. Vector files hold them as they lie in memory.
#pragma once

#include "core/Pixels.h"

/// Consecutive pixels of one row of a mask. The positions are addresses or, when the ROI says so,
/// byte offsets from its pixel (0, 0). Vector files keep their low 32 bits.
struct ZRun {
    bool operator==(const ZRun&) const = default;

    void* pBeg;
    void* pEnd;        ///< Just past the last pixel.
    std::int16_t n16X; ///< Of the first pixel, relative to the ROI.
    std::int16_t n16Y;
};

struct ZINT32 : ZScalarPixel<std::int32_t> {
    using ZScalarPixel::ZScalarPixel;
};

struct ZPath {
    std::int16_t n16X;
    std::int16_t n16Y;
};

struct ZBW8Path {
    std::int16_t n16X;
    std::int16_t n16Y;
    ZBW8 pixel;
};

struct ZBW16Path {
    std::int16_t n16X;
    std::int16_t n16Y;
    ZBW16 pixel;
};

struct ZC24Path {
    std::int16_t n16X;
    std::int16_t n16Y;
    ZC24 pixel;
};

/// A peak of a profile. The library only stores it.
struct ZPeak {
    std::int32_t n32Start;
    std::int32_t n32Length;
    float f32Center;
    std::int32_t n32Amplitude;
    std::int32_t n32Area;
};

static_assert(sizeof(ZPath) == 4 && sizeof(ZBW8Path) == 6 && sizeof(ZBW16Path) == 6 &&
              sizeof(ZC24Path) == 8 && sizeof(ZPeak) == 20);

/// The byte that names an element type in a vector file. Some types share one.
template <class T>
inline constexpr std::uint8_t kVectorSignature = 0;
// clang-format off
template <> inline constexpr std::uint8_t kVectorSignature<ZBW8> = 1;
template <> inline constexpr std::uint8_t kVectorSignature<ZBW16> = 2;
template <> inline constexpr std::uint8_t kVectorSignature<ZBW32> = 3;
template <> inline constexpr std::uint8_t kVectorSignature<unsigned int> = 3;
template <> inline constexpr std::uint8_t kVectorSignature<ZC24> = 4;
template <> inline constexpr std::uint8_t kVectorSignature<ZRun> = 6;
template <> inline constexpr std::uint8_t kVectorSignature<ZPath> = 6;
template <> inline constexpr std::uint8_t kVectorSignature<ZINT32> = 7;
template <> inline constexpr std::uint8_t kVectorSignature<ZBW8Path> = 7;
template <> inline constexpr std::uint8_t kVectorSignature<ZC24Path> = 8;
template <> inline constexpr std::uint8_t kVectorSignature<ZPeak> = 9;
template <> inline constexpr std::uint8_t kVectorSignature<ZBW16Path> = 11;
// clang-format on
