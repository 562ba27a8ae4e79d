#include "Imavio.h"
#include "support/imavio/ImageFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace Testing {
namespace {

using testing::ElementsAre;
using testing::FloatEq;
using testing::Pointwise;

void SwapOuterComponents(ZC24 in, ZC24& out)
{
    out = {in.m_un8C2, in.m_un8C1, in.m_un8C0};
}

void Keep(ZColor in, ZColor& out)
{
    out = in;
}

/// Runs `check` with every form of the kernels, for rows that are shorter and longer than their vectors.
void ForEachWidth(const std::function<void(int)>& check)
{
    ForEachSimdTarget([&] {
        for (int width = 1; width <= 70; ++width) {
            SCOPED_TRACE(width);
            check(width);
        }
    });
}

template <class T, class Rule>
void ExpectMapped(const ZROI<T>& source, const ZROI<T>& destination, Rule rule)
{
    std::vector<T> expected = PixelsOf(source);
    std::ranges::transform(expected, expected.begin(), rule);
    EXPECT_TRUE(PixelsOf(destination) == expected);
}

TEST(ColorOperatorsTest, BadOperandsAreTracedAndChangeNothing)
{
    ZSetTraceMode(Z_TRACE_MODE_PRINT);
    ZColorLookup balance;
    balance.WhiteBalance(1, 1, 1, 1, 1);
    const ZPseudoColorLookup rainbow{};
    constexpr auto kRgb = Z_COLOR_SYSTEM_RGB;
    using Gray = ZROI<ZBW8>*;
    using Color = ZROI<ZC24>*;
    using Deep = ZROI<ZBW16>*;
    struct Operands {
        Gray gray;
        Color color;
        Deep deep;
    };
    using O = const Operands&;
    const std::pair<std::string, std::function<void(O, O)>> entries[] = {
        {"ClrBayerToC24", [](O a, O b) { ClrBayerToC24(a.gray, b.color); }},
        {"ClrC24ToBayer", [](O a, O b) { ClrC24ToBayer(a.color, b.gray); }},
        {"ClrTransformBayer", [&](O a, O b) { ClrTransformBayer(a.gray, b.gray, &balance); }},
        {"ClrCompose", [](O a, O b) { ClrCompose(b.gray, b.gray, a.gray, b.color); }},
        {"ClrDecompose", [](O a, O b) { ClrDecompose(a.color, a.gray, b.gray, a.gray); }},
        {"ClrSetComponent", [](O a, O b) { ClrSetComponent(a.gray, b.color, 0); }},
        {"ClrGetComponent", [](O a, O b) { ClrGetComponent(a.color, b.gray, 0); }},
        {"ClrPseudoColor", [&](O a, O b) { ClrPseudoColor(a.gray, b.color, &rainbow); }},
        {"ClrTransform ( using color lookup)", [&](O a, O b) { ClrTransform(a.color, b.color, &balance); }},
        {"ClrTransform ( using quantized conversion)",
         [](O a, O b) { ClrTransform(a.color, b.color, SwapOuterComponents, kRgb, kRgb); }},
        {"ClrTransform ( using unquantized conversion)",
         [](O a, O b) { ClrTransform(a.color, b.color, Keep, kRgb, kRgb); }},
        {"ClrRegisterPlanes", [](O a, O b) { ClrRegisterPlanes(a.color, b.color, 1, 0, 0, 0, 0, 0); }},
        {"ClrRGBToYUV", [](O a, O b) { ClrRGBToYUV(a.color, b.color); }},
        {"ClrYUVToRGB",
         [](O a, O b) { a.color->SetColorSystem(Z_COLOR_SYSTEM_YUV), ClrYUVToRGB(a.color, b.color); }},
        {"ImgGainOffset", [](O a, O b) { ImgGainOffset(a.gray, b.gray, 2, 0); }},
        {"ImgGainOffset",
         [](O a, O b) {
             ImgGainOffset(a.color, b.color, {2, 2, 2}, {});
         }},
        {"ImgGainOffset (BW16)", [](O a, O b) { ImgGainOffset(a.deep, b.deep, 2, 0); }},
    };
    ExactImage<ZBW8> gray(4, 2), otherGray(4, 3);
    ExactImage<ZC24> color(4, 2), otherColor(4, 3);
    ExactImage<ZBW16> deep(4, 2), otherDeep(4, 3);
    ZROI<ZBW8> voidGray;
    ZROI<ZC24> voidColor;
    ZROI<ZBW16> voidDeep;
    for (ZROIBase* roi : std::initializer_list<ZROIBase*>{&voidGray, &voidColor, &voidDeep})
        roi->SetSize(4, 2);
    const Operands good{&gray, &color, &deep};
    const std::pair<Operands, Z_ERRORS> faults[] = {
        {{&voidGray, &voidColor, &voidDeep}, Z_ERROR_NO_IMAGE_MEMORY},
        {{&otherGray, &otherColor, &otherDeep}, Z_ERROR_NOT_SAME_SIZE}};
    for (const auto& [trace, call] : entries) {
        for (const auto& [bad, code] : faults) {
            for (const bool isFirst : {true, false}) {
                color.SetColorSystem(kRgb);
                bad.color->SetColorSystem(kRgb);
                EXPECT_EQ(TracesOf([&] { call(isFirst ? bad : good, isFirst ? good : bad); }),
                          "Function: " + trace + '\n' + ZGetErrorText(code) + '\n');
                EXPECT_EQ(ZGetError(), code);
            }
        }
    }
    for (const auto* bytes : {&gray.Bytes(), &otherGray.Bytes(), &color.Bytes(), &otherColor.Bytes(),
                              &deep.Bytes(), &otherDeep.Bytes()})
        EXPECT_THAT(*bytes, testing::Each(kSentinel));
}

TEST(ColorOperatorsTest, BadArgumentsChangeNeitherPixelsNorTag)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ExactImage<ZC24> source(4, 2), destination(4, 2);
    ExactImage<ZBW8> gray(4, 2);
    FillRandom(source, 1);
    destination.SetColorSystem(Z_COLOR_SYSTEM_LAB);
    ZColorLookup fromYuv;
    fromYuv.SetTransform(Keep, Z_COLOR_SYSTEM_YUV, Z_COLOR_SYSTEM_RGB);
    const std::pair<int, std::function<void()>> cases[] = {
        {1013, [&] { ClrSetComponent(&gray, &destination, 3); }},
        {1013, [&] { ClrGetComponent(&source, &gray, 3); }},
        {1013, [&] { ClrRGBToYUV(&source, &destination, static_cast<Z_COLOR_QUANTIZATION>(2)); }},
        {1013, [&] { ClrRegisterPlanes(&source, &destination, -4, 4, 0, 0, 0, 0); }},
        {1018, [&] { ClrRegisterPlanes(&source, &destination, 3, 3, 3, 1, 1, 2); }},
        {9000, [&] { ClrYUVToRGB(&source, &destination); }},
        {9000, [&] { ClrDecompose(&source, &gray, &gray, &gray, &fromYuv); }},
        {9000, [&] { ClrGetComponent(&source, &gray, 0, &fromYuv); }},
        {9000, [&] { ClrTransform(&source, &destination, &fromYuv); }},
        {9000,
         [&] {
             ClrTransform(&source, &destination, SwapOuterComponents, Z_COLOR_SYSTEM_XYZ, Z_COLOR_SYSTEM_RGB);
         }},
        {9002,
         [&] { ClrTransform(&source, &destination, Keep, Z_COLOR_SYSTEM_RGB, Z_COLOR_SYSTEM_GRADIENT); }},
    };
    for (const auto& [code, call] : cases) {
        call();
        EXPECT_EQ(ZGetError(), code);
    }
    EXPECT_EQ(destination.GetColorSystem(), Z_COLOR_SYSTEM_LAB);

    ZColorLookup unfilled;
    unfilled.SetIndexBits(4);
    ClrCompose(&gray, &gray, &gray, &destination, &unfilled);
    EXPECT_EQ(ZGetError(), 9001);
    EXPECT_THAT(destination.Bytes(), testing::Each(kSentinel));
    EXPECT_THAT(gray.Bytes(), testing::Each(kSentinel));
}

TEST(ColorOperatorsTest, PlanesComposeAndComeApartAgain)
{
    ForEachWidth([](int width) {
        ExactImage<ZBW8> planes[] = {{width, 2}, {width, 2}, {width, 2}};
        GuardedRoi<ZBW8> copies[] = {{width, 2}, {width, 2}, {width, 2}};
        GuardedRoi<ZC24> colors(width, 2);
        for (int i = 0; i < 3; ++i)
            FillRandom(planes[i], i);
        ClrCompose(&planes[0], &planes[1], &planes[2], &colors);
        ClrDecompose(&colors, &copies[0], &copies[1], &copies[2]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(PixelsOf(copies[i]), PixelsOf(planes[i]));
            ClrGetComponent(&colors, &copies[0], i);
            EXPECT_EQ(PixelsOf(copies[0]), PixelsOf(planes[i]));
        }
    });
}

// Destinations this large are written with streaming stores, from the first pixel that starts a block;
// the rows are too narrow for a vector in the second case.
TEST(ColorOperatorsTest, LargeDestinationsComposeTheSamePixels)
{
    for (const auto& [width, height] : {std::pair(1501, 1900), std::pair(7, 400'000)}) {
        SCOPED_TRACE(width);
        ExactImage<ZBW8> planes[] = {{width, height}, {width, height}, {width, height}};
        for (int i = 0; i < 3; ++i)
            FillRandom(planes[i], i);
        std::vector<ZC24> expected;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                expected.push_back(
                    {planes[0].GetPixel(x, y), planes[1].GetPixel(x, y), planes[2].GetPixel(x, y)});
        }
        ForEachSimdTarget([&] {
            GuardedRoi<ZC24> colors(width, height);
            ClrCompose(&planes[0], &planes[1], &planes[2], &colors);
            EXPECT_TRUE(PixelsOf(colors) == expected);
        });
    }
}

TEST(ColorOperatorsTest, ComponentZeroLiesLastAndLookupsApplyOnTheWay)
{
    ExactImage<ZBW8> first(1, 1, {10}), second(1, 1, {20}), third(1, 1, {30});
    ExactImage<ZC24> color(1, 1);
    color.SetColorSystem(Z_COLOR_SYSTEM_LAB);
    ClrCompose(&first, &second, &third, &color);
    EXPECT_THAT(color.Bytes(), ElementsAre(30, 20, 10));
    EXPECT_EQ(color.GetColorSystem(), Z_COLOR_SYSTEM_RGB);
    ClrSetComponent(&third, &color, 0);
    EXPECT_THAT(color.Bytes(), ElementsAre(30, 20, 30));

    ZColorLookup doubling;
    doubling.WhiteBalance(2, 1, 1, 1, 1);
    ClrCompose(&first, &second, &third, &color, &doubling);
    ClrTransform(&color, &color, &doubling);
    ClrDecompose(&color, &first, &second, &third, &doubling);
    EXPECT_THAT((std::array{first.Bytes()[0], second.Bytes()[0], third.Bytes()[0]}),
                ElementsAre(80, 160, 240));
    ClrGetComponent(&color, &first, 1, &doubling);
    EXPECT_THAT(first.Bytes(), ElementsAre(160));

    ZPseudoColorLookup pseudo{};
    pseudo.m_Colors[160] = {1, 2, 3};
    ClrPseudoColor(&first, &color, &pseudo);
    ClrTransform(&color, &color, SwapOuterComponents, Z_COLOR_SYSTEM_RGB, Z_COLOR_SYSTEM_XYZ);
    EXPECT_EQ(color.GetPixel(0, 0), ZC24(3, 2, 1));
    EXPECT_EQ(color.GetColorSystem(), Z_COLOR_SYSTEM_XYZ);
}

TEST(ColorOperatorsTest, AColourFunctionSeesFullRangeRgbWhateverTheSettings)
{
    ClrSetSrcQuantization(Z_COLOR_QUANTIZATION_VIDEO_RANGE);
    ExactImage<ZC24> color(1, 1, {{128, 64, 0}});
    const auto toLab = [](ZColor in, ZColor& out) { out = {100 * in.X, -100 * in.Y, in.Z}; };
    ClrTransform(&color, &color, toLab, Z_COLOR_SYSTEM_RGB, Z_COLOR_SYSTEM_LAB);
    EXPECT_EQ(color.GetPixel(0, 0), ZC24(127, 103, 128));
    ClrSetSrcQuantization(Z_COLOR_QUANTIZATION_FULL_RANGE);
}

TEST(ColorOperatorsTest, PlanesShiftAlikeInPlaceAndIntoAnotherImage)
{
    ExactImage<ZC24> source(5, 4);
    GuardedRoi<ZC24> shifted(5, 4), expected(5, 4);
    FillRandom(source, 1);
    const auto at = [&](int x, int y) { return source.GetPixel(std::clamp(x, 0, 4), std::clamp(y, 0, 3)); };
    Generate(expected, [&](int x, int y) {
        return ZC24(at(x - 2, y).m_un8C0, at(x + 2, y - 3).m_un8C1, at(x, y + 1).m_un8C2);
    });
    ClrRegisterPlanes(&source, &shifted, 2, -2, 0, 0, 3, -1);
    ClrRegisterPlanes(&source, &source, 2, -2, 0, 0, 3, -1);
    EXPECT_TRUE(PixelsOf(shifted) == PixelsOf(expected));
    EXPECT_TRUE(PixelsOf(source) == PixelsOf(expected));
}

TEST(ColorOperatorsTest, YuvConversionsFollowTheirFixedPointRules)
{
    const auto clamped = [](int c0, int c1, int c2, int low, int high0, int high) {
        return ZC24(std::clamp(c0, low, high0), std::clamp(c1, low, high), std::clamp(c2, low, high));
    };
    const auto toYuv = [&](ZC24 color, bool video) {
        const int r = color.m_un8C0, g = color.m_un8C1, b = color.m_un8C2;
        const int y = (19595 * r + 38469 * g + 7471 * b) >> 16;
        if (video)
            return clamped(y, ((33488 * b - 22216 * g - 11337 * r) >> 16) + 128,
                           ((33488 * r - 28114 * g - 5439 * b) >> 16) + 128, 16, 235, 240);
        return clamped(y, ((32768 * b - 21692 * g - 11075 * r) >> 16) + 128,
                       ((32768 * r - 27459 * g - 5308 * b) >> 16) + 128, 0, 255, 255);
    };
    const auto toRgb = [&](ZC24 color, bool video) {
        const int y = color.m_un8C0, u = color.m_un8C1 - 128, v = color.m_un8C2 - 128;
        if (video)
            return clamped(y + (89849 * v >> 16), y + ((-45744 * v - 22020 * u) >> 16),
                           y + (113508 * u >> 16), 16, 235, 235);
        return clamped(y + (91881 * v >> 16), y + ((-46792 * v - 22544 * u) >> 16), y + (116129 * u >> 16), 0,
                       255, 255);
    };
    ForEachWidth([&](int width) {
        for (const auto range : {Z_COLOR_QUANTIZATION_FULL_RANGE, Z_COLOR_QUANTIZATION_VIDEO_RANGE}) {
            ExactImage<ZC24> source(width, 2);
            GuardedRoi<ZC24> result(width, 2);
            FillRandom(source, width);
            source.SetPixel({255, 255, 255}, 0, 0);
            ClrRGBToYUV(&source, &result, range);
            ExpectMapped(source, result, [&](ZC24 color) { return toYuv(color, range); });
            EXPECT_EQ(result.GetPixel(0, 0), range ? ZC24(235, 127, 127) : ZC24(254, 128, 128));
            EXPECT_EQ(result.GetColorSystem(), Z_COLOR_SYSTEM_YUV);

            FillRandom(source, width);
            FillRandom(result, width);
            ClrYUVToRGB(&result, &result, range);
            ExpectMapped(source, result, [&](ZC24 color) { return toRgb(color, range); });
        }
    });
}

template <class Gray>
void ExpectGains(int width)
{
    const struct {
        float gain, offset;
        std::int64_t steps; // of 1/32
    } cases[] = {{1.01f, 0, 32}, {0.5, 0.9f, 16},   {4, -100.9f, 128},   {-0.7f, 255, -22},
                 {64, 0, 2048},  {0.03f, 70000, 0}, {2000, -4e7f, 64000}};
    ExactImage<Gray> source(width, 2);
    GuardedRoi<Gray> result(width, 2);
    FillRandom(source, width);
    for (const auto& each : cases) {
        FillRandom(result, width);
        ImgGainOffset(width % 2 ? static_cast<ZROI<Gray>*>(&source) : &result, &result, each.gain,
                      each.offset);
        ExpectMapped(source, result, [&](Gray level) {
            return Gray(std::clamp<std::int64_t>((level * each.steps >> 5) + static_cast<int>(each.offset), 0,
                                                 Gray(-1)));
        });
    }
}

TEST(GainOffsetTest, GrayLevelsUseAFixedPointGainThatNeverWraps)
{
    ForEachWidth(ExpectGains<ZBW8>);
    ForEachWidth(ExpectGains<ZBW16>);
}

// Destinations this large are written with streaming stores from the first pixel that starts a vector.
// The levels to expect are worked out once and compared a row at a time: pixel by pixel, the checks of
// every vector form would take minutes under the thread sanitizer.
template <class Gray>
void ExpectGainsOnLargeImage(int width, int height)
{
    using Sample = typename Gray::Sample;
    ExactImage<Gray> source(width, height);
    FillRandom(source, width);
    std::vector<Sample> levels(std::size_t{std::numeric_limits<Sample>::max()} + 1);
    for (std::size_t level = 0; level < levels.size(); ++level)
        levels[level] = Sample(std::clamp<std::int64_t>((std::int64_t(level) * 48 >> 5) + 100, 0, Gray(-1)));
    const auto rowOf = [](const ZROI<Gray>& image, int y) {
        return static_cast<const Sample*>(image.GetGenericImagePtr(0, y));
    };
    std::vector<Sample> expected(std::size_t(width) * height);
    const Sample* level = levels.data();
    for (int y = 0; y < height; ++y) {
        const Sample* from = rowOf(source, y);
        Sample* to = &expected[std::size_t(y) * width];
        for (int x = 0; x < width; ++x)
            to[x] = level[from[x]];
    }

    ForEachSimdTarget([&] {
        GuardedRoi<Gray> result(width, height);
        ImgGainOffset(&source, &result, 1.5f, 100);
        for (int y = 0; y < height; ++y)
            ASSERT_EQ(
                std::memcmp(rowOf(result, y), &expected[std::size_t(y) * width], width * sizeof(Sample)), 0)
                << "row " << y;
    });
}

TEST(GainOffsetTest, LargeDestinationsGetTheSameLevels)
{
    ExpectGainsOnLargeImage<ZBW8>(4201, 2000);
    ExpectGainsOnLargeImage<ZBW16>(2101, 2000);
}

TEST(GainOffsetTest, EachComponentHasItsOwnGainAndOffset)
{
    GuardedRoi<ZC24> color(2, 1, {{100, 100, 100}, {200, 3, 200}});
    ImgGainOffset(&color, &color, {1.01f, 0.5, 2}, {-150, 0.4f, 0});
    EXPECT_THAT(PixelsOf(color), ElementsAre(ZC24(0, 50, 200), ZC24(51, 1, 255)));
}

TEST(QuantizationTest, EachSystemClampsScalesAndTruncates)
{
    const auto quantized = [](auto color) {
        ZC24 pixel;
        ClrQuantize(color, pixel);
        return pixel;
    };
    EXPECT_EQ(quantized(ZRGB(0.5, 0.25, 1)), ZC24(128, 64, 255));
    EXPECT_EQ(quantized(ZYUV(0, -0.5, 0.6f)), ZC24(0, 0, 255));
    EXPECT_EQ(quantized(ZLAB(50, -0.25, 0.6f)), ZC24(127, 127, 128));
    EXPECT_EQ(quantized(ZLCH(100, 300, 0.75)), ZC24(255, 255, 192));

    ClrSetDstQuantization(Z_COLOR_QUANTIZATION_VIDEO_RANGE);
    EXPECT_EQ(quantized(ZRGB(0, 0.5, 1)), ZC24(16, 126, 235));
    EXPECT_EQ(quantized(ZYIQ(0, -0.5, 0.5)), ZC24(16, 16, 240));
    EXPECT_EQ(quantized(ZVSH(0, 0.5, 1)), ZC24(0, 128, 255));
    ZRGB rgb;
    ZYUV yuv;
    ClrDequantize({128, 0, 0}, rgb);
    ClrDequantize({126, 0, 0}, yuv);
    EXPECT_EQ(rgb.R, 0.5);
    EXPECT_FLOAT_EQ(yuv.Y, 0.5);
    std::thread([] { EXPECT_EQ(ClrGetDstQuantization(), Z_COLOR_QUANTIZATION_FULL_RANGE); }).join();
    ClrSetDstQuantization(Z_COLOR_QUANTIZATION_FULL_RANGE);
}

TEST(QuantizationTest, DequantizingUndoesTheScaleOfEachSystemWithoutAClamp)
{
    const ZC24 pixel(200, 64, 255);
    const auto dequantized = [&pixel]<typename Color>(Color) {
        Color color;
        ClrDequantize(pixel, color);
        const ZColor plain = color;
        return std::vector{plain.X, plain.Y, plain.Z};
    };
    const auto each = [](float value) { return std::vector{value * 200, value * 64, value * 255}; };
    const std::vector<float> byteOver256 = each(0.00390625f);
    const std::vector<float> videoLuma = {184 * 0.0045454544f, 48 * 0.0045454544f, 239 * 0.0045454544f};
    const std::vector<float> lab = {78.125f, -64, 127};
    const std::vector<float> lch = {78.125f, 64, 255 * 0.00390625f};
    const std::vector<float> fullChroma = {200 * 0.00390625f, -64 * 0.00390625f, 127 * 0.00390625f};
    const std::vector<float> videoChroma = {184 * 0.0045454544f, -64.5f * 0.0044444446f,
                                            126.5f * 0.0044444446f};

    for (const std::vector<float>& got : {dequantized(ZXYZ()), dequantized(ZISH()), dequantized(ZLSH()),
                                          dequantized(ZVSH()), dequantized(ZYSH())})
        EXPECT_THAT(got, Pointwise(FloatEq(), byteOver256));
    EXPECT_THAT(dequantized(ZLAB()), Pointwise(FloatEq(), lab));
    EXPECT_THAT(dequantized(ZLUV()), Pointwise(FloatEq(), lab));
    EXPECT_THAT(dequantized(ZLCH()), Pointwise(FloatEq(), lch));
    EXPECT_THAT(dequantized(ZRGB()), Pointwise(FloatEq(), byteOver256));
    EXPECT_THAT(dequantized(ZYUV()), Pointwise(FloatEq(), fullChroma));
    EXPECT_THAT(dequantized(ZYIQ()), Pointwise(FloatEq(), fullChroma));

    // RGB reads by the source range, luma and chroma by the destination range; nothing else by either.
    ClrSetSrcQuantization(Z_COLOR_QUANTIZATION_VIDEO_RANGE);
    EXPECT_THAT(dequantized(ZRGB()), Pointwise(FloatEq(), videoLuma));
    EXPECT_THAT(dequantized(ZYUV()), Pointwise(FloatEq(), fullChroma));
    ClrSetSrcQuantization(Z_COLOR_QUANTIZATION_FULL_RANGE);
    ClrSetDstQuantization(Z_COLOR_QUANTIZATION_VIDEO_RANGE);
    EXPECT_THAT(dequantized(ZRGB()), Pointwise(FloatEq(), byteOver256));
    EXPECT_THAT(dequantized(ZYUV()), Pointwise(FloatEq(), videoChroma));
    EXPECT_THAT(dequantized(ZYIQ()), Pointwise(FloatEq(), videoChroma));
    EXPECT_THAT(dequantized(ZLCH()), Pointwise(FloatEq(), lch));
    ClrSetDstQuantization(Z_COLOR_QUANTIZATION_FULL_RANGE);
}

TEST(ColorLookupTest, AGridGivesItsCellOrBlendsItsCorners)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZColorLookup lookup(5, 0);
    const auto transformed = [&](ZC24 color) {
        lookup.Transform(color, color);
        return color;
    };
    lookup.SetTransform(
        [](ZColor in, ZColor& out) {
            out = {in.Y, in.Z, in.X};
        },
        Z_COLOR_SYSTEM_RGB, Z_COLOR_SYSTEM_XYZ);
    EXPECT_EQ(transformed({13, 100, 255}), ZC24(96, 248, 8));
    lookup.SetInterpolation(1);
    lookup.SetIndexBits(7);
    EXPECT_EQ(ZGetError(), 1011);
    EXPECT_EQ(transformed({13, 100, 255}), ZC24(100, 254, 13));

    lookup.SetIndexBits(6);
    EXPECT_EQ(transformed({13, 100, 255}), ZC24(13, 100, 255));
    EXPECT_EQ(ZGetError(), 9001);
    lookup.SetIndexBits(0);
    EXPECT_EQ(lookup.GetIndexBits(), 5u);
}

TEST(ColorLookupTest, WhiteBalanceEvensOutTheComponents)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZColorLookup lookup;
    lookup.WhiteBalance(1, 1, 0.5, 1, 1);
    const ZBW8* table = lookup.GetComponentTable(0);
    EXPECT_THAT((std::array{table[1], table[2], table[3], table[152], table[153]}),
                ElementsAre(2, 3, 5, 253, 255));
    lookup.WhiteBalance(2, 2, 1, 1, 1);
    lookup.WhiteBalance(1, 0, 1, 1, 1);
    EXPECT_EQ(ZGetError(), 1012);
    EXPECT_EQ(lookup.GetComponentTable(2)[51], 41);
}

} // namespace
} // namespace Testing
