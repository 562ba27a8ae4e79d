#include "Imavio.h"
#include "support/imavio/ImageFixture.h"

#include <gmock/gmock.h>

#include <set>
#include <thread>

namespace Testing {
namespace {

using Op = ARITH_LOGIC_OPERATIONS;

constexpr int kIgnored = -1;

/// The table of the operation codes, written out on its own: the result of `code` for operands a and b over
/// samples up to `top`, where the destination held d.
int Expected(int code, long a, long b, long d, long top)
{
    switch (code) {
    case 2: return static_cast<int>(std::min(a + b, top));
    case 3: return static_cast<int>(std::max(a - b, 0L));
    case 4: return static_cast<int>(std::min(a * b, top));
    case 5: return static_cast<int>(b == 0 ? top : a / b);
    case 6: return static_cast<int>(b == 0 ? 0 : a % b);
    case 7: return static_cast<int>((a << (b % 32)) % (top + 1));
    case 8: return static_cast<int>(a >> (b % 32));
    case 9: return static_cast<int>((a + b) / 2);
    case 10: return static_cast<int>((a + top - b) / 2);
    case 11: return static_cast<int>(a * b / (top + 1));
    case 12: return static_cast<int>(b == 0 ? top : std::min(a * (top + 1) / b, top));
    case 13: return static_cast<int>(a & b);
    case 14: return static_cast<int>(a | b);
    case 15: return static_cast<int>(a ^ b);
    case 16: return a && b ? top : 0;
    case 17: return a || b ? top : 0;
    case 18: return (a == 0) != (b == 0) ? top : 0;
    case 19: return static_cast<int>(std::min(a, b));
    case 20: return static_cast<int>(std::max(a, b));
    case 21: return static_cast<int>(a == 0 ? b : d);
    case 22: return static_cast<int>(a != 0 ? b : d);
    case 23: return a == b ? top : 0;
    case 24: return a != b ? top : 0;
    case 25: return a >= b ? top : 0;
    case 26: return a <= b ? top : 0;
    case 27: return a > b ? top : 0;
    case 28: return a < b ? top : 0;
    case 33: return static_cast<int>(std::abs(a - b));
    default: return kIgnored;
    }
}

/// The outcome of each code 0 to 35 in a shape: which it refuses at once, and which it lets through to an
/// engine that does not compute them.
struct Refusals {
    std::set<int> invalid;  // 1003
    std::set<int> internal; // 32767

    Z_ERRORS Of(int code) const
    {
        return invalid.contains(code)    ? Z_ERROR_INVALID_OPERATION
               : internal.contains(code) ? Z_ERROR_INTERNAL
                                         : Z_OK;
    }
};

const Refusals kImageConstant{{16, 17, 18}, {0, 1, 29, 30, 31, 32, 34, 35}};
const Refusals kConstantImage{{7, 8, 16, 17, 18, 21, 22}, {0, 1, 29, 30, 31, 32, 34, 35}};
const Refusals kGrayImages{{7, 8, 34}, {0, 1, 29, 30, 31, 32, 35}};
const Refusals kColorImages{{7, 8}, {0, 1, 29, 30, 31, 32, 35}};
const Refusals kDeepImages{{7, 8}, {0, 1, 29, 30, 31, 32, 34, 35}};

/// A destination whose old pixels tell apart the codes that keep them.
constexpr int kOld = 77;

TEST(ArithLogicTest, GrayImagesFollowTheTableForEveryPairOfLevels)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZImage<ZBW8> a(256, 256), b(256, 256), destination(256, 256);
    Generate(a, [](int x, int) { return x; });
    Generate(b, [](int, int y) { return y; });
    ForEachSimdTarget([&] {
        for (int code = 0; code <= 35; ++code) {
            SCOPED_TRACE(code);
            Generate(destination, [](int, int) { return kOld; });
            ImgOper(static_cast<Op>(code), &a, &b, &destination);
            ASSERT_EQ(ZGetError(), kGrayImages.Of(code));
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) {
                    const int expected = ZGetError() == Z_OK ? Expected(code, x, y, kOld, 255) : kOld;
                    ASSERT_EQ(destination.GetPixel(x, y), expected) << x << ", " << y;
                }
            }
        }
    });
}

TEST(ArithLogicTest, GrayImageAndConstantFollowTheTableInBothOrders)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZImage<ZBW8> image(256, 1), destination(256, 1);
    Generate(image, [](int x, int) { return x; });
    for (int code = 0; code <= 35; ++code) {
        SCOPED_TRACE(code);
        for (int constant = 0; constant < 256; ++constant) {
            for (const bool constantFirst : {false, true}) {
                Generate(destination, [](int, int) { return kOld; });
                if (constantFirst)
                    ImgOper(static_cast<Op>(code), ZBW8(constant), &image, &destination);
                else
                    ImgOper(static_cast<Op>(code), &image, ZBW8(constant), &destination);
                const Refusals& refusals = constantFirst ? kConstantImage : kImageConstant;
                ASSERT_EQ(ZGetError(), refusals.Of(code)) << constant;
                for (int x = 0; x < 256; ++x) {
                    const int expected = ZGetError() != Z_OK ? kOld
                                         : constantFirst     ? Expected(code, constant, x, kOld, 255)
                                                             : Expected(code, x, constant, kOld, 255);
                    ASSERT_EQ(destination.GetPixel(x, 0), expected) << x << " with " << constant;
                }
            }
        }
    }
}

TEST(ArithLogicTest, ColourAndMixedShapesWorkComponentByComponent)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    constexpr int kWidth = 37;
    ZImage<ZC24> colorA(kWidth, 3), colorB(kWidth, 3), destination(kWidth, 3);
    ZImage<ZBW8> gray(kWidth, 3);
    FillRandom(colorA, 1);
    FillRandom(colorB, 2);
    FillRandom(gray, 3);
    // Zeros, for the codes that test them.
    colorA.SetPixel({0, 9, 0}, 0, 0);
    colorB.SetPixel({0, 0, 0}, 1, 0);
    gray.SetPixel(0, 2, 0);
    const ZC24 old{kOld, kOld + 1, kOld + 2};
    const ZC24 constant{7, 0, 200};
    const auto component = [](const ZC24& pixel, int k) {
        return k == 0 ? pixel.m_un8C0 : k == 1 ? pixel.m_un8C1 : pixel.m_un8C2;
    };
    enum Shape { kColorColor, kGrayColor, kColorGray, kColorConstant, kConstantColor };
    const std::pair<Shape, const Refusals*> shapes[] = {{kColorColor, &kColorImages},
                                                        {kGrayColor, &kColorImages},
                                                        {kColorGray, &kColorImages},
                                                        {kColorConstant, &kImageConstant},
                                                        {kConstantColor, &kConstantImage}};
    for (const auto& [shape, refusals] : shapes) {
        for (int code = 0; code <= 35; ++code) {
            if (code == ARITH_LOGIC_OVERLAY)
                continue;
            SCOPED_TRACE(testing::Message() << "shape " << shape << ", code " << code);
            Generate(destination, [&](int, int) { return old; });
            const auto op = static_cast<Op>(code);
            switch (shape) {
            case kColorColor: ImgOper(op, &colorA, &colorB, &destination); break;
            case kGrayColor: ImgOper(op, &gray, &colorB, &destination); break;
            case kColorGray: ImgOper(op, &colorA, &gray, &destination); break;
            case kColorConstant: ImgOper(op, &colorA, constant, &destination); break;
            case kConstantColor: ImgOper(op, constant, &colorB, &destination); break;
            }
            ASSERT_EQ(ZGetError(), refusals->Of(code));
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    for (int k = 0; k < 3; ++k) {
                        const int g = gray.GetPixel(x, y);
                        const int a = shape == kGrayColor       ? g
                                      : shape == kConstantColor ? component(constant, k)
                                                                : component(colorA.GetPixel(x, y), k);
                        const int b = shape == kColorGray       ? g
                                      : shape == kColorConstant ? component(constant, k)
                                                                : component(colorB.GetPixel(x, y), k);
                        const int d = component(old, k);
                        // With one gray operand, the logical codes give the complements of the table.
                        const bool mixed = shape == kGrayColor || shape == kColorGray;
                        const bool logical = code >= 16 && code <= 18;
                        const int table = Expected(code, a, b, d, 255);
                        const int expected = ZGetError() != Z_OK ? d : mixed && logical ? 255 - table : table;
                        ASSERT_EQ(component(destination.GetPixel(x, y), k), expected) << x << ", " << y;
                    }
                }
            }
        }
    }
}

TEST(ArithLogicTest, DeepImagesFollowTheTableInEveryShape)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    const std::vector<int> levels = {0, 1, 2, 3, 255, 256, 257, 32767, 32768, 40000, 65534, 65535};
    const int n = static_cast<int>(levels.size());
    ZImage<ZBW16> a(n, n), b(n, n), destination(n, n);
    Generate(a, [&](int x, int) { return levels[x]; });
    Generate(b, [&](int, int y) { return levels[y]; });
    const auto expectEach = [&](int code, auto valueOf) {
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const auto [pa, pb] = valueOf(x, y);
                const int expected = ZGetError() == Z_OK ? Expected(code, pa, pb, kOld, 65535) : kOld;
                ASSERT_EQ(destination.GetPixel(x, y), expected) << pa << " and " << pb;
            }
        }
    };
    for (int code = 0; code <= 35; ++code) {
        SCOPED_TRACE(code);
        const auto op = static_cast<Op>(code);
        Generate(destination, [](int, int) { return kOld; });
        ImgOper(op, &a, &b, &destination);
        ASSERT_EQ(ZGetError(), kDeepImages.Of(code));
        expectEach(code, [&](int x, int y) { return std::pair{levels[x], levels[y]}; });
        for (const int constant : levels) {
            Generate(destination, [](int, int) { return kOld; });
            ImgOper(op, &a, ZBW16(constant), &destination);
            ASSERT_EQ(ZGetError(), kImageConstant.Of(code));
            expectEach(code, [&](int x, int) { return std::pair{levels[x], constant}; });
            Generate(destination, [](int, int) { return kOld; });
            ImgOper(op, ZBW16(constant), &b, &destination);
            ASSERT_EQ(ZGetError(), kConstantImage.Of(code));
            expectEach(code, [&](int, int y) { return std::pair{constant, levels[y]}; });
        }
    }

    // Codes beyond the table, negative ones read unsigned, reach the engine; only the unary shape refuses
    // them.
    for (const int code : {-1, 64, 1000}) {
        SCOPED_TRACE(code);
        const auto op = static_cast<Op>(code);
        ImgOper(op, &a, &b, &destination);
        EXPECT_EQ(ZGetError(), Z_ERROR_INTERNAL);
        ImgOper(op, &a, ZBW16(1), &destination);
        EXPECT_EQ(ZGetError(), Z_ERROR_INTERNAL);
        ImgOper(op, ZBW16(1), &b, &destination);
        EXPECT_EQ(ZGetError(), Z_ERROR_INTERNAL);
        ImgOper(op, &a, &destination);
        EXPECT_EQ(ZGetError(), Z_ERROR_INVALID_OPERATION);
    }

    ZImage<ZBW16> one(1, 1), other(1, 1);
    one.SetPixel(1, 0, 0);
    ImgOper(ARITH_LOGIC_SCALED_DIVIDE, &one, ZBW16(2), &other);
    EXPECT_EQ(other.GetPixel(0, 0), 32768);
    one.SetPixel(65535, 0, 0);
    ImgOper(ARITH_LOGIC_SCALED_MULTIPLY, ZBW16(65535), &one, &other);
    EXPECT_EQ(other.GetPixel(0, 0), 65534);
}

TEST(ArithLogicTest, OneOperandShapesCopyInvertAndOverlay)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZImage<ZBW8> gray(3, 1), grayOut(3, 1);
    SetPixels(gray, {0, 1, 200});
    ZImage<ZC24> color(3, 1), colorOut(3, 1);
    SetPixels(color, {{0, 0, 0}, {1, 0, 0}, {10, 20, 30}});
    ZImage<ZBW16> deep(2, 1), deepOut(2, 1);
    SetPixels(deep, {0, 32768});

    ImgOper(ARITH_LOGIC_INVERT, &gray, &grayOut);
    EXPECT_THAT(PixelsOf(grayOut), testing::ElementsAre(255, 254, 55));
    ImgCopy(&gray, &grayOut);
    EXPECT_THAT(PixelsOf(grayOut), testing::ElementsAre(0, 1, 200));
    ImgOper(ARITH_LOGIC_INVERT, &deep, &deepOut);
    EXPECT_THAT(PixelsOf(deepOut), testing::ElementsAre(65535, 32767));
    ImgOper(ARITH_LOGIC_ADD, &deep, &deepOut);
    EXPECT_EQ(ZGetError(), Z_ERROR_INVALID_OPERATION);

    SetPixels(colorOut, {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}});
    ImgOper(ARITH_LOGIC_OVERLAY, &color, &colorOut);
    EXPECT_THAT(PixelsOf(colorOut), testing::ElementsAre(ZC24{5, 5, 5}, ZC24{1, 0, 0}, ZC24{10, 20, 30}));
    ImgOper(ARITH_LOGIC_INVERT, &color, &colorOut);
    EXPECT_EQ(colorOut.GetPixel(2, 0), (ZC24{245, 235, 225}));

    ImgOper(ARITH_LOGIC_COPY, &gray, &colorOut);
    EXPECT_EQ(colorOut.GetPixel(2, 0), (ZC24{200, 200, 200}));
    ImgOper(ARITH_LOGIC_INVERT, &gray, &colorOut);
    EXPECT_EQ(colorOut.GetPixel(2, 0), (ZC24{55, 55, 55}));
    SetPixels(colorOut, {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}});
    ImgOper(ARITH_LOGIC_OVERLAY, &gray, &colorOut);
    EXPECT_THAT(PixelsOf(colorOut), testing::ElementsAre(ZC24{5, 5, 5}, ZC24{255, 0, 0}, ZC24{255, 0, 0}));

    ImgOper(ARITH_LOGIC_COPY, ZBW8(9), &grayOut);
    EXPECT_THAT(PixelsOf(grayOut), testing::Each(ZBW8(9)));
    ImgCopy(ZBW8(4), &grayOut);
    EXPECT_THAT(PixelsOf(grayOut), testing::Each(ZBW8(4)));
    ImgOper(ARITH_LOGIC_COPY, ZC24{1, 2, 3}, &colorOut);
    EXPECT_THAT(PixelsOf(colorOut), testing::Each(ZC24{1, 2, 3}));
    ImgOper(ARITH_LOGIC_COPY, ZBW16(60000), &deepOut);
    EXPECT_THAT(PixelsOf(deepOut), testing::Each(ZBW16(60000)));
    for (int code = 1; code <= 35; ++code) {
        ImgOper(static_cast<Op>(code), ZBW16(1), &deepOut);
        EXPECT_EQ(ZGetError(), Z_ERROR_INVALID_OPERATION);
        ImgOper(static_cast<Op>(code), ZBW8(1), &grayOut);
        EXPECT_EQ(ZGetError(), Z_ERROR_INVALID_OPERATION);
    }
    EXPECT_THAT(PixelsOf(deepOut), testing::Each(ZBW16(60000)));
}

TEST(ArithLogicTest, OverlaysPaintTheColourOfTheCallingThread)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZImage<ZBW8> gray(3, 1), mask(3, 1);
    SetPixels(gray, {10, 20, 30});
    SetPixels(mask, {0, 1, 0});
    ZImage<ZC24> color(3, 1), other(3, 1), destination(3, 1);
    SetPixels(color, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    SetPixels(other, {{0, 0, 0}, {0, 0, 1}, {9, 9, 9}});

    std::thread([] { ImgSetOverlayColor({0, 255, 0}); }).join();
    EXPECT_EQ(ImgGetOverlayColor(), (ZC24{255, 0, 0}));
    ImgSetOverlayColor({0, 0, 255});

    ImgOper(ARITH_LOGIC_OVERLAY, &gray, &mask, &destination);
    EXPECT_THAT(PixelsOf(destination),
                testing::ElementsAre(ZC24{10, 10, 10}, ZC24{0, 0, 255}, ZC24{30, 30, 30}));
    ImgOper(ARITH_LOGIC_OVERLAY, &color, &mask, &destination);
    EXPECT_THAT(PixelsOf(destination), testing::ElementsAre(ZC24{1, 2, 3}, ZC24{0, 0, 255}, ZC24{7, 8, 9}));
    ImgOper(ARITH_LOGIC_OVERLAY, &gray, &other, &destination);
    EXPECT_THAT(PixelsOf(destination), testing::ElementsAre(ZC24{10, 10, 10}, ZC24{0, 0, 1}, ZC24{9, 9, 9}));
    ImgOper(ARITH_LOGIC_OVERLAY, &color, &other, &destination);
    EXPECT_THAT(PixelsOf(destination), testing::ElementsAre(ZC24{1, 2, 3}, ZC24{0, 0, 1}, ZC24{9, 9, 9}));
    ImgOper(ARITH_LOGIC_ADD, &gray, &mask, &destination);
    EXPECT_EQ(ZGetError(), Z_ERROR_INVALID_OPERATION);
    ImgSetOverlayColor({255, 0, 0});
}

TEST(ArithLogicTest, OlderFormsHaveTheirOwnRules)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZImage<ZBW8> a(4, 1), b(4, 1), destination(4, 1);
    SetPixels(a, {10, 20, 200, 0});
    SetPixels(b, {3, 0, 200, 5});
    EXPECT_EQ(ImgOper123(ARITH_LOGIC_MODULO, &a, &b, &destination), Z_ERROR_NULL_PIXEL);
    EXPECT_THAT(PixelsOf(destination), testing::ElementsAre(1, 255, 0, 0));
    EXPECT_EQ(ImgOper123(ARITH_LOGIC_ADD, &a, &b, &destination), Z_OK);
    EXPECT_THAT(PixelsOf(destination), testing::ElementsAre(13, 20, 255, 5));
    EXPECT_EQ(ImgOper123(ARITH_LOGIC_GREATER, &a, &b, &destination), Z_ERROR_INVALID_OPERATION);
    ZImage<ZBW8> narrow(3, 1);
    EXPECT_EQ(ImgOper123(ARITH_LOGIC_GREATER, &a, &narrow, &destination), Z_ERROR_NOT_SAME_SIZE);

    struct Case {
        int code;
        int constant;
        std::vector<int> expected; // for 0, 1, 10, 200
    };
    const Case cases[] = {
        {0, 9, {0, 1, 10, 200}},    {1, 9, {255, 254, 245, 55}}, {4, 200, {0, 200, 255, 255}},
        {7, 9, {0, 255, 255, 255}}, {7, 2, {0, 4, 40, 255}},     {8, 9, {0, 0, 0, 0}},
        {8, 2, {0, 0, 2, 50}},      {9, 3, {1, 2, 6, 101}},      {22, 5, {0, 5, 5, 5}},
        {35, 7, {7, 7, 7, 7}},      {6, 3, {0, 1, 1, 2}},
    };
    ZImage<ZBW8> levels(4, 1), out(4, 1);
    SetPixels(levels, {0, 1, 10, 200});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.code);
        EXPECT_EQ(ImgOper1c2_Lut(static_cast<short>(test.code), &levels,
                                 static_cast<unsigned char>(test.constant), &out),
                  0);
        EXPECT_EQ(PixelsOf(out), std::vector<ZBW8>(test.expected.begin(), test.expected.end()));
    }
    SetPixels(out, {1, 2, 3, 4});
    EXPECT_EQ(ImgOper1c2_Lut(ARITH_LOGIC_DIVIDE, &levels, 0, &out), Z_ERROR_NULL_CONSTANT);
    EXPECT_EQ(ImgOper1c2_Lut(ARITH_LOGIC_GREATER, &levels, 1, &out), Z_ERROR_INVALID_OPERATION);
    // The table's vector, which clears the code as it goes, does not hide the failure.
    EXPECT_EQ(ZGetError(), Z_ERROR_INVALID_OPERATION);
    EXPECT_THAT(PixelsOf(out), testing::ElementsAre(1, 2, 3, 4));
}

TEST(ArithLogicTest, OperandsAreCheckedBeforeAnyPixelAndFailuresAreTraced)
{
    ZSetTraceMode(Z_TRACE_MODE_PRINT);
    ExactImage<ZBW8> gray(4, 2), otherGray(4, 3);
    ExactImage<ZC24> color(4, 2), otherColor(4, 3);
    ExactImage<ZBW16> deep(4, 2), otherDeep(4, 3);
    ZROI<ZBW8> voidGray;
    ZROI<ZC24> voidColor;
    ZROI<ZBW16> voidDeep;
    for (ZROIBase* roi : std::initializer_list<ZROIBase*>{&voidGray, &voidColor, &voidDeep})
        roi->SetSize(4, 2);
    struct Operands {
        ZROI<ZBW8>* gray;
        ZROI<ZC24>* color;
        ZROI<ZBW16>* deep;
    };
    using O = const Operands&;
    const auto add = ARITH_LOGIC_ADD;
    const std::pair<std::string, std::function<void(O, O)>> entries[] = {
        {"ImgOper ( BW8 Image to Image)", [](O a, O b) { ImgOper(ARITH_LOGIC_INVERT, a.gray, b.gray); }},
        {"ImgCopy ( BW8 Image to Image)", [](O a, O b) { ImgCopy(a.gray, b.gray); }},
        {"ImgOper ( C24 Image to Image)", [](O a, O b) { ImgOper(ARITH_LOGIC_INVERT, a.color, b.color); }},
        {"ImgOper (BW16 Image to Image)", [](O a, O b) { ImgOper(ARITH_LOGIC_INVERT, a.deep, b.deep); }},
        {"ImgOper ( BW8 Image to C24 Image)", [](O a, O b) { ImgOper(ARITH_LOGIC_COPY, a.gray, b.color); }},
        {"ImgOper ( BW8 Image, BW8 Image to C24 Image)",
         [](O a, O b) { ImgOper(ARITH_LOGIC_OVERLAY, a.gray, b.gray, b.color); }},
        {"ImgOper ( BW8 Image, Const to Image)", [&](O a, O b) { ImgOper(add, a.gray, ZBW8(1), b.gray); }},
        {"ImgOper ( BW8 Const, Image to Image)", [&](O a, O b) { ImgOper(add, ZBW8(1), a.gray, b.gray); }},
        {"ImgOper ( C24 Image, Const to Image)", [&](O a, O b) { ImgOper(add, a.color, ZC24{}, b.color); }},
        {"ImgOper ( C24 Const, Image to Image)", [&](O a, O b) { ImgOper(add, ZC24{}, a.color, b.color); }},
        {"ImgOper ( BW16 Image, Const to Image)", [&](O a, O b) { ImgOper(add, a.deep, ZBW16(1), b.deep); }},
        {"ImgOper ( BW16 Const, Image to Image)", [&](O a, O b) { ImgOper(add, ZBW16(1), a.deep, b.deep); }},
        {"ImgOper ( BW8 Image, Image to Image)", [&](O a, O b) { ImgOper(add, a.gray, b.gray, b.gray); }},
        {"ImgOper ( C24 Image, Image to Image)", [&](O a, O b) { ImgOper(add, b.color, a.color, b.color); }},
        {"ImgOper ( BW16 Image, Image to Image)", [&](O a, O b) { ImgOper(add, a.deep, b.deep, b.deep); }},
        {"ImgOper ( BW8 Image, C24 Image to C24 Image)",
         [&](O a, O b) { ImgOper(add, a.gray, b.color, b.color); }},
        {"ImgOper ( C24 Image, BW8 Image to C24 Image)",
         [&](O a, O b) { ImgOper(add, a.color, b.gray, b.color); }},
        {"ImgOper123", [&](O a, O b) { ImgOper123(add, a.gray, b.gray, b.gray); }},
        {"ImgOper1c2_Lut", [](O a, O b) { ImgOper1c2_Lut(ARITH_LOGIC_ADD, a.gray, 1, b.gray); }},
    };
    const Operands good{&gray, &color, &deep};
    const std::pair<Operands, Z_ERRORS> faults[] = {
        {{&voidGray, &voidColor, &voidDeep}, Z_ERROR_NO_IMAGE_MEMORY},
        {{&otherGray, &otherColor, &otherDeep}, Z_ERROR_NOT_SAME_SIZE}};
    for (const auto& [trace, call] : entries) {
        for (const auto& [bad, code] : faults) {
            for (const bool isFirst : {true, false}) {
                SCOPED_TRACE(trace);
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

TEST(ArithLogicTest, RowsOfEveryWidthStayInsideTheRoi)
{
    ForEachSimdTarget([] {
        for (int width = 1; width <= 70; ++width) {
            SCOPED_TRACE(width);
            GuardedRoi<ZBW8> a(width, 2), b(width, 2), destination(width, 2);
            GuardedRoi<ZBW16> deepA(width, 2), deepB(width, 2), deepOut(width, 2);
            FillRandom(a, 4);
            FillRandom(b, 5);
            FillRandom(deepA, 6);
            FillRandom(deepB, 7);
            for (const int code : {2, 3, 13, 14, 15, 19, 20, 33}) {
                ImgOper(static_cast<Op>(code), &a, &b, &destination);
                ImgOper(static_cast<Op>(code), &deepA, &deepB, &deepOut);
                for (int y = 0; y < 2; ++y) {
                    for (int x = 0; x < width; ++x) {
                        ASSERT_EQ(destination.GetPixel(x, y),
                                  Expected(code, a.GetPixel(x, y), b.GetPixel(x, y), 0, 255));
                        ASSERT_EQ(deepOut.GetPixel(x, y),
                                  Expected(code, deepA.GetPixel(x, y), deepB.GetPixel(x, y), 0, 65535));
                    }
                }
            }
        }
    });
}

TEST(ArithLogicTest, BilevelEntriesThrowAndLeaveTheErrorCode)
{
    ZImage<ZBW1> bits(8, 1);
    ZSetError(Z_ERROR_NOT_SAME_SIZE);
    const std::function<void()> calls[] = {
        [&] { ImgCopy(ZBW1(1), &bits); },
        [&] { ImgCopyAligned(ZBW1(1), &bits); },
        [&] { ImgCopy(&bits, &bits); },
        [&] { ImgCopyAligned(&bits, &bits); },
        [&] { ImgOper(ARITH_LOGIC_COPY, ZBW1(1), &bits); },
        [&] { ImgOperAligned(ARITH_LOGIC_COPY, ZBW1(1), &bits); },
        [&] { ImgOper(ARITH_LOGIC_COPY, static_cast<const ZROI<ZBW1>*>(&bits), &bits); },
        [&] { ImgOperAligned(ARITH_LOGIC_COPY, &bits, &bits); },
        [&] { ImgOperAligned(ARITH_LOGIC_ADD, &bits, &bits, &bits); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const Zendrel::Imavio::Exception& failure) {
            EXPECT_EQ(failure.GetCode(), Z_ERROR_NOT_AVAILABLE);
        }
        EXPECT_EQ(ZGetError(), Z_ERROR_NOT_SAME_SIZE);
    }
}

} // namespace
} // namespace Testing
