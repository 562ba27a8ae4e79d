#include "Imavio.h"
#include "support/imavio/ImageFixture.h"

#include <gmock/gmock.h>

#include <numeric>

namespace Testing {
namespace {

using testing::Each;
using testing::ElementsAre;

int calls = 0;

ZBW8 Halve(ZBW8 level)
{
    ++calls;
    return static_cast<std::uint8_t>(level / 2);
}

ZBW16 Double(ZBW16 level)
{
    ++calls;
    return static_cast<std::uint16_t>(level * 2);
}

template <class T>
int IsOdd(T& pixel)
{
    return pixel.Value & 1;
}

int HasRed(ZC24& pixel)
{
    return pixel.m_un8C0 != 0;
}

// Rows are mapped a word at a time: every width must keep its tail, in place too, and a destination that
// overlaps its source within one row sees the pixels that were already mapped, as a pixel loop would.
TEST(PointOperatorsTest, GrayTablesMapEveryPixelOfRowsOfAnyWidth)
{
    std::array<ZBW8, 256> scramble;
    for (int level = 0; level < 256; ++level)
        scramble[level] = static_cast<std::uint8_t>(level * 37 + 11);
    const auto mapped = [&](std::vector<ZBW8> levels) {
        for (ZBW8& level : levels)
            level = scramble[level.Value];
        return levels;
    };
    for (int width = 1; width <= 40; ++width) {
        SCOPED_TRACE(width);
        GuardedRoi<ZBW8> source(width, 2), destination(width, 2);
        FillRandom(source, width);
        const std::vector<ZBW8> levels = PixelsOf(source);
        ImgLut(&source, &destination, scramble.data());
        EXPECT_EQ(PixelsOf(destination), mapped(levels));
        ImgLut(&source, &source, scramble.data());
        EXPECT_EQ(PixelsOf(source), mapped(levels));
    }

    ZImage<ZBW8> image(20, 1);
    Generate(image, [](int x, int) { return x; });
    ZROI<ZBW8> from(&image, 0, 0, 16, 1), to(&image, 2, 0, 16, 1);
    ImgLut(&from, &to, scramble.data());
    std::vector<int> expected(20);
    for (int x = 0; x < 20; ++x)
        expected[x] = x;
    for (int x = 0; x < 16; ++x)
        expected[x + 2] = scramble[expected[x]].Value;
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(image.GetPixel(x, 0), expected[x]) << x;
}

TEST(PointOperatorsTest, GrayTablesComeInThreeForms)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    GuardedRoi<ZBW8> source(3, 2, {0, 1, 2, 253, 254, 255}), destination(3, 2);
    std::array<ZBW8, 256> inverse;
    for (int level = 0; level < 256; ++level)
        inverse[level] = static_cast<std::uint8_t>(255 - level);
    ImgLut(&source, &destination, inverse.data());
    EXPECT_THAT(PixelsOf(destination), ElementsAre(255, 254, 253, 2, 1, 0));

    ZVector vector;
    vector.SetType(ZVector::kLookupTable, 1, 256);
    for (int level = 0; level < 256; ++level)
        static_cast<std::uint8_t*>(vector.GetDataPtr())[level] = static_cast<std::uint8_t>(level / 2);
    EXPECT_EQ(ImgLut(&source, &destination, &vector), 0);
    EXPECT_THAT(PixelsOf(destination), ElementsAre(0, 0, 1, 126, 127, 127));
    vector.SetType(ZVector::kLookupTable, 1, 255);
    EXPECT_EQ(ImgLut(&source, &destination, &vector), 1602);

    ZBW8Vector table;
    table.SetNumElements(256);
    for (int level = 0; level < 256; ++level)
        table[level] = static_cast<std::uint8_t>(level);
    ImgLut(&source, &source, &table);
    EXPECT_THAT(PixelsOf(source), ElementsAre(0, 1, 2, 253, 254, 255));
    for (const unsigned int wrong : {255u, 257u}) {
        table.SetNumElements(wrong);
        ImgLut(&source, &destination, &table);
        EXPECT_EQ(ZGetError(), 1613);
    }
    EXPECT_THAT(PixelsOf(destination), ElementsAre(0, 0, 1, 126, 127, 127));
}

TEST(PointOperatorsTest, ADeepTableIndexesTheBitsThatTheShiftChooses)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    GuardedRoi<ZBW16> source(2, 1, {0x1234, 0xABCD});
    GuardedRoi<ZBW8> destination(2, 1);
    ZBW8Vector table;
    table.SetNumElements(256);
    for (int level = 0; level < 256; ++level)
        table[level] = static_cast<std::uint8_t>(level);
    const std::pair<unsigned int, std::vector<ZBW8>> shifts[] = {
        {0xFFFFFFFF, {0x12, 0xAB}}, {0, {0x34, 0xCD}}, {4, {0x23, 0xBC}}, {8, {0x12, 0xAB}}};
    for (const auto& [shift, expected] : shifts) {
        ImgLut(&source, &destination, &table, shift);
        EXPECT_EQ(ZGetError(), Z_OK);
        EXPECT_EQ(PixelsOf(destination), expected) << shift;
    }
    ImgLut(&source, &destination, &table, 9);
    EXPECT_EQ(ZGetError(), 1014);
    table.SetNumElements(1000);
    ImgLut(&source, &destination, &table, 0);
    EXPECT_EQ(ZGetError(), 1613);
    table.SetNumElements(1);
    table[0] = 77;
    ImgLut(&source, &destination, &table, 0xFFFFFFFF);
    EXPECT_THAT(PixelsOf(destination), Each(ZBW8(77)));

    ZBW16Vector deep;
    deep.SetNumElements(65536);
    for (unsigned int level = 0; level < 65536; ++level)
        deep[level] = static_cast<std::uint16_t>(65535 - level);
    GuardedRoi<ZBW16> deepOut(2, 1);
    ImgLut(&source, &deepOut, &deep);
    EXPECT_THAT(PixelsOf(deepOut), ElementsAre(0xEDCB, 0x5432));
    deep.SetNumElements(65535);
    ImgLut(&source, &deepOut, &deep);
    EXPECT_EQ(ZGetError(), 1613);
}

TEST(PointOperatorsTest, TransformsCallTheFunctionOncePerLevelOrPerPixel)
{
    GuardedRoi<ZBW8> source(5, 3), destination(5, 3);
    FillRandom(source, 1);
    calls = 0;
    ImgTransform(&source, &destination, Halve, 1);
    EXPECT_EQ(calls, 256);
    calls = 0;
    ImgTransform(&source, &destination, Halve, 0);
    EXPECT_EQ(calls, 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(destination.GetPixel(i % 5, i / 5), source.GetPixel(i % 5, i / 5) / 2);

    GuardedRoi<ZBW16> deep(2, 2, {1, 2, 3, 40000}), deepOut(2, 2);
    calls = 0;
    ImgTransform(&deep, &deepOut, Double);
    EXPECT_EQ(calls, 4);
    EXPECT_THAT(PixelsOf(deepOut), ElementsAre(2, 4, 6, 14464));
}

TEST(PointOperatorsTest, NormalisationGivesTheWantedMeanAndSpread)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    GuardedRoi<ZBW8> gray(2, 2, {0, 100, 0, 100}), grayOut(2, 2);
    EXPECT_EQ(ImgNormalize(&gray, &grayOut, 100, 25), 0);
    EXPECT_THAT(PixelsOf(grayOut), ElementsAre(75, 125, 75, 125));
    EXPECT_EQ(ImgNormalize(&gray, &grayOut, 128, 0), 0);
    EXPECT_THAT(PixelsOf(grayOut), Each(ZBW8(128)));
    GuardedRoi<ZBW8> flat(2, 2, {9, 9, 9, 9});
    ImgNormalize(&flat, &grayOut, 128, 20);
    EXPECT_THAT(PixelsOf(grayOut), Each(ZBW8(0)));

    GuardedRoi<ZBW16> deep(2, 1, {1000, 3000}), deepOut(2, 1);
    EXPECT_EQ(ImgNormalize(&deep, &deepOut, 30000, 10000), 0);
    EXPECT_THAT(PixelsOf(deepOut), ElementsAre(20000, 40000));
    ImgNormalize(&deep, &deepOut, 60000, 100000);
    EXPECT_THAT(PixelsOf(deepOut), ElementsAre(0, 65535));
    GuardedRoi<ZBW16> deepFlat(2, 1, {5, 5});
    ImgNormalize(&deepFlat, &deepOut, 100, 10);
    EXPECT_THAT(PixelsOf(deepOut), Each(ZBW16(0)));
}

TEST(PointOperatorsTest, FlatFieldCorrectionUsesItsReferences)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    GuardedRoi<ZBW16> source(3, 1, {600, 1100, 50}), light(3, 1, {1100, 2100, 500}),
        dark(3, 1, {100, 100, 500}), destination(3, 1);
    ImgUniformize(&source, 1000, &light, 0, &dark, &destination);
    EXPECT_THAT(PixelsOf(destination), ElementsAre(500, 500, 65535));

    ImgUniformize(&source, 1000, &light, &destination, 1);
    EXPECT_THAT(PixelsOf(destination), ElementsAre(545, 523, 100));
    GuardedRoi<ZBW16> zero(3, 1, {0, 2000, 100});
    ImgUniformize(&source, 1000, &zero, &destination, 1);
    EXPECT_THAT(PixelsOf(destination), ElementsAre(65535, 550, 500));
    ImgUniformize(&source, 1000, &zero, &destination, 0);
    EXPECT_THAT(PixelsOf(destination), ElementsAre(1600, 100, 950));

    ZBW16Vector columns, lows;
    for (const int level : {1100, 0, 500})
        columns.AddElement(static_cast<std::uint16_t>(level));
    ImgUniformize(&source, 1000, &columns, &destination, 1);
    EXPECT_THAT(PixelsOf(destination), ElementsAre(545, 65535, 100));
    ImgUniformize(&source, 1000, &columns, &destination, 0);
    EXPECT_THAT(PixelsOf(destination), ElementsAre(500, 2100, 550));
    for (const int level : {100, 0, 500})
        lows.AddElement(static_cast<std::uint16_t>(level));
    ImgUniformize(&source, 1000, &columns, 0, &lows, &destination);
    EXPECT_THAT(PixelsOf(destination), ElementsAre(500, 65535, 65535));
    columns.SetNumElements(2);
    ImgUniformize(&source, 1000, &columns, &destination, 1);
    EXPECT_EQ(ZGetError(), 1613);
    ImgUniformize(&source, 1000, &columns, 0, &lows, &destination);
    EXPECT_EQ(ZGetError(), 1613);
}

TEST(PointOperatorsTest, CountsAndDeepFillsVisitEveryPixel)
{
    GuardedRoi<ZBW8> gray(3, 2, {1, 2, 3, 4, 5, 7});
    GuardedRoi<ZBW16> deep(2, 2, {1, 3, 5, 8});
    GuardedRoi<ZC24> color(2, 1, {{0, 1, 1}, {1, 0, 0}});
    EXPECT_EQ(ImgCount(&gray, IsOdd<ZBW8>), 4);
    EXPECT_EQ(ImgCount(&deep, IsOdd<ZBW16>), 3);
    EXPECT_EQ(ImgCount(&color, HasRed), 1);
    ImgCopy(ZBW16(4321), &deep);
    EXPECT_THAT(PixelsOf(deep), Each(ZBW16(4321)));
    GuardedRoi<ZBW16> copy(2, 2);
    ImgCopy(&deep, &copy);
    EXPECT_THAT(PixelsOf(copy), Each(ZBW16(4321)));
}

TEST(PointOperatorsTest, OperandsAreCheckedBeforeAnyPixelAndFailuresAreTraced)
{
    ZSetTraceMode(Z_TRACE_MODE_PRINT);
    ExactImage<ZBW8> gray(4, 2), otherGray(4, 3);
    ExactImage<ZBW16> deep(4, 2), otherDeep(4, 3);
    ZROI<ZBW8> voidGray;
    ZROI<ZBW16> voidDeep;
    voidGray.SetSize(4, 2);
    voidDeep.SetSize(4, 2);
    struct Operands {
        ZROI<ZBW8>* gray;
        ZROI<ZBW16>* deep;
    };
    using O = const Operands&;
    ZVector vector;
    vector.SetType(ZVector::kLookupTable, 1, 256);
    ZBW8Vector table(256);
    table.SetNumElements(256);
    ZBW16Vector deepTable;
    deepTable.SetNumElements(65536);
    ZBW16Vector columns;
    columns.SetNumElements(4);
    const std::pair<std::string, std::function<void(O, O)>> entries[] = {
        {"ImgLut", [&](O a, O b) { ImgLut(a.gray, b.gray, &vector); }},
        {"ImgLut", [&](O a, O b) { ImgLut(a.gray, b.gray, &table); }},
        {"ImgLut ( BW16 to BW8)", [&](O a, O b) { ImgLut(a.deep, b.gray, &table, 0xFFFFFFFF); }},
        {"ImgLut (BW16)", [&](O a, O b) { ImgLut(a.deep, b.deep, deepTable.GetDataPtr()); }},
        {"ImgLut (BW16)", [&](O a, O b) { ImgLut(a.deep, b.deep, &deepTable); }},
        {"ImgTransform", [](O a, O b) { ImgTransform(a.gray, b.gray, Halve, 1); }},
        {"ImgTransform (BW16)", [](O a, O b) { ImgTransform(a.deep, b.deep, Double); }},
        {"ImgNormalize", [](O a, O b) { ImgNormalize(a.gray, b.gray, 1, 1); }},
        {"ImgNormalize (BW16)", [](O a, O b) { ImgNormalize(a.deep, b.deep, 1, 1); }},
        {"ImgUniformize ( BW16 Light/Dark Images)",
         [](O a, O b) { ImgUniformize(a.deep, 1, b.deep, 0, a.deep, b.deep); }},
        {"ImgUniformize ( BW16 Single Image)", [](O a, O b) { ImgUniformize(a.deep, 1, b.deep, b.deep, 1); }},
        {"ImgUniformize ( BW16 Single Vector)",
         [&](O a, O b) { ImgUniformize(a.deep, 1, &columns, b.deep, 1); }},
        {"ImgUniformize ( BW16 Light/Dark Vectors)",
         [&](O a, O b) { ImgUniformize(a.deep, 1, &columns, 0, &columns, b.deep); }},
        {"ImgCopy (BW16 Image)", [](O a, O b) { ImgCopy(a.deep, b.deep); }},
        {"ImgGainOffset (BW16)", [](O a, O b) { ImgGainOffset(a.deep, b.deep, 2, 0); }},
    };
    const Operands good{&gray, &deep};
    const std::pair<Operands, Z_ERRORS> faults[] = {{{&voidGray, &voidDeep}, Z_ERROR_NO_IMAGE_MEMORY},
                                                    {{&otherGray, &otherDeep}, Z_ERROR_NOT_SAME_SIZE}};
    for (const auto& [trace, call] : entries) {
        for (const auto& [bad, code] : faults) {
            for (const bool isFirst : {true, false}) {
                SCOPED_TRACE(trace);
                // The vector forms of the flat-field correction take their width from the destination.
                if (trace.find("Vector") != std::string::npos && !isFirst && code == Z_ERROR_NOT_SAME_SIZE)
                    continue;
                EXPECT_EQ(TracesOf([&] { call(isFirst ? bad : good, isFirst ? good : bad); }),
                          "Function: " + trace + '\n' + ZGetErrorText(code) + '\n');
                EXPECT_EQ(ZGetError(), code);
            }
        }
    }
    ImgLut(&gray, &voidGray, table.GetDataPtr());
    EXPECT_EQ(ZGetError(), Z_ERROR_NO_IMAGE_MEMORY);
    for (const auto* bytes : {&gray.Bytes(), &otherGray.Bytes(), &deep.Bytes(), &otherDeep.Bytes()})
        EXPECT_THAT(*bytes, Each(kSentinel));
}

} // namespace
} // namespace Testing
