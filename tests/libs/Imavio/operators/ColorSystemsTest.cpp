#include "Imavio.h"
#include "support/imavio/ImageFixture.h"

#include <gmock/gmock.h>

#include <thread>

namespace Testing {
namespace {

constexpr float kClose = 2e-3f;

MATCHER_P3(IsColor, x, y, z, "")
{
    const ZColor color = arg;
    return std::abs(color.X - x) < kClose && std::abs(color.Y - y) < kClose && std::abs(color.Z - z) < kClose;
}

TEST(ColorSystemsTest, HexconesHaveTheirHuesInTurns)
{
    ZLSH lsh;
    ClrRGBToLSH({1, 0, 0}, lsh);
    EXPECT_THAT(ZColor(lsh), IsColor(0.5f, 1, 0));
    ClrRGBToLSH({0, 0, 1}, lsh);
    EXPECT_FLOAT_EQ(lsh.H, 0.6666667f);
    ClrRGBToLSH({0.5f, 0.5f, 0.5f}, lsh);
    EXPECT_THAT(ZColor(lsh), IsColor(0.5f, 0, 0));

    ZRGB once, again;
    ClrVSHToRGB({0.8f, 0.5f, 1.0f}, once);
    ClrVSHToRGB({0.8f, 0.5f, 0.0f}, again);
    EXPECT_THAT(ZColor(once), IsColor(again.R, again.G, again.B));
    EXPECT_THAT(ZColor(once), IsColor(0.8f, 0.4f, 0.4f));

    ZXYZ reduced;
    ClrRGBToReducedXYZ({0, 0, 0}, reduced);
    EXPECT_THAT(ZColor(reduced), IsColor(0, 0, 0));
}

TEST(ColorSystemsTest, WhiteOfTheFirstStandardIsTheWhitePoint)
{
    ZXYZ xyz;
    ClrRGBToXYZ({1, 1, 1}, xyz);
    EXPECT_THAT(ZColor(xyz), IsColor(0.982f, 1.0f, 1.183f));
    ZLAB lab;
    ClrRGBToLAB({1, 1, 1}, lab);
    EXPECT_NEAR(lab.L, 100, 0.01);
    EXPECT_NEAR(lab.A, 0, 0.05);
    EXPECT_NEAR(lab.B, 0, 0.05);

    ClrSetRGBStandard(Z_RGB_STANDARD_PAL_SECAM);
    ClrRGBToXYZ({1, 0, 0}, xyz);
    EXPECT_THAT(ZColor(xyz), IsColor(0.4303f, 0.2219f, 0.0202f));
    std::thread([] { EXPECT_EQ(ClrGetRGBStandard(), Z_RGB_STANDARD_NTSC); }).join();
    ClrSetRGBStandard(Z_RGB_STANDARD_NTSC);
}

/// Each system goes there and back.
TEST(ColorSystemsTest, EverySystemConvertsBackToTheSameColour)
{
    using Rgb = ZRGB;
    using Check = std::function<ZColor(Rgb)>;
#define Z_ROUND_TRIP(System)              \
    [](Rgb rgb) -> ZColor {               \
        Z##System middle;                 \
        ClrRGBTo##System(rgb, middle);    \
        Rgb back;                         \
        Clr##System##ToRGB(middle, back); \
        return back;                      \
    }
    const std::pair<const char*, Check> systems[] = {
        {"XYZ", Z_ROUND_TRIP(XYZ)}, {"YUV", Z_ROUND_TRIP(YUV)}, {"YIQ", Z_ROUND_TRIP(YIQ)},
        {"LAB", Z_ROUND_TRIP(LAB)}, {"LCH", Z_ROUND_TRIP(LCH)}, {"LUV", Z_ROUND_TRIP(LUV)},
        {"LSH", Z_ROUND_TRIP(LSH)}, {"VSH", Z_ROUND_TRIP(VSH)}, {"ISH", Z_ROUND_TRIP(ISH)},
        {"YSH", Z_ROUND_TRIP(YSH)},
    };
#undef Z_ROUND_TRIP
    const Rgb colors[] = {{0.2f, 0.4f, 0.6f}, {0.9f, 0.1f, 0.3f}, {0.5f, 0.7f, 0.2f}, {0.3f, 0.3f, 0.3f}};
    for (const auto& [name, roundTrip] : systems) {
        for (const Rgb& color : colors) {
            SCOPED_TRACE(testing::Message() << name << ' ' << color.R << ' ' << color.G << ' ' << color.B);
            // The rounded inverse matrices of XYZ, and the three decimals of YIQ, cost a few thousandths.
            const ZColor back = roundTrip(color);
            EXPECT_NEAR(back.X, color.R, 0.01);
            EXPECT_NEAR(back.Y, color.G, 0.01);
            EXPECT_NEAR(back.Z, color.B, 0.01);
        }
    }
}

TEST(ColorSystemsTest, PixelFormsQuantizeBySystem)
{
    ZC24 out;
    ClrRGBToYUV(ZC24{255, 255, 255}, out);
    EXPECT_EQ(out, ZC24(255, 128, 128));
    ClrRGBToLAB(ZC24{0, 0, 0}, out);
    EXPECT_EQ(out, ZC24(0, 128, 128));
    ClrRGBToVSH(ZC24{128, 0, 0}, out);
    EXPECT_EQ(out, ZC24(128, 255, 0));
}

TEST(ColorLookupTest, CalibrationMapsTheReferencesOntoTheirTargets)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZColorLookup lookup(4, 0);
    const auto entry = [&](ZC24 color) {
        ZC24 out{};
        lookup.Transform(color, out);
        return out;
    };
    lookup.Calibrate({192, 32, 16}, 0.4f, 0.2f, 0.02f, {48, 176, 32}, 0.35f, 0.6f, 0.1f, {16, 32, 192}, 0.18f,
                     0.07f, 0.9f);
    ASSERT_EQ(ZGetError(), Z_OK);
    EXPECT_EQ(entry({192, 32, 16}), ZC24(166, 1, 4));
    EXPECT_EQ(entry({48, 176, 32}), ZC24(81, 218, 10));
    EXPECT_EQ(entry({16, 32, 192}), ZC24(11, 0, 207));

    lookup.Calibrate({192, 32, 16}, 0.4f, 0.2f, 0.02f, {48, 176, 32}, 0.35f, 0.6f, 0.1f, {16, 32, 192}, 0.18f,
                     0.07f, 0.9f, {128, 128, 128}, 0.3f, 0.32f, 0.35f);
    ASSERT_EQ(ZGetError(), Z_OK);
    EXPECT_EQ(entry({192, 32, 16}), ZC24(166, 1, 4));
    EXPECT_EQ(entry({48, 176, 32}), ZC24(81, 218, 10));
    EXPECT_EQ(entry({16, 32, 192}), ZC24(11, 0, 207));
    EXPECT_EQ(entry({128, 128, 128}), ZC24(77, 85, 75));

    // References that do not determine the map leave the lookup unusable.
    lookup.Calibrate({192, 32, 16}, 0.4f, 0.2f, 0.02f, {192, 32, 16}, 0.35f, 0.6f, 0.1f, {16, 32, 192}, 0.18f,
                     0.07f, 0.9f);
    EXPECT_EQ(ZGetError(), Z_ERROR_NO_SOLUTION);
    ZC24 untouched{1, 2, 3};
    lookup.Transform({192, 32, 16}, untouched);
    EXPECT_EQ(ZGetError(), Z_ERROR_COLOR_LOOKUP_NOT_INITIALIZED);
    EXPECT_EQ(untouched, ZC24(1, 2, 3));

    lookup.Calibrate({0, 128, 128}, 0.3f, 0.3f, 0.3f);
    EXPECT_EQ(ZGetError(), Z_ERROR_DIVISION_BY_ZERO);
    lookup.Calibrate({128, 128, 128}, 0.982f / 4, 0.25f, 1.183f / 4);
    EXPECT_EQ(ZGetError(), Z_OK);
    // The target is about half the measured grey, in the rounded inverse matrix.
    const ZC24 halved = entry({128, 128, 128});
    EXPECT_NEAR(halved.m_un8C0, 64, 1);
    EXPECT_NEAR(halved.m_un8C1, 64, 1);
    EXPECT_NEAR(halved.m_un8C2, 64, 1);
}

TEST(ColorLookupTest, ConversionsFillTheGridAndRefuseSystemsWithoutAType)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZColorLookup lookup(5, 0);
    lookup.ConvertFromRGB(Z_COLOR_SYSTEM_RGB);
    ZC24 out;
    lookup.Transform({255, 17, 8}, out);
    EXPECT_EQ(out, ZC24(248, 16, 8));
    EXPECT_EQ(lookup.GetColorSystemOut(), Z_COLOR_SYSTEM_RGB);

    lookup.SetIndexBits(6);
    lookup.SetInterpolation(1);
    lookup.ConvertFromRGB(Z_COLOR_SYSTEM_YUV);
    EXPECT_EQ(lookup.GetColorSystemIn(), Z_COLOR_SYSTEM_RGB);
    EXPECT_EQ(lookup.GetColorSystemOut(), Z_COLOR_SYSTEM_YUV);
    ZC24 direct;
    for (const ZC24 color : {ZC24{200, 100, 50}, ZC24{0, 0, 0}, ZC24{13, 250, 77}}) {
        lookup.Transform(color, out);
        ClrRGBToYUV(color, direct);
        for (int k = 0; k < 3; ++k) {
            const int expected = k == 0 ? direct.m_un8C0 : k == 1 ? direct.m_un8C1 : direct.m_un8C2;
            const int got = k == 0 ? out.m_un8C0 : k == 1 ? out.m_un8C1 : out.m_un8C2;
            EXPECT_NEAR(got, expected, 2);
        }
    }
    ZColorLookup back(6, 1);
    back.ConvertToRGB(Z_COLOR_SYSTEM_YUV);
    EXPECT_EQ(back.GetColorSystemIn(), Z_COLOR_SYSTEM_YUV);
    ClrRGBToYUV(ZC24{200, 100, 50}, direct);
    back.Transform(direct, out);
    EXPECT_NEAR(out.m_un8C0, 200, 3);
    EXPECT_NEAR(out.m_un8C1, 100, 3);
    EXPECT_NEAR(out.m_un8C2, 50, 3);

    lookup.ConvertFromRGB(Z_COLOR_SYSTEM_GRADIENT);
    EXPECT_EQ(ZGetError(), Z_ERROR_UNSUPPORTED_COLOR_TRANSFORM);
    EXPECT_EQ(lookup.GetColorSystemOut(), Z_COLOR_SYSTEM_YUV);
    back.ConvertToRGB(Z_COLOR_SYSTEM_GRAY_LEVEL);
    EXPECT_EQ(ZGetError(), Z_ERROR_UNSUPPORTED_COLOR_TRANSFORM);

    ZColorLookup gain(4, 0);
    gain.AdjustGainOffset(Z_COLOR_SYSTEM_RGB, 0.5f, 0, 1, 0.25f, 1, 0);
    gain.Transform({128, 0, 64}, out);
    EXPECT_EQ(out, ZC24(64, 64, 64));
    gain.AdjustGainOffset(Z_COLOR_SYSTEM_YUV, 1, 0, 0, 0, 0, 0);
    gain.Transform({128, 128, 128}, out);
    EXPECT_NEAR(out.m_un8C0, 128, 2);
    EXPECT_NEAR(out.m_un8C1, 128, 2);
    EXPECT_NEAR(out.m_un8C2, 128, 2);
    gain.Transform({255, 0, 0}, out);
    EXPECT_NEAR(out.m_un8C0, out.m_un8C2, 2) << "no colour is left";
}

} // namespace
} // namespace Testing
