#pragma once

#include "core/ROIBase.h"
#include "core/Units.h"
#include "io/ImageFileTypes.h"
#include "io/detail/ImageFile.h"

namespace Zendrel::Imavio::Files {

enum class DensityUnit { None, Inch, Centimetre };

/// Pixels per unit, as TIFF and JPEG files state them.
struct Density {
    DensityUnit unit;
    float x;
    float y;
};

/// One write of an image file.
struct SaveFileContext {
    /// The source must have pixels. Creates or truncates the file; throws Imavio::Exception with 1102.
    SaveFileContext(const ZGenericROI& source, const char* path, IMAGE_FILE_TYPES fileType);

    /// The bytes of a row; those of a bilevel row start `bitIndex` bits before its first pixel.
    std::span<const std::uint8_t> Row(std::uint32_t y) const { return {pixels + y * rowPitch, rowBytes}; }
    Density DensityPerInchOrCentimetre() const;

    ImageFile file;
    const ZGenericROI& source;
    const IMAGE_FILE_TYPES fileType;
    const std::uint8_t* const pixels;
    const std::uint32_t width;
    const std::uint32_t height;
    const std::uint32_t bitsPerPixel;
    const unsigned bitIndex;
    const std::ptrdiff_t rowPitch;
    const std::size_t rowBytes;
    float xResolution = 1;
    float yResolution = 1;
    const ZMeasurementUnit* unit = &ZUnitNone;
};

/// `value` without its fraction, kept within 0 and `largest`.
std::uint32_t TruncateToField(double value, std::uint32_t largest);

/// The same for a density, which counts as whole when only rounding keeps it from being so: pixels of
/// 0.1 mm come to 99.99999 per centimetre.
std::uint32_t WholeDensity(double density, std::uint32_t largest);

} // namespace Zendrel::Imavio::Files
