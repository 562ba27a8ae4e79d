// The text that describes the pixel under the mouse.
#include "Acquisition/DisplayManager.h"

#include "Acquisition/Attempt.h"
#include "Acquisition/SectionLock.h"
#include "Tools/Exception.h"

#include <cstdint>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

template <typename T>
T PixelAt(const ZGenericROI& image, unsigned x, unsigned y)
{
    return static_cast<const ZImage<T>&>(image).GetPixel(static_cast<int>(x), static_cast<int>(y));
}

std::string FormatColor(unsigned red, unsigned green, unsigned blue)
{
    return "RGB=(" + std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue) + ") ";
}

/// A 16-bit colour word has five bits of red above its green, and five of blue below.
std::string FormatColorWord(uint16_t word, int greenBits)
{
    constexpr int kOuterBits = 5;
    const auto field = [word](int offset, int width) { return word >> offset & ((1u << width) - 1); };
    return FormatColor(field(kOuterBits + greenBits, kOuterBits), field(kOuterBits, greenBits),
                       field(0, kOuterBits));
}

template <typename T>
std::string FormatComponents(T pixel)
{
    return FormatColor(pixel.m_un8C0, pixel.m_un8C1, pixel.m_un8C2);
}

} // namespace

std::string DisplayManager::GetPixelInfo(unsigned x, unsigned y)
{
    const SectionLock lock(lock_);
    return ValueOr(std::string(), [&]() -> std::string {
        // Beside a raw mosaic the colour image is empty, or shows an older frame.
        if (IsRawMosaic() || !ValidateCoordinates(x, y))
            return {};
        std::string text =
            "Pos=(" + std::to_string(x) + ", " + std::to_string(y) + ") " + DescribeColor(x, y);
        if (!Format().bayerConversion_ && drawImages_.contains(DrawType::Luminance))
            text += "Y=" + std::to_string(RetrievePixelValue(DrawType::Luminance, x, y));
        return text;
    });
}

bool DisplayManager::ValidateCoordinates(unsigned x, unsigned y)
{
    const ZGenericROI* image = RetrieveImage(Format().images_.begin()->first);
    return x < static_cast<unsigned>(image->GetWidth()) && y < static_cast<unsigned>(image->GetHeight());
}

unsigned DisplayManager::RetrievePixelValue(DrawType::Type drawType, unsigned x, unsigned y) const
{
    const auto info = Format().images_.find(drawType);
    if (info == Format().images_.end())
        throw Tools::Exception("Image not found!", 0);

    const ZGenericROI& image = FindImage(drawType);
    switch (info->second.imageType_) {
    case Z_PIXEL_TYPE_BW8: return PixelAt<ZBW8>(image, x, y).Value;
    case Z_PIXEL_TYPE_BW16: return PixelAt<ZBW16>(image, x, y).Value >> info->second.bitShift_;
    default: throw Tools::Exception("Unsupported image type!", 0);
    }
}

std::string DisplayManager::DescribeColor(unsigned x, unsigned y) const
{
    if (Format().separatePlanes_) {
        return FormatColor(RetrievePixelValue(DrawType::RedPlane, x, y),
                           RetrievePixelValue(DrawType::GreenPlane, x, y),
                           RetrievePixelValue(DrawType::BluePlane, x, y));
    }
    if (!drawImages_.contains(DrawType::Color))
        return {};

    const ZGenericROI& image = FindImage(DrawType::Color);
    switch (Format().images_.at(DrawType::Color).imageType_) {
    case Z_PIXEL_TYPE_C15: return FormatColorWord(PixelAt<ZC15>(image, x, y).Value, 5);
    case Z_PIXEL_TYPE_C16: return FormatColorWord(PixelAt<ZC16>(image, x, y).Value, 6);
    case Z_PIXEL_TYPE_C24: return FormatComponents(PixelAt<ZC24>(image, x, y));
    case Z_PIXEL_TYPE_C24A: return FormatComponents(PixelAt<ZC24A>(image, x, y));
    default: return {};
    }
}

} // namespace Zendrel::TessacqStudio::Acquisition
