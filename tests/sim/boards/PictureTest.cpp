// The picture controls of the simulated decoders, as a program sees them in the frames that it takes:
// the Bt878 of a Quelt 2, and the video decoder of a Wardel's input.
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

using namespace Testing;
using enum Sim::PixelFormat;

namespace {

constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 192;

struct Setting {
    const char* parameter;
    int32_t value;
};
using Settings = std::vector<Setting>;

/// A board's decoder, in one format, with its controls by the names that its channel model gives them.
struct Chip {
    const char* board;
    const char* colorFormat;
    Sim::PixelFormat pixels;
    const char* brightness;
    Settings noContrast;
    Settings noColour;
    Settings moreOfBoth; ///< half as much contrast and saturation again
};

std::ostream& operator<<(std::ostream& out, const Chip& chip)
{
    return out << chip.board << " " << chip.colorFormat;
}

const Settings kBt878NoContrast = {{"Contrast", 0}};
const Settings kBt878NoColour = {{"Saturation", 0}};
// Above 255 they need their ninth bits.
const Settings kBt878MoreOfBoth = {{"Contrast", 324}, {"Saturation", 381}};
const Settings kDecoderNoContrast = {{"Gain", 0}};
const Settings kDecoderNoColour = {{"ColorGain", 25}, {"ColorGainTrimU", -25}, {"ColorGainTrimV", -25}};
const Settings kDecoderMoreOfBoth = {{"Gain", 150}, {"ColorGain", 150}};

const Chip kChips[] = {
    {"quelt2", "RGB24", Bgr24, "Brightness", kBt878NoContrast, kBt878NoColour, kBt878MoreOfBoth},
    {"quelt2", "YUV422PL", PlanarYuv, "Brightness", kBt878NoContrast, kBt878NoColour, kBt878MoreOfBoth},
    {"wardel", "RGB24", Bgr24, "Offset", kDecoderNoContrast, kDecoderNoColour, kDecoderMoreOfBoth},
    {"wardel", "YUV422", Yuv422, "Offset", kDecoderNoContrast, kDecoderNoColour, kDecoderMoreOfBoth},
};

/// One pixel of a frame. Chroma that two pixels share is given to both.
struct Sample {
    Sim::Rgb rgb; ///< for an RGB format only
    uint8_t luma;
    uint8_t cb;
    uint8_t cr;
    bool isGrey; ///< equal components in RGB; chroma at its middle in YCbCr

    /// The direction of the colour, in degrees from Cb towards Cr, and its strength.
    double Hue() const { return std::atan2(cr - 128.0, cb - 128.0) * 180 / std::numbers::pi; }
    double Chroma() const { return std::hypot(cr - 128.0, cb - 128.0); }
};

Sample FromRgb(Sim::Rgb rgb)
{
    return {rgb, rgb.Luma(), rgb.Cb(), rgb.Cr(), rgb.red == rgb.green && rgb.green == rgb.blue};
}

Sample FromYcc(uint8_t luma, uint8_t cb, uint8_t cr)
{
    return {{}, luma, cb, cr, cb == 128 && cr == 128};
}

/// The pixels of a frame, row by row.
std::vector<Sample> SamplesOf(const Frame& frame, Sim::PixelFormat format)
{
    const auto row = [&](uint32_t plane, uint32_t y) {
        const Frame::Plane& bytes = frame.planes.at(plane);
        return std::span(bytes.bytes).subspan(y * bytes.pitchBytes, bytes.pitchBytes);
    };
    std::vector<Sample> samples;
    for (uint32_t y = 0; y < frame.height; ++y) {
        for (uint32_t x = 0; x < frame.width; ++x) {
            if (format == Bgr24) {
                const auto pixel = row(0, y).subspan(3 * x, 3);
                samples.push_back(FromRgb({pixel[2], pixel[1], pixel[0]}));
            } else if (format == PlanarYuv) {
                samples.push_back(FromYcc(row(0, y)[x], row(1, y)[x / 2], row(2, y)[x / 2]));
            } else {
                const auto pair = row(0, y).subspan(x / 2 * 4, 4);
                samples.push_back(FromYcc(pair[x % 2 * 2], pair[1], pair[3]));
            }
        }
    }
    return samples;
}

double MeanLuma(const std::vector<Sample>& samples)
{
    double sum = 0;
    for (const Sample& sample : samples)
        sum += sample.luma;
    return samples.empty() ? 0 : sum / samples.size();
}

double MeanChroma(const std::vector<Sample>& samples)
{
    double sum = 0;
    for (const Sample& sample : samples)
        sum += sample.Chroma();
    return samples.empty() ? 0 : sum / samples.size();
}

/// The lumas that occur, of every pixel or of the grey ones.
size_t LumaLevels(const std::vector<Sample>& samples, bool greysOnly)
{
    std::set<uint8_t> levels;
    for (const Sample& sample : samples)
        if (sample.isGrey || !greysOnly)
            levels.insert(sample.luma);
    return levels.size();
}

/// The channel on VID1 of a board, which sees connector 0's test card.
class Camera {
public:
    Camera(const char* board, const char* colorFormat) : system_({board})
    {
        channel_.Set("ColorFormat", colorFormat);
        channel_.Set("ImageSizeX", kWidth);
        channel_.Set("ImageSizeY", kHeight);
        channel_.Set("SeqLength_Fr", 1);
    }

    /// A frame taken with these settings, which stay.
    Frame Take(const Settings& settings = {})
    {
        for (const Setting& setting : settings)
            channel_.Set(setting.parameter, setting.value);
        EXPECT_EQ(channel_.Run().back(), TQ_SIG_END_CHANNEL_ACTIVITY);
        const std::vector<Frame> frames = channel_.Frames();
        if (frames.empty()) {
            ADD_FAILURE() << "no frame";
            return {};
        }
        return frames.back();
    }

private:
    OpenSystem system_;
    RecordingChannel channel_{0, "VID1", "PAL.cam"};
};

class Picture : public testing::TestWithParam<Chip> {
protected:
    std::vector<Sample> Take(const Settings& settings = {})
    {
        return SamplesOf(camera_.Take(settings), GetParam().pixels);
    }

    Camera camera_{GetParam().board, GetParam().colorFormat};
};

TEST_P(Picture, BrightnessMovesTheMeanLuma)
{
    const double plain = MeanLuma(Take());
    const double brighter = MeanLuma(Take({{GetParam().brightness, 50}}));
    const double darker = MeanLuma(Take({{GetParam().brightness, -50}}));
    // The samples that reach the end of the range stop there.
    EXPECT_GT(brighter - plain, 25);
    EXPECT_LT(brighter - plain, 51);
    EXPECT_GT(plain - darker, 25);
    EXPECT_LT(plain - darker, 51);
}

TEST_P(Picture, ContrastZeroLeavesOneLevelOfLuma)
{
    EXPECT_GT(LumaLevels(Take(), true), 100u) << "the grey ramp";
    const std::vector<Sample> flat = Take(GetParam().noContrast);
    EXPECT_EQ(LumaLevels(flat, true), 1u);
    // Colours keep their chroma, which RGB turns into some brightness of their own.
    if (GetParam().pixels != Bgr24) {
        EXPECT_EQ(LumaLevels(flat, false), 1u);
    }
}

TEST_P(Picture, SaturationZeroLeavesEqualComponents)
{
    const auto greys = [](const std::vector<Sample>& samples) {
        return static_cast<size_t>(std::ranges::count_if(samples, &Sample::isGrey));
    };
    const std::vector<Sample> plain = Take();
    EXPECT_LT(greys(plain), plain.size() / 2);
    const std::vector<Sample> grey = Take(GetParam().noColour);
    EXPECT_EQ(greys(grey), grey.size());
    EXPECT_NEAR(MeanLuma(grey), MeanLuma(plain), 3) << "the luma stays";
}

TEST_P(Picture, GainsAboveOneStrengthenThePicture)
{
    const std::vector<Sample> plain = Take();
    const std::vector<Sample> stronger = Take(GetParam().moreOfBoth);
    // Less than half as much again, since samples stop at the ends of their ranges.
    EXPECT_GT(MeanLuma(stronger), 1.2 * MeanLuma(plain));
    EXPECT_GT(MeanChroma(stronger), 1.2 * MeanChroma(plain));
}

INSTANTIATE_TEST_SUITE_P(Chips, Picture, testing::ValuesIn(kChips), [](const auto& row) {
    return std::string(row.param.board) + "_" + row.param.colorFormat;
});

class Bt878Picture : public testing::TestWithParam<Chip> {};

TEST_P(Bt878Picture, HueTurnsTheColourBars)
{
    Camera camera{"quelt2", GetParam().colorFormat};
    const Frame frame = camera.Take({{"Hue", 64}});
    ASSERT_FALSE(frame.planes.empty());
    // Greys keep their level, so the frame still says which one it is.
    const auto stamp = Sim::TestCard::ReadStamp({GetParam().pixels}, frame.width, frame.planes[0].bytes);
    ASSERT_TRUE(stamp);
    const Sim::TestCard card{0, stamp->frame, frame.width, frame.height};

    const std::vector<Sample> samples = SamplesOf(frame, GetParam().pixels);
    std::vector<Sim::Rgb> row(frame.width);
    std::vector<double> turns;
    for (uint32_t y = 0; y < frame.height; ++y) {
        card.RenderRow(y, row);
        for (uint32_t x = 0; x < frame.width; ++x) {
            // A chroma sample of YCbCr comes from the first pixel of its pair.
            const Sample shown = FromRgb(row[GetParam().pixels == Bgr24 ? x : x & ~1u]);
            if (shown.Chroma() < 40)
                continue;
            const double turn = samples[y * frame.width + x].Hue() - shown.Hue();
            turns.push_back(std::remainder(turn, 360.0));
        }
    }
    ASSERT_GT(turns.size(), samples.size() / 4) << "the bars and the ball";
    std::ranges::sort(turns);
    // 64 of 128 is 45 degrees. Colours that RGB cannot hold once they are turned lose some of it.
    EXPECT_NEAR(turns[turns.size() / 2], 45, 2) << "the median";
    EXPECT_NEAR(turns[turns.size() / 10], 45, 12);
    EXPECT_NEAR(turns[turns.size() * 9 / 10], 45, 12);
}

INSTANTIATE_TEST_SUITE_P(Formats, Bt878Picture, testing::Values(kChips[0], kChips[1]),
                         [](const auto& row) { return std::string(row.param.colorFormat); });

TEST(DecoderPicture, TakesEachColourGainForItsOwnComponent)
{
    Camera camera{"wardel", "YUV422"};
    const std::vector<Sample> samples =
        SamplesOf(camera.Take({{"ColorGain", 25}, {"ColorGainTrimU", -25}, {"ColorGainTrimV", 25}}), Yuv422);
    EXPECT_TRUE(std::ranges::all_of(samples, [](const Sample& sample) { return sample.cb == 128; }));
    EXPECT_FALSE(std::ranges::all_of(samples, [](const Sample& sample) { return sample.cr == 128; }));
}

} // namespace
