// What a video decoder does to its camera's picture before it packs the pixels.
#pragma once

#include "sim/boards/TestCard.h"

namespace Sim {

/// A pixel as a decoder packs it: in RGB and in the YCbCr that it works in, each form within its range.
struct DecodedPixel {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t luma;
    uint8_t cb;
    uint8_t cr;

    // The encoder asks every pixel type alike.
    uint8_t Luma() const { return luma; }
    uint8_t Cb() const { return cb; }
    uint8_t Cr() const { return cr; }
};

/// The picture controls that the simulated decoders share, applied in YCbCr as they are in the chips:
/// luma x `lumaGain` + `lumaOffset`; the chroma turned by `hueDegrees`, then each component times its
/// gain. Results beyond a sample's range stop at its end. The default leaves every pixel as it is.
struct PictureAdjustment {
    double lumaGain = 1;
    double lumaOffset = 0; ///< in steps of an 8-bit luma
    double hueDegrees = 0; ///< from Cb towards Cr
    double cbGain = 1;
    double crGain = 1;

    bool operator==(const PictureAdjustment&) const = default;
    bool IsNeutral() const { return *this == PictureAdjustment{}; }

    /// `decoded` holds as many items as `pixels`.
    void Apply(std::span<const Rgb> pixels, std::span<DecodedPixel> decoded) const;
};

} // namespace Sim
