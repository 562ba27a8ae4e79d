#pragma once

#include <cstdint>

/// What the components of an image's pixels mean.
enum Z_COLOR_SYSTEM : std::int32_t {
    Z_COLOR_SYSTEM_UNKNOWN = -1,
    Z_COLOR_SYSTEM_NONE = 0,
    Z_COLOR_SYSTEM_BILEVEL = 1,
    Z_COLOR_SYSTEM_GRAY_LEVEL = 2,
    Z_COLOR_SYSTEM_XYZ = 3,
    Z_COLOR_SYSTEM_RGB = 4,
    Z_COLOR_SYSTEM_LAB = 5,
    Z_COLOR_SYSTEM_LUV = 6,
    Z_COLOR_SYSTEM_YUV = 7,
    Z_COLOR_SYSTEM_YIQ = 8,
    Z_COLOR_SYSTEM_LCH = 9,
    Z_COLOR_SYSTEM_ISH = 10,
    Z_COLOR_SYSTEM_LSH = 11,
    Z_COLOR_SYSTEM_VSH = 12,
    Z_COLOR_SYSTEM_YSH = 13,
    Z_COLOR_SYSTEM_LABELIZED = 14,
    Z_COLOR_SYSTEM_GRADIENT = 15,
};

/// The primaries that relate RGB to XYZ.
enum Z_RGB_STANDARD : std::int32_t {
    Z_RGB_STANDARD_NTSC = 0,
    Z_RGB_STANDARD_PAL_SECAM = 1,
    Z_RGB_STANDARD_SMPTE_C = 2,
};

enum Z_COLOR_QUANTIZATION : std::int32_t {
    Z_COLOR_QUANTIZATION_FULL_RANGE = 0,  ///< 0 to 255
    Z_COLOR_QUANTIZATION_VIDEO_RANGE = 1, ///< 16 to 235
};
