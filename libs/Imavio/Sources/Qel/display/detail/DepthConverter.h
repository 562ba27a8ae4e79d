#pragma once

#include "display/detail/Raster.h"

#include <optional>
#include <vector>

namespace Zendrel::Imavio::X11 {

/// How ZC15 and ZC16 pixels become gray levels. The two ways can differ by one level.
enum class HighColorGray { ThroughC24, MeanOfFields };

/// Brings rasters into the pixel format of a server: ZBW8, ZC16, ZC24 or ZC24A for 8, 16, 24 or 32 bits.
class DepthConverter {
public:
    static bool Accepts(int type);

    /// `alpha` becomes the fourth byte of the pixels that are converted to 32 bits.
    explicit DepthConverter(int bitsPerPixel, std::uint8_t alpha = UINT8_MAX,
                            HighColorGray highColorGray = HighColorGray::ThroughC24)
        : bitsPerPixel_(bitsPerPixel), alpha_(alpha), highColorGray_(highColorGray)
    {
    }

    /// Rows that can be read up to a multiple of 4 bytes: the source's own if they will do, otherwise ones
    /// that last until the next call. Empty, with the thread's error code set, when memory runs out.
    std::optional<Raster> Convert(const Raster& source);

private:
    template <class Target>
    std::optional<Raster> ConvertTo(const Raster& source, Z_PIXEL_TYPE targetType);
    template <class Source, class Target>
    void ConvertPixels(const Raster& source, ZImage<Target>& target) const;

    const int bitsPerPixel_;
    const std::uint8_t alpha_;
    const HighColorGray highColorGray_;
    std::vector<std::uint8_t> buffer_;
};

} // namespace Zendrel::Imavio::X11
