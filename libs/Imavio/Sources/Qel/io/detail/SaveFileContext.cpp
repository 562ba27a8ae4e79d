#include "io/detail/SaveFileContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zendrel::Imavio::Files {
namespace {

/// An image holds a copy of its unit, so addresses say nothing.
bool IsSameUnit(const ZMeasurementUnit& first, const ZMeasurementUnit& second)
{
    return first.f32Magnitude == second.f32Magnitude && std::strcmp(first.GetName(), second.GetName()) == 0;
}

} // namespace

SaveFileContext::SaveFileContext(const ZGenericROI& source, const char* path, IMAGE_FILE_TYPES fileType)
    : file(std::fopen(path, "w+bc")),
      source(source),
      fileType(fileType),
      pixels(static_cast<const std::uint8_t*>(source.GetGenericImagePtr(0, 0))),
      width(source.GetWidth()),
      height(source.GetHeight()),
      bitsPerPixel(source.GetBitsPerPixel()),
      bitIndex(source.GetBitIndex(0, 0)),
      rowPitch(source.GetRowPitch()),
      rowBytes((std::size_t{width} * bitsPerPixel + 7) / 8)
{
    source.GetResolution(xResolution, yResolution, unit);
}

Density SaveFileContext::DensityPerInchOrCentimetre() const
{
    if (IsSameUnit(*unit, ZUnitNone))
        return {DensityUnit::None, xResolution, yResolution};
    if (IsSameUnit(*unit, ZUnit_inch))
        return {DensityUnit::Inch, xResolution, yResolution};
    const float centimetres = unit->ConversionFactorTo(ZUnit_cm);
    return {DensityUnit::Centimetre, xResolution / centimetres, yResolution / centimetres};
}

std::uint32_t TruncateToField(double value, std::uint32_t largest)
{
    return value > 0 ? static_cast<std::uint32_t>(std::min<double>(value, largest)) : 0;
}

std::uint32_t WholeDensity(double density, std::uint32_t largest)
{
    constexpr double kRelativeTolerance = 1e-6;
    const double nearest = std::round(density);
    return TruncateToField(std::abs(density - nearest) <= kRelativeTolerance * nearest ? nearest : density,
                           largest);
}

} // namespace Zendrel::Imavio::Files
