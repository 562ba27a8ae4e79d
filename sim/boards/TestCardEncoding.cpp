// Turns rows of the test card into the bytes that a board delivers.
#include "sim/boards/TestCard.h"

#include "sim/boards/PictureAdjustment.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Sim {
namespace {

using Bytes = std::span<uint8_t>;

/// The most pixels that one group of bytes stands for.
constexpr uint32_t kMaxGroupPixels = 8;

/// Writes `encode(first pixel of a group)` for every `step` pixels, as far as there is room. A pixel is an
/// `Rgb` as the card paints it, or a `DecodedPixel` after the picture controls.
template <typename Pixel, typename Encode>
void EncodeGroups(std::span<const Pixel> pixels, uint32_t step, Bytes bytes, Encode encode)
{
    constexpr size_t kGroupBytes = sizeof(encode(static_cast<const Pixel*>(nullptr)));
    const size_t total = std::min((pixels.size() + step - 1) / step * kGroupBytes, bytes.size());
    const Pixel* pixel = pixels.data();
    size_t done = 0;
    for (; done + kGroupBytes <= total; done += kGroupBytes, pixel += step) {
        const auto group = encode(pixel);
        std::memcpy(bytes.data() + done, &group, kGroupBytes);
    }
    if (done < total) {
        const auto group = encode(pixel);
        std::memcpy(bytes.data() + done, &group, total - done);
    }
    std::ranges::fill(bytes.subspan(total), 0);
}

/// The byte repeated to sixteen bits, of which the top `depthBits` stay.
uint16_t Deepen(uint8_t sample, uint32_t depthBits)
{
    return static_cast<uint16_t>(sample * 0x101 >> (16 - depthBits) << (16 - depthBits));
}

template <typename Pixel>
void EncodePlanarYuv(std::span<const Pixel> pixels, uint32_t plane, Bytes bytes)
{
    if (plane == 0)
        return EncodeGroups(pixels, 1, bytes, [](const Pixel* p) { return p->Luma(); });
    const uint32_t step = std::max<size_t>((pixels.size() + bytes.size() / 2) / bytes.size(), 1);
    EncodeGroups(pixels, step, bytes, [plane](const Pixel* p) { return plane == 1 ? p->Cb() : p->Cr(); });
}

template <typename Pixel>
void Encode(std::span<const Pixel> pixels, SampleFormat format, uint32_t plane, Bytes bytes)
{
    constexpr uint8_t Pixel::*kComponents[] = {&Pixel::red, &Pixel::green, &Pixel::blue};
    const auto component = kComponents[plane % 3];
    const uint32_t depth = format.depthBits;
    const auto each = [&](uint32_t step, auto encode) { EncodeGroups(pixels, step, bytes, encode); };

    switch (format.pixels) {
    case PixelFormat::Y8: return EncodePlanarYuv(pixels, 0, bytes);
    case PixelFormat::PlanarYuv: return EncodePlanarYuv(pixels, plane, bytes);
    case PixelFormat::Y16: return each(1, [=](const Pixel* p) { return Deepen(p->Luma(), depth); });
    case PixelFormat::PlanarRgb: return each(1, [=](const Pixel* p) { return p->*component; });
    case PixelFormat::PlanarRgb16:
        return each(1, [=](const Pixel* p) { return Deepen(p->*component, depth); });
    case PixelFormat::Rgb15:
        return each(1, [](const Pixel* p) -> uint16_t {
            return p->red >> 3 << 10 | p->green >> 3 << 5 | p->blue >> 3;
        });
    case PixelFormat::Rgb16:
        return each(1, [](const Pixel* p) -> uint16_t {
            return p->red >> 3 << 11 | p->green >> 2 << 5 | p->blue >> 3;
        });
    case PixelFormat::Bgr24:
        return each(1, [](const Pixel* p) { return std::array{p->blue, p->green, p->red}; });
    case PixelFormat::Bgr32:
        return each(1, [](const Pixel* p) -> uint32_t { return p->red << 16 | p->green << 8 | p->blue; });
    case PixelFormat::Yuv422:
        return each(2, [](const Pixel* p) {
            return std::array{p[0].Luma(), p[0].Cb(), p[1].Luma(), p[0].Cr()};
        });
    case PixelFormat::Yuv411:
        return each(8, [](const Pixel* p) {
            return std::array{p[0].Cb(), p[0].Luma(), p[0].Cr(),   p[1].Luma(), p[4].Cb(),   p[2].Luma(),
                              p[4].Cr(), p[3].Luma(), p[4].Luma(), p[5].Luma(), p[6].Luma(), p[7].Luma()};
        });
    }
}

} // namespace

uint32_t RowBytes(PixelFormat format, uint32_t width)
{
    switch (format) {
    case PixelFormat::Y8:
    case PixelFormat::PlanarRgb:
    case PixelFormat::PlanarYuv: return width;
    case PixelFormat::Yuv411: return (width + 7) / 8 * 12;
    case PixelFormat::Bgr24: return width * 3;
    case PixelFormat::Bgr32: return width * 4;
    default: return width * 2;
    }
}

void TestCard::EncodeRow(SampleFormat format, uint32_t plane, uint32_t y, std::span<uint8_t> bytes) const
{
    if (!bytes.empty())
        Encode(RenderedRow(y).first(width), format, plane, bytes);
}

void TestCard::EncodeRow(SampleFormat format, uint32_t plane, uint32_t y, std::span<uint8_t> bytes,
                         const PictureAdjustment& adjustment) const
{
    if (adjustment.IsNeutral())
        return EncodeRow(format, plane, y, bytes);
    if (bytes.empty())
        return;
    // The black beyond the row goes through the controls as well, as it would in a decoder.
    const std::span<const Rgb> pixels = RenderedRow(y);
    thread_local std::vector<DecodedPixel> decoded;
    decoded.resize(pixels.size());
    adjustment.Apply(pixels, decoded);
    Encode(std::span<const DecodedPixel>(decoded).first(width), format, plane, bytes);
}

std::span<const Rgb> TestCard::RenderedRow(uint32_t y) const
{
    // Every board renders a row for each line it delivers: a buffer of each thread's own spares the
    // allocation and the clearing. The last group may look past the end of the row, where it finds black.
    thread_local std::vector<Rgb> pixels;
    pixels.resize(width + kMaxGroupPixels);
    std::fill(pixels.begin() + width, pixels.end(), Rgb{});
    RenderRow(y, pixels);
    return pixels;
}

std::vector<uint8_t> TestCard::EncodePlane(SampleFormat format, uint32_t plane) const
{
    const size_t rowBytes = RowBytes(format.pixels, width);
    std::vector<uint8_t> bytes(rowBytes * height);
    for (uint32_t y = 0; y < height; ++y)
        EncodeRow(format, plane, y, Bytes(bytes).subspan(y * rowBytes, rowBytes));
    return bytes;
}

} // namespace Sim
