#include "Acquisition/SurfaceTranslation.h"

#include "Acquisition/ColorFormats.h"
#include "Acquisition/ObjectHandler.h"
#include "Acquisition/VisitPixelType.h"
#include "Imavio.h"
#include "binding/Surface.h"
#include "tessacq_params.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace Zendrel::Translation {

namespace {

using namespace TessacqStudio::Acquisition;

static_assert(std::endian::native == std::endian::little, "surfaces hold little-endian words");

using Images = std::span<ZGenericROI* const>;

/// The places of the images of a format with separate components.
enum Component : size_t { kRed, kGreen, kBlue, kLuminance };
constexpr size_t kColorComponentCount = 3;

struct Plane {
    uint8_t* address;
    int pitchBytes;
    int width;
    int height;
};

[[noreturn]] void ThrowIncompatible()
{
    throw TessacqStudio::Tools::Exception("Incompatible format", 0);
}

Plane ReadPlane(Tessacq::Surface& surface, int index, size_t pixelBytes)
{
    const ObjectHandler handler(&surface, false);
    const Plane plane{static_cast<uint8_t*>(handler.Get<void*>(TQ_SurfaceAddr + index)),
                      handler.Get<int>(TQ_SurfacePitch + index), handler.Get<int>(TQ_SurfaceSizeX),
                      handler.Get<int>(TQ_SurfaceSizeY)};
    if (!plane.address || plane.width < 0 || plane.height < 0 ||
        plane.pitchBytes < plane.width * static_cast<int64_t>(pixelBytes))
        ThrowIncompatible();
    return plane;
}

bool IsPacked(const ColorFormat& format)
{
    return format.layout == SurfaceLayout::Packed32 || format.layout == SurfaceLayout::Packed48 ||
           format.layout == SurfaceLayout::Packed64;
}

bool Suits(const ColorFormat& format, Images images, bool mosaic)
{
    auto expected = GetSurfaceImages(format);
    // The luminance of a packed pixel can be left out.
    if (IsPacked(format) && images.size() == kColorComponentCount)
        expected.resize(kColorComponentCount);

    const auto hasType = [](const auto& entry, const ZGenericROI* image) {
        return entry.second.imageType_ == image->GetType();
    };
    return mosaic == (format.layout == SurfaceLayout::Mosaic) &&
           std::ranges::equal(expected, images, hasType);
}

const ColorFormat& ReadFormat(Tessacq::Surface& surface)
{
    const int value = ObjectHandler(&surface, false).Get<int>(TQ_SurfaceColorFormat);
    const auto formats = GetColorFormats();
    const auto format = std::ranges::find(formats, value, &ColorFormat::surfaceValue);
    if (format == formats.end())
        ThrowIncompatible();
    return *format;
}

ZImage<ZBW16>& As16Bit(ZGenericROI* image)
{
    return static_cast<ZImage<ZBW16>&>(*image);
}

// ---- Wrapped planes ----

void WrapPlanes(Tessacq::Surface& surface, Images images)
{
    for (size_t plane = 0; plane < images.size(); ++plane) {
        VisitPixelType(images[plane]->GetType(), [&]<typename T>(T) {
            Surface2ZImage(surface, static_cast<ZImage<T>&>(*images[plane]), static_cast<int>(plane));
        });
    }
}

void AlignSamples(const ColorFormat& format, Images images)
{
    const auto planes = GetSurfaceImages(format);
    for (size_t plane = 0; plane < images.size(); ++plane) {
        if (const int shift = planes[plane].second.bitShift_; shift != 0)
            ImgGainOffset(&As16Bit(images[plane]), &As16Bit(images[plane]), static_cast<float>(1 << shift),
                          0.0f);
    }
}

// ---- Packed pixels ----

/// Where a component lies in a packed pixel.
struct BitField {
    int offset;
    int width;
};

BitField LocateComponent(const ColorFormat& format, size_t component)
{
    const auto [red, green, blue] = format.componentBits;
    switch (component) {
    case kBlue: return {0, blue};
    case kGreen: return {blue, green};
    case kRed: return {blue + green, red};
    default: return {blue + green + red, format.luminanceBits};
    }
}

template <size_t PixelBytes>
void UnpackRow(const uint8_t* source, int width, BitField field, uint16_t* samples)
{
    const int alignment = 16 - field.width;
    for (int x = 0; x < width; ++x, source += PixelBytes) {
        uint64_t pixel = 0;
        std::memcpy(&pixel, source, PixelBytes);
        // Narrowing to 16 bits drops the components above this one.
        samples[x] = static_cast<uint16_t>(pixel >> field.offset << alignment);
    }
}

template <size_t PixelBytes>
void Unpack(Tessacq::Surface& surface, const ColorFormat& format, Images images)
{
    const Plane plane = ReadPlane(surface, 0, PixelBytes);
    for (ZGenericROI* image : images) {
        image->SetSize(plane.width, plane.height);
        if (image->GetWidth() != plane.width || image->GetHeight() != plane.height)
            ThrowIncompatible();
    }

    // Row by row, so that the source is fetched from memory once for all components.
    for (int y = 0; y < plane.height; ++y) {
        const uint8_t* row = plane.address + static_cast<size_t>(y) * plane.pitchBytes;
        for (size_t component = 0; component < images.size(); ++component) {
            auto* samples = reinterpret_cast<uint16_t*>(As16Bit(images[component]).GetImagePtr(0, y));
            UnpackRow<PixelBytes>(row, plane.width, LocateComponent(format, component), samples);
        }
    }
}

} // namespace

template <typename T>
void Surface2ZImage(Tessacq::Surface& surface, ZImage<T>& image, int plane)
{
    const Plane source = ReadPlane(surface, plane, sizeof(T));
    image.SetImagePtr(source.width, source.height, source.address, source.pitchBytes * 8);
}

template void Surface2ZImage(Tessacq::Surface&, ZImage<ZBW8>&, int);
template void Surface2ZImage(Tessacq::Surface&, ZImage<ZBW16>&, int);

void FillImages(Tessacq::Surface& surface, Images images, bool mosaic)
{
    const ColorFormat& format = ReadFormat(surface);
    if (!Suits(format, images, mosaic))
        ThrowIncompatible();

    switch (format.layout) {
    case SurfaceLayout::Packed32: Unpack<4>(surface, format, images); break;
    case SurfaceLayout::Packed48: Unpack<6>(surface, format, images); break;
    case SurfaceLayout::Packed64: Unpack<8>(surface, format, images); break;
    default:
        // Scaling comes after the last read that can fail, so that a second try finds the samples raw.
        WrapPlanes(surface, images);
        AlignSamples(format, images);
    }
}

void UpdateImageConfig(Tessacq::Surface& surface, ZImage<ZBW16>& red, ZImage<ZBW16>& green,
                       ZImage<ZBW16>& blue)
{
    ZGenericROI* const images[] = {&red, &green, &blue};
    FillImages(surface, images, false);
}

void UpdateImageConfig(Tessacq::Surface& surface, ZImage<ZBW16>& red, ZImage<ZBW16>& green,
                       ZImage<ZBW16>& blue, ZImage<ZBW16>& luminance)
{
    ZGenericROI* const images[] = {&red, &green, &blue, &luminance};
    FillImages(surface, images, false);
}

} // namespace Zendrel::Translation
