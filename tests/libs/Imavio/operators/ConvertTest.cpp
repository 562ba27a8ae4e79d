#include "operators/Convert.h"

#include "support/imavio/ImageFixture.h"
#include "support/imavio/Streams.h"

#include <gmock/gmock.h>

using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Two of the widest vectors and a remainder.
constexpr int kWidth = 77;
constexpr int kHeight = 3;

/// Holds every form of a conversion to `rule(source pixel, former destination pixel)`.
template <class Source, class Destination>
void ExpectRule(const std::function<void(ZROI<Source>*, ZROI<Destination>*)>& convert,
                const std::function<Destination(Source, Destination)>& rule)
{
    ForEachSimdTarget([&] {
        ExactImage<Source> source(kWidth, kHeight);
        GuardedRoi<Destination> destination(kWidth, kHeight);
        FillRandom(source, 1);
        FillRandom(destination, 2);
        std::vector<Destination> expected = PixelsOf(destination);
        std::ranges::transform(PixelsOf(source), expected, expected.begin(), rule);

        ZSetError(Z_ERROR_INTERNAL);
        convert(&source, &destination);
        EXPECT_EQ(ZGetError(), Z_OK);
        EXPECT_TRUE(PixelsOf(destination) == expected)
            << "from type " << source.GetType() << " to " << destination.GetType();
    });
}

template <class Source, class Destination>
void ExpectShifts()
{
    for (const unsigned int shift : {0u, 4u, 8u, 15u, 16u, 24u, 31u, 33u}) {
        SCOPED_TRACE(shift);
        ExpectRule<Source, Destination>([&](auto* from, auto* to) { ImgConvert(from, to, shift); },
                                        [&](std::uint32_t gray, Destination) {
                                            return sizeof(Destination) > sizeof(Source) ? gray << shift % 32
                                                                                        : gray >> shift % 32;
                                        });
    }
}

template <class Source, class Destination>
void ExpectColors(const std::function<Destination(Source, Destination)>& rule)
{
    ExpectRule<Source, Destination>([](auto* from, auto* to) { ImgConvert(from, to); }, rule);
}

int To555(ZC24 c, ZC15 old)
{
    return (old & 0x8000) | (c.m_un8C0 / 8) << 10 | (c.m_un8C1 / 8) << 5 | c.m_un8C2 / 8;
}

int To565(ZC24 c, ZC16)
{
    return (c.m_un8C0 / 8) << 11 | (c.m_un8C1 / 4) << 5 | c.m_un8C2 / 8;
}

ZC24 From555(ZC15 w, ZC24 = {})
{
    return ZC24((w >> 10 & 31) * 8, (w >> 5 & 31) * 8, (w & 31) * 8);
}

ZC24 From565(ZC16 w, ZC24 = {})
{
    return ZC24((w >> 11) * 8, (w >> 5 & 63) * 4, (w & 31) * 8);
}

int Sum(ZC24 c)
{
    return c.m_un8C0 + c.m_un8C1 + c.m_un8C2;
}

TEST(Convert, ShiftsBetweenGrays)
{
    ExpectShifts<ZBW8, ZBW16>();
    ExpectShifts<ZBW8, ZBW32>();
    ExpectShifts<ZBW16, ZBW8>();
    ExpectShifts<ZBW16, ZBW32>();
    ExpectShifts<ZBW32, ZBW8>();
    ExpectShifts<ZBW32, ZBW16>();
    ExpectRule<ZBW8, ZBW16>(ImgConvertTo422, [](ZBW8 gray, ZBW16) { return 0x8000 + gray; });
}

TEST(Convert, FollowsTheColourRules)
{
    ExpectColors<ZBW8, ZC24>([](ZBW8 g, ZC24) { return ZC24(g, g, g); });
    ExpectColors<ZBW8, ZC15>([](ZBW8 g, ZC15 old) { return To555({g, g, g}, old); });
    ExpectColors<ZBW8, ZC16>([](ZBW8 g, ZC16 old) { return To565({g, g, g}, old); });
    ExpectColors<ZC24, ZBW8>([](ZC24 c, ZBW8) { return Sum(c) * 85 / 256; });
    ExpectColors<ZC15, ZBW8>([](ZC15 w, ZBW8) { return Sum(From555(w)) / 3; });
    ExpectColors<ZC16, ZBW8>([](ZC16 w, ZBW8) { return Sum(From565(w)) / 3; });
    ExpectColors<ZC15, ZC24>(From555);
    ExpectColors<ZC16, ZC24>(From565);
    ExpectColors<ZC24, ZC15>(To555);
    ExpectColors<ZC24, ZC16>(To565);
    ExpectColors<ZC24, ZC24A>(
        [](ZC24 c, ZC24A old) { return ZC24A(c.m_un8C0, c.m_un8C1, c.m_un8C2, old.m_un8A); });
    ExpectColors<ZC24A, ZC24>([](ZC24A c, ZC24) { return ZC24(c.m_un8C0, c.m_un8C1, c.m_un8C2); });
}

TEST(Convert, JoinsAndSplitsAlpha)
{
    ForEachSimdTarget([] {
        ExactImage<ZC24> color(kWidth, kHeight);
        ExactImage<ZBW8> alpha(kWidth, kHeight);
        FillRandom(color, 1);
        FillRandom(alpha, 2);
        GuardedRoi<ZC24A> joined(kWidth, kHeight);
        ImgConvert(&color, &alpha, &joined);
        const ZC24 c = color.GetPixel(5, 2);
        EXPECT_EQ(joined.GetPixel(5, 2), ZC24A(c.m_un8C0, c.m_un8C1, c.m_un8C2, alpha.GetPixel(5, 2)));

        GuardedRoi<ZC24> colorAgain(kWidth, kHeight);
        GuardedRoi<ZBW8> alphaAgain(kWidth, kHeight);
        ImgConvert(&joined, &colorAgain, &alphaAgain);
        EXPECT_EQ(PixelsOf(colorAgain), PixelsOf(color));
        EXPECT_EQ(PixelsOf(alphaAgain), PixelsOf(alpha));
    });
}

TEST(Convert, ReportsTheFirstFailedCheckAndWritesNothing)
{
    ZROI<ZBW8> loose(nullptr, 0, 0, 2, 2);
    ExactImage<ZC24> color(3, 1);
    ExactImage<ZC16> words(3, 1);
    EXPECT_THAT(TracesOf([&] { ImgConvert(&loose, &color); }),
                HasSubstr("Function: ImgConvert ( BW8 to C24)\n"));
    EXPECT_EQ(ZGetError(), 1403);
    ImgConvert(&loose, &words);
    EXPECT_EQ(ZGetError(), 1400);
    loose.SetSize(3, 1);
    ImgConvert(&color, &loose);
    EXPECT_EQ(ZGetError(), 1400);
    EXPECT_THAT(color.Bytes(), testing::Each(kSentinel));
}

TEST(Bilevel, PacksAndUnpacks)
{
    ExactImage<ZBW1> bits(9, 1);
    const GuardedRoi<ZBW8> gray(9, 1, {0, 1, 0, 255, 0, 0, 0, 7, 9});
    ImgConvert(&gray, &bits);
    EXPECT_THAT(bits.Bytes(), ElementsAre(0x51, 0x80));

    GuardedRoi<ZBW16> deep(9, 1);
    ImgConvert(&bits, &deep, 1024);
    EXPECT_THAT(PixelsOf(deep), ElementsAre(0, 1024, 0, 1024, 0, 0, 0, 1024, 1024));

    ExactImage<ZBW1> again(9, 1);
    GuardedRoi<ZBW32> deepest(9, 1);
    ImgConvert(&deep, &again);
    ImgConvert(&again, &deepest, 0x10000);
    ImgConvert(&deepest, &again);
    EXPECT_EQ(again.Bytes(), bits.Bytes());
}

TEST(Bilevel, PackingKeepsTheNeighboursAndZeroesThePadding)
{
    ExactImage<ZBW1> bits(14, 2);
    std::ranges::fill(bits.Bytes(), 0xFF);
    ZROI<ZBW1> roi(&bits, 8, 0, 3, 2);
    const ExactImage<ZBW8> gray(3, 2, {0, 1, 0, 0, 0, 1});
    ImgConvert(&gray, &roi);
    EXPECT_THAT(bits.Bytes(), ElementsAre(0xFF, 0b0101'1100, 0xFF, 0b0011'1100));
}

TEST(Bilevel, RefusesUnalignedAndDetachedRoisAndLeavesEmptyOnesAlone)
{
    ExactImage<ZBW1> bits(16, 1);
    ZROI<ZBW1> roi(&bits, 1, 0, 8, 1);
    GuardedRoi<ZBW8> gray(8, 1);
    ImgConvert(&gray, &roi);
    EXPECT_EQ(ZGetError(), 1037);
    EXPECT_THAT(TracesOf([&] { ImgConvert(&roi, &gray, 1); }), HasSubstr("ImgConvert (BW1 -> BW8)"));
    EXPECT_EQ(ZGetError(), 1037);
    EXPECT_THAT(bits.Bytes(), testing::Each(kSentinel));
    EXPECT_THAT(PixelsOf(gray), testing::Each(kSentinel));

    GuardedRoi<ZBW8> empty(0, 1);
    roi.SetPlacement(16, 0, 0, 1);
    ImgConvert(&roi, &empty, 1);
    EXPECT_EQ(ZGetError(), 0);
    EXPECT_THAT([&] { ImgConvertAligned(&roi, &gray, 1); }, ThrowsCode(1403));

    roi.Detach();
    ImgConvert(&gray, &roi);
    EXPECT_EQ(ZGetError(), 1400);
}

TEST(Bilevel, ArithmeticThrowsAndLeavesTheErrorCode)
{
    ZImage<ZBW1> bits(8, 1);
    ZSetError(Z_ERROR_INVALID_MODE);
    EXPECT_THAT([&] { ImgOper(ARITH_LOGIC_BITWISE_AND, &bits, &bits, &bits); }, ThrowsCode(1037));
    using Entry = void (*)(const ZROI<ZBW1>*, ZROI<ZBW1>*);
    for (const Entry entry :
         {Entry{ImgBW1Alignment}, Entry{ImgBW1UnAlignment},
          Entry{DuplicationCodeOfImgArithmeticCoreCopyForBW1}, Entry{DuplicationCodeOfImgCopyForBW1},
          Entry{DuplicationCodeOfImgCopyAlignedForBW1}, Entry{DuplicationCodeOfImgBW1AlignmentForBW1},
          Entry{DuplicationCodeOfImgBW1UnAlignmentForBW1}})
        EXPECT_THAT([&] { entry(&bits, &bits); }, ThrowsCode(1037));
    EXPECT_EQ(ZGetError(), Z_ERROR_INVALID_MODE);
}

TEST(Bilevel, TheAlignedFormsConvertEveryDepthAndThrowTheirRefusals)
{
    const GuardedRoi<ZBW16> deep(9, 1, {0, 1, 0, 255, 0, 0, 0, 7, 9});
    const GuardedRoi<ZBW32> deepest(9, 1, {0, 1, 0, 255, 0, 0, 0, 7, 9});
    ExactImage<ZBW1> bits(9, 1), more(9, 1);
    ImgConvertAligned(&deep, &bits);
    ImgConvertAligned(&deepest, &more);
    EXPECT_THAT(bits.Bytes(), ElementsAre(0x51, 0x80));
    EXPECT_EQ(more.Bytes(), bits.Bytes());

    GuardedRoi<ZBW32> wide(9, 1);
    ImgConvertAligned(&bits, &wide, 7u);
    EXPECT_THAT(PixelsOf(wide), ElementsAre(0, 7, 0, 7, 0, 0, 0, 7, 7));
    GuardedRoi<ZBW16> other(8, 1);
    EXPECT_THAT([&] { ImgConvertAligned(&bits, &other, 1); }, ThrowsCode(1403));
    EXPECT_THAT([&] { ImgConvertAligned(&other, &bits); }, ThrowsCode(1403));
}

} // namespace
