#pragma once

#include "core/ColorSystem.h"
#include "core/Pixels.h"

/// The values of ZGenericROI::GetType. There is no type 8.
enum Z_PIXEL_TYPE : std::int32_t {
    Z_PIXEL_TYPE_BW1 = 0,
    Z_PIXEL_TYPE_BW8 = 1,
    Z_PIXEL_TYPE_BW16 = 2,
    Z_PIXEL_TYPE_BW32 = 3,
    Z_PIXEL_TYPE_C15 = 4,
    Z_PIXEL_TYPE_C16 = 5,
    Z_PIXEL_TYPE_C24 = 6,
    Z_PIXEL_TYPE_C24A = 7,
    Z_PIXEL_TYPE_SUBPIXEL64 = 9,
    Z_PIXEL_TYPE_COMPLEX64 = 10,
    Z_PIXEL_TYPE_RAW32 = 11,
    Z_PIXEL_TYPE_RAW96 = 12,
    Z_PIXEL_TYPE_YUY2 = 13,
    Z_PIXEL_TYPE_FLOAT32 = 14,
    Z_PIXEL_TYPE_FLOAT64 = 15,
};

/// The bits of a depth mask.
enum : short {
    Z_DEPTH_1 = 0x01,
    Z_DEPTH_8 = 0x02,
    Z_DEPTH_16 = 0x04,
    Z_DEPTH_32 = 0x08,
    Z_DEPTH_64 = 0x10,
    Z_DEPTH_24 = 0x20,
    Z_DEPTH_96 = 0x40,
};

/// All that the image model needs to know about a pixel type.
struct ZPixelTraits {
    static constexpr int kNotArchivable = 0;
    /// The archive codes of the ROIs follow those of the images, in the same order.
    static constexpr int kImageToRoiObjectType = 13;

    /// The bytes that `width` pixels take when they start a byte.
    constexpr std::int64_t RowBytes(int width) const { return (std::int64_t{width} * bitsPerPixel + 7) >> 3; }

    Z_PIXEL_TYPE type;
    int bitsPerPixel; ///< In an image.
    int valueBytes;   ///< Of one pixel value. Mask runs are measured in this unit.
    int planes;
    int depthCode;
    Z_COLOR_SYSTEM colorSystem;
    int imageObjectType;
};

template <class T>
extern const ZPixelTraits kPixelTraits;

// clang-format off
template <> inline constexpr ZPixelTraits kPixelTraits<ZBW1>        {Z_PIXEL_TYPE_BW1,         1,  4, 1, Z_DEPTH_1,  Z_COLOR_SYSTEM_BILEVEL,    33};
template <> inline constexpr ZPixelTraits kPixelTraits<ZBW8>        {Z_PIXEL_TYPE_BW8,         8,  1, 1, Z_DEPTH_8,  Z_COLOR_SYSTEM_GRAY_LEVEL, 34};
template <> inline constexpr ZPixelTraits kPixelTraits<ZBW16>       {Z_PIXEL_TYPE_BW16,       16,  2, 1, Z_DEPTH_16, Z_COLOR_SYSTEM_GRAY_LEVEL, 35};
template <> inline constexpr ZPixelTraits kPixelTraits<ZBW32>       {Z_PIXEL_TYPE_BW32,       32,  4, 1, Z_DEPTH_32, Z_COLOR_SYSTEM_GRAY_LEVEL, 36};
template <> inline constexpr ZPixelTraits kPixelTraits<ZC15>        {Z_PIXEL_TYPE_C15,        16,  2, 3, Z_DEPTH_16, Z_COLOR_SYSTEM_RGB,        37};
template <> inline constexpr ZPixelTraits kPixelTraits<ZC16>        {Z_PIXEL_TYPE_C16,        16,  2, 3, Z_DEPTH_16, Z_COLOR_SYSTEM_RGB,        38};
template <> inline constexpr ZPixelTraits kPixelTraits<ZC24>        {Z_PIXEL_TYPE_C24,        24,  3, 3, Z_DEPTH_24, Z_COLOR_SYSTEM_RGB,        39};
template <> inline constexpr ZPixelTraits kPixelTraits<ZYUY2>       {Z_PIXEL_TYPE_YUY2,       16,  3, 3, Z_DEPTH_16, Z_COLOR_SYSTEM_YUV,        40};
template <> inline constexpr ZPixelTraits kPixelTraits<ZC24A>       {Z_PIXEL_TYPE_C24A,       32,  4, 4, Z_DEPTH_32, Z_COLOR_SYSTEM_RGB,        41};
template <> inline constexpr ZPixelTraits kPixelTraits<ZSubPixel64> {Z_PIXEL_TYPE_SUBPIXEL64, 64,  8, 1, Z_DEPTH_64, Z_COLOR_SYSTEM_NONE,       42};
template <> inline constexpr ZPixelTraits kPixelTraits<ZComplex64>  {Z_PIXEL_TYPE_COMPLEX64,  64,  8, 1, Z_DEPTH_64, Z_COLOR_SYSTEM_GRAY_LEVEL, 43};
template <> inline constexpr ZPixelTraits kPixelTraits<ZRaw32>      {Z_PIXEL_TYPE_RAW32,      32,  4, 1, Z_DEPTH_32, Z_COLOR_SYSTEM_NONE,       44};
template <> inline constexpr ZPixelTraits kPixelTraits<ZRaw96>      {Z_PIXEL_TYPE_RAW96,      96, 12, 1, Z_DEPTH_96, Z_COLOR_SYSTEM_NONE,       45};
template <> inline constexpr ZPixelTraits kPixelTraits<ZFLOAT32>    {Z_PIXEL_TYPE_FLOAT32,    32,  4, 1, Z_DEPTH_32, Z_COLOR_SYSTEM_GRAY_LEVEL, ZPixelTraits::kNotArchivable};
template <> inline constexpr ZPixelTraits kPixelTraits<ZFLOAT64>    {Z_PIXEL_TYPE_FLOAT64,    64,  8, 1, Z_DEPTH_64, Z_COLOR_SYSTEM_GRAY_LEVEL, ZPixelTraits::kNotArchivable};
// clang-format on
