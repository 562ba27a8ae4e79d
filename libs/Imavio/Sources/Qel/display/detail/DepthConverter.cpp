#include "display/detail/DepthConverter.h"

#include "display/ConvertImage.h"

#include <algorithm>

namespace Zendrel::Imavio::X11 {
namespace {

constexpr Z_PIXEL_TYPE kAcceptedTypes[] = {Z_PIXEL_TYPE_BW8, Z_PIXEL_TYPE_BW16, Z_PIXEL_TYPE_BW32,
                                           Z_PIXEL_TYPE_C15, Z_PIXEL_TYPE_C16,  Z_PIXEL_TYPE_C24,
                                           Z_PIXEL_TYPE_C24A};

} // namespace

bool DepthConverter::Accepts(int type)
{
    return std::ranges::count(kAcceptedTypes, type) != 0;
}

std::optional<Raster> DepthConverter::Convert(const Raster& source)
{
    switch (bitsPerPixel_) {
    case 8: return ConvertTo<ZBW8>(source, Z_PIXEL_TYPE_BW8);
    case 16: return ConvertTo<ZC16>(source, Z_PIXEL_TYPE_C16);
    case 24: return ConvertTo<ZC24>(source, Z_PIXEL_TYPE_C24);
    default: return ConvertTo<ZC24A>(source, Z_PIXEL_TYPE_C24A);
    }
}

template <class Target>
std::optional<Raster> DepthConverter::ConvertTo(const Raster& source, Z_PIXEL_TYPE targetType)
{
    const int paddedRowBytes = (source.width * int{sizeof(Target)} + 3) / 4 * 4;
    if (source.type == targetType && source.RowBytes() == paddedRowBytes &&
        source.pitchBytes >= paddedRowBytes)
        return source;

    // The conversions leave fourth bytes alone, so these are set once.
    buffer_.resize(std::max(buffer_.size(), static_cast<std::size_t>(paddedRowBytes) * source.height),
                   alpha_);
    const Raster result{targetType,   sizeof(Target), buffer_.data(),
                        source.width, source.height,  paddedRowBytes};
    ZImage<Target> target;
    result.WrapIn(target);

    ZOk();
    switch (source.type) {
    case Z_PIXEL_TYPE_BW8: ConvertPixels<ZBW8>(source, target); break;
    case Z_PIXEL_TYPE_BW16: ConvertPixels<ZBW16>(source, target); break;
    case Z_PIXEL_TYPE_BW32: ConvertPixels<ZBW32>(source, target); break;
    case Z_PIXEL_TYPE_C15: ConvertPixels<ZC15>(source, target); break;
    case Z_PIXEL_TYPE_C16: ConvertPixels<ZC16>(source, target); break;
    case Z_PIXEL_TYPE_C24: ConvertPixels<ZC24>(source, target); break;
    case Z_PIXEL_TYPE_C24A: ConvertPixels<ZC24A>(source, target); break;
    default: ZSetError(Z_ERROR_UNSUPPORTED_IMAGE_TYPE); break;
    }
    return ZSuccess() ? std::optional(result) : std::nullopt;
}

template <class Source, class Target>
void DepthConverter::ConvertPixels(const Raster& source, ZImage<Target>& target) const
{
    if constexpr (std::is_same_v<Source, Target>) {
        for (int y = 0; y < source.height; ++y)
            std::copy_n(source.At(0, y), source.RowBytes(),
                        static_cast<std::uint8_t*>(target.GetGenericImagePtr(0, y)));
    } else {
        ZImage<Source> image;
        source.WrapIn(image);
        constexpr bool kIsHighColor = std::is_same_v<Source, ZC15> || std::is_same_v<Source, ZC16>;
        if constexpr (kIsHighColor && std::is_same_v<Target, ZBW8>) {
            if (highColorGray_ == HighColorGray::MeanOfFields)
                return ImgConvert(&image, &target);
        }
        ZConvertImage(&image, &target);
    }
}

} // namespace Zendrel::Imavio::X11
