#include "sim/boards/PictureAdjustment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Sim {
namespace {

constexpr double kChromaMiddle = 128;

/// Unlike `std::clamp`, a minimum and a maximum without branches: this runs for every pixel of a frame.
double Limited(double value, double least, double most)
{
    return std::min(std::max(value, least), most);
}

uint8_t Clamped(double value)
{
    // Within the range the sum is positive, so that truncating it rounds.
    return static_cast<uint8_t>(Limited(value, 0, 255) + 0.5);
}

/// The chroma turn and gains as one matrix, worked out once for a row.
struct ChromaMatrix {
    double cbFromCb;
    double cbFromCr;
    double crFromCb;
    double crFromCr;

    explicit ChromaMatrix(const PictureAdjustment& adjustment)
    {
        const double radians = adjustment.hueDegrees * std::numbers::pi / 180;
        const double cos = std::cos(radians);
        const double sin = std::sin(radians);
        cbFromCb = adjustment.cbGain * cos;
        cbFromCr = -adjustment.cbGain * sin;
        crFromCb = adjustment.crGain * sin;
        crFromCr = adjustment.crGain * cos;
    }
};

} // namespace

void PictureAdjustment::Apply(std::span<const Rgb> pixels, std::span<DecodedPixel> decoded) const
{
    const ChromaMatrix chroma(*this);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const Rgb& in = pixels[i];
        // The card is mostly runs of one colour: an adjusted PAL frame costs some 3 ms so, 10 without.
        if (i > 0 && in == pixels[i - 1]) {
            decoded[i] = decoded[i - 1];
            continue;
        }
        // The same full-range BT.601 as the card's own samples, before they are rounded.
        const double luma = (77.0 * in.red + 150.0 * in.green + 29.0 * in.blue) / 256;
        const double cb = (-43.0 * in.red - 85.0 * in.green + 128.0 * in.blue) / 256;
        const double cr = (128.0 * in.red - 107.0 * in.green - 21.0 * in.blue) / 256;

        // Each sample stops at the end of its range before the RGB is made of them.
        const double y = Limited(luma * lumaGain + lumaOffset, 0, 255);
        const double u =
            Limited(chroma.cbFromCb * cb + chroma.cbFromCr * cr, -kChromaMiddle, kChromaMiddle - 1);
        const double v =
            Limited(chroma.crFromCb * cb + chroma.crFromCr * cr, -kChromaMiddle, kChromaMiddle - 1);
        decoded[i] = {Clamped(y + 1.402 * v),     Clamped(y - 0.344136 * u - 0.714136 * v),
                      Clamped(y + 1.772 * u),     Clamped(y),
                      Clamped(u + kChromaMiddle), Clamped(v + kChromaMiddle)};
    }
}

} // namespace Sim
