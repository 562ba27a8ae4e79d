// What every simulated camera sees.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Sim {

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;

    bool operator==(const Rgb&) const = default;

    // Full-range BT.601.
    uint8_t Luma() const { return (77 * red + 150 * green + 29 * blue + 128) >> 8; }
    uint8_t Cb() const { return (-43 * red - 85 * green + 128 * blue + 32768 + 127) >> 8; }
    uint8_t Cr() const { return (128 * red - 107 * green - 21 * blue + 32768 + 127) >> 8; }
};

/// Bytes in memory order. Samples of two bytes are little-endian.
enum class PixelFormat {
    Y8,
    Y16,
    Rgb15,       ///< 0RRRRRGG GGGBBBBB
    Rgb16,       ///< RRRRRGGG GGGBBBBB
    Bgr24,       ///< B G R
    Bgr32,       ///< B G R 0
    Yuv422,      ///< Y0 Cb Y1 Cr
    Yuv411,      ///< Cb0 Y0 Cr0 Y1 Cb4 Y2 Cr4 Y3 Y4 Y5 Y6 Y7
    PlanarRgb,   ///< planes R, G, B
    PlanarRgb16, ///< the same with two bytes a sample
    PlanarYuv,   ///< planes Y, Cb, Cr; a shorter row takes every second or fourth pixel
};

struct PictureAdjustment;

struct SampleFormat {
    PixelFormat pixels;
    uint32_t depthBits = 16; ///< of a two-byte sample, at its top; the bits below them are zero
};

/// One frame of a moving test card: colour bars, a grey ramp, a bouncing ball and the frame number,
/// as digits and as a strip of cells along the top edge. It depends on nothing but these four values.
struct TestCard {
    /// What the strip of cells says.
    struct Stamp {
        uint32_t connector; ///< below 256
        uint32_t frame;     ///< below 2^24

        bool operator==(const Stamp&) const = default;
    };

    uint32_t connector;
    uint32_t frame;
    uint32_t width;
    uint32_t height;

    /// `pixels` holds `width` items.
    void RenderRow(uint32_t y, std::span<Rgb> pixels) const;
    /// Fills all of `bytes` with row `y` of a plane. Bytes beyond the row are zero.
    void EncodeRow(SampleFormat format, uint32_t plane, uint32_t y, std::span<uint8_t> bytes) const;
    /// The same row as a decoder delivers it, after its picture controls (PictureAdjustment.h).
    void EncodeRow(SampleFormat format, uint32_t plane, uint32_t y, std::span<uint8_t> bytes,
                   const PictureAdjustment& adjustment) const;
    /// A whole plane, top row first, without padding. Chroma planes come at full size.
    std::vector<uint8_t> EncodePlane(SampleFormat format, uint32_t plane = 0) const;

    /// Reads the strip from one of a picture's first two rows (of plane 0). Empty for a picture that is
    /// narrower than 32 pixels or shows no strip.
    static std::optional<Stamp> ReadStamp(SampleFormat format, uint32_t width, std::span<const uint8_t> row);

private:
    /// Row `y`, followed by a few black pixels. It stays valid until the thread renders the next row.
    std::span<const Rgb> RenderedRow(uint32_t y) const;
};

/// The bytes of `width` pixels in one plane.
uint32_t RowBytes(PixelFormat format, uint32_t width);

} // namespace Sim
