#include "ImageFileFixture.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Testing {
namespace {

using SaveImageTest = ImageFileTest;
using testing::HasSubstr;

std::uint32_t TagValue(const std::string& tiff, unsigned tag)
{
    return NumberAt(tiff, TiffEntry(tiff, tag) + 8);
}

TEST_F(SaveImageTest, OtherProgramsDecodeEveryVariantToTheSamePixels)
{
    const struct {
        Z_PIXEL_TYPE pixels;
        int type;
        const char* decoder;
        long tolerance = 0;
    } variants[] = {
        {Z_PIXEL_TYPE_BW1, 0, "tifftopnm"},
        {Z_PIXEL_TYPE_BW1, 6, "bmptopnm"},
        {Z_PIXEL_TYPE_BW8, 0, "tifftopnm"},
        {Z_PIXEL_TYPE_BW8, 1, "tifftopnm"},
        {Z_PIXEL_TYPE_BW8, 3, "tifftopnm"},
        {Z_PIXEL_TYPE_BW8, 4, "tifftopnm"},
        {Z_PIXEL_TYPE_BW8, 7, "bmptopnm"},
        {Z_PIXEL_TYPE_BW8, 10, "djpeg", 2},
        {Z_PIXEL_TYPE_BW16, 1, "tifftopnm -byrow"},
        {Z_PIXEL_TYPE_C15, 8, "bmptopnm", 7},
        {Z_PIXEL_TYPE_C16, 8, "convert bmp:- -depth 8 ppm:- <", 7}, // bmptopnm ignores the masks
        {Z_PIXEL_TYPE_C24, 2, "tifftopnm"},
        {Z_PIXEL_TYPE_C24, 8, "bmptopnm"},
        {Z_PIXEL_TYPE_C24, 11, "djpeg", 3},
        {Z_PIXEL_TYPE_C24A, 8, "bmptopnm"},
    };
    ZSetJpegQuality(200);
    ZSetTiffStripSize(70);
    ZSetTiffThreshold(0x100 + 99);
    for (const auto& variant : variants) {
        const FileSubject subject(variant.pixels);
        for (const ZROIBase* source : {subject.image.get(), subject.roi.get()}) {
            SCOPED_TRACE(testing::Message()
                         << variant.pixels << " as " << variant.type << ", ROI " << source->IsAnROI());
            std::vector<long> expected = SamplesOf(*source);
            ASSERT_EQ(Save(*source, "out", variant.type), 0);
            EXPECT_EQ(SamplesOf(*source), expected);
            if (variant.type == 0 || variant.type == 3)
                std::ranges::transform(expected, expected.begin(),
                                       [](long level) { return level >= 99 ? 255 : 0; });
            EXPECT_LE(Distance(Decode(std::string(variant.decoder) + " out"), expected), variant.tolerance);
        }
    }
}

TEST_F(SaveImageTest, FourBytePixelsBecomeOneTiffSample)
{
    for (const Z_PIXEL_TYPE type : {Z_PIXEL_TYPE_BW32, Z_PIXEL_TYPE_C24A}) {
        ASSERT_EQ(Save(*FileSubject(type, 1, 2).image, "out", 1), 0);
        const std::string report = Shell("tiffinfo -d out");
        EXPECT_THAT(report, HasSubstr("Bits/Sample: 32"));
        EXPECT_THAT(report, testing::ContainsRegex("18 40 68 90[ \n]*1d 45 6d 95"));
    }
}

TEST_F(SaveImageTest, TiffStripsFollowTheDirectoryAndItsValues)
{
    ZSetTiffStripSize(8192);
    const FileSubject subject(Z_PIXEL_TYPE_BW8, 100, 100);
    Save(*subject.image, "a.TIF");
    std::string tiff = ReadFile(Path("a.TIF"));
    EXPECT_EQ(tiff.size(), 10190u);
    EXPECT_EQ(NumberAt(tiff, 8, 2), 12u);
    EXPECT_EQ(TagValue(tiff, 278), 81u);
    EXPECT_EQ(TagValue(tiff, 273), 158u);
    const std::uint32_t dataArea[] = {190, 8290, 8100, 1900, 1u << 31, 1u << 31};
    for (std::size_t i = 0; i < std::size(dataArea); ++i)
        EXPECT_EQ(NumberAt(tiff, 158 + 4 * i), dataArea[i]);

    ZSetTiffStripSize(0);
    Save(*subject.image, "a.tif");
    tiff = ReadFile(Path("a.tif"));
    EXPECT_EQ(TagValue(tiff, 273), 174u);
    EXPECT_EQ(TagValue(tiff, 279), 10000u);

    Save(*FileSubject(Z_PIXEL_TYPE_BW8, 1, 70000).image, "tall.tif");
    EXPECT_THAT(Shell("tiffinfo tall.tif"), HasSubstr("Rows/Strip: 70000"));
}

TEST_F(SaveImageTest, PackBitsReplicatesRunsOfThreeOrMore)
{
    const std::string alternating = [] {
        std::string text;
        for (int i = 0; i < 65; ++i)
            text += "AB";
        return text;
    }();
    const std::pair<std::string, std::string> rows[] = {
        {"AAAAB", {'\xFD', 'A', 0, 'B'}},
        {"ABBCCC", {2, 'A', 'B', 'B', '\xFE', 'C'}},
        {std::string(129, 'A'), {'\x81', 'A', 0, 'A'}},
        {std::string(130, 'A'), {'\x81', 'A', '\xFF', 'A'}},
        {alternating, '\x7F' + alternating.substr(0, 128) + '\1' + "AB"},
    };
    for (auto [row, code] : rows) {
        ZImage<ZBW8> image;
        image.SetImagePtr(static_cast<int>(row.size()), 1, row.data(), 0);
        Save(image, "out", IMAGE_FILE_TIFF_GRAY_PACKED);
        const std::string tiff = ReadFile(Path("out"));
        EXPECT_EQ(tiff.substr(TagValue(tiff, 273)), code);
    }
}

TEST_F(SaveImageTest, BmpPaddingComesFromTheRowOnly)
{
    std::vector<char> pixel = {'P'};
    ZImage<ZBW8> image;
    image.SetImagePtr(1, 1, pixel.data(), 8);
    Save(image, "a.bmp");
    const std::string bmp = ReadFile(Path("a.bmp"));
    EXPECT_EQ(NumberAt(bmp, 2), bmp.size());
    EXPECT_EQ(bmp.substr(1078), std::string("PP\0\0", 4));
}

TEST_F(SaveImageTest, ResolutionsAreStoredInTheUnitsOfEachFormat)
{
    const struct {
        float pixelSize;
        ZMeasurementUnit* unit;
        std::uint32_t jfifUnit, jfifDensity, pixelsPerMetre, tiffUnit;
        double tiffDensity;
    } cases[] = {
        {1, &ZUnitNone, 0, 1, 1, 1, 1},
        {0.1f, &ZUnit_mm, 2, 100, 10000, 3, 100},
        {1 / 72.f, &ZUnit_inch, 1, 72, 2834, 2, 72},
        {1e-30f, &ZUnit_cm, 2, 65535, INT32_MAX, 3, UINT32_MAX},
    };
    for (const auto& each : cases) {
        ZImage<ZBW8> image;
        std::uint8_t pixel = 0;
        image.SetImagePtr(1, 1, &pixel, 8);
        image.SetPixelDimensions(each.pixelSize, each.pixelSize, each.unit);
        for (const char* name : {"a.jpg", "a.bmp", "a.tif"})
            Save(image, name);

        const std::string jpeg = ReadFile(Path("a.jpg"));
        EXPECT_EQ(NumberAt(jpeg, 13, 1), each.jfifUnit);
        for (const std::size_t offset : {14, 16})
            EXPECT_EQ(NumberAt(jpeg, offset, 1) << 8 | NumberAt(jpeg, offset + 1, 1), each.jfifDensity);
        EXPECT_EQ(NumberAt(ReadFile(Path("a.bmp")), 42), each.pixelsPerMetre);
        const std::string tiff = ReadFile(Path("a.tif"));
        EXPECT_EQ(TagValue(tiff, 296), each.tiffUnit);
        const std::size_t rational = TagValue(tiff, 283);
        EXPECT_NEAR(1.0 * NumberAt(tiff, rational) / NumberAt(tiff, rational + 4), each.tiffDensity, 1e-4);
    }
}

TEST_F(SaveImageTest, ARefusalLeavesAnExistingFileAsItWas)
{
    const struct {
        Z_PIXEL_TYPE pixels;
        int codes[15]; // types 0 to 11, then ".bmp", ".tif" and ".jpg"
    } table[] = {
        {Z_PIXEL_TYPE_BW1, {0, 1212, 1212, 1418, 1212, 1007, 0, 1212, 1212, 1418, 1212, 1212, 0, 0, 1109}},
        {Z_PIXEL_TYPE_BW8, {0, 0, 1213, 0, 0, 1007, 1213, 0, 1213, 1213, 0, 1213, 0, 0, 0}},
        {Z_PIXEL_TYPE_BW16,
         {1213, 0, 1213, 1213, 1213, 1007, 1203, 1203, 1203, 1007, 1207, 1207, 1203, 0, 1207}},
        {Z_PIXEL_TYPE_BW32,
         {1213, 0, 1213, 1213, 1213, 1007, 1203, 1203, 1203, 1007, 1207, 1207, 1203, 0, 1207}},
        {Z_PIXEL_TYPE_C15,
         {1202, 1202, 1202, 1202, 1202, 1007, 1214, 1214, 0, 1007, 1207, 1207, 0, 1202, 1207}},
        {Z_PIXEL_TYPE_C16,
         {1202, 1202, 1202, 1202, 1202, 1007, 1214, 1214, 0, 1007, 1207, 1207, 0, 1202, 1207}},
        {Z_PIXEL_TYPE_C24, {1214, 1214, 0, 1214, 1214, 1007, 1214, 1214, 0, 1007, 1214, 0, 0, 0, 0}},
        {Z_PIXEL_TYPE_C24A,
         {1213, 0, 1202, 1213, 1213, 1007, 1203, 1203, 0, 1007, 1207, 1207, 0, 1202, 1207}},
    };
    const auto expect = [&](const ZROIBase& source, const char* name, int type, int code) {
        WriteFile(Path(name), "precious");
        EXPECT_EQ(Save(source, name, type), code) << source.GetType() << " as " << type << ' ' << name;
        EXPECT_EQ(ReadFile(Path(name)) == "precious", code != 0);
    };
    for (const auto& row : table) {
        const FileSubject subject(row.pixels);
        for (int type = 0; type < 12; ++type)
            expect(*subject.image, "out", type, row.codes[type]);
        int column = 12;
        for (const char* name : {"a.bmp", "a.b.TIF", "a.Jpg"})
            expect(*subject.image, name, 12, row.codes[column++]);
        for (const char* name : {"a.tiff", "a.jpeg", "bmp", "a.png"})
            expect(*subject.image, name, 12, 1109);
        expect(*subject.image, "out", 13, 1007);
        expect(*subject.image, "out", -1, 1007);
    }
    // Nor does a refused type make an empty file.
    for (const int type : {5, 9}) {
        EXPECT_EQ(Save(*FileSubject(Z_PIXEL_TYPE_C24).image, "fresh", type), 1007);
        EXPECT_FALSE(std::filesystem::exists(Path("fresh"))) << type;
    }
    expect(*FileSubject(Z_PIXEL_TYPE_FLOAT32).image, "a.tif", 12, 1418);
    expect(ZImage<ZBW8>(), "a.tif", 12, 1400);
    const FileSubject narrow(Z_PIXEL_TYPE_BW8);
    narrow.roi->SetWidth(0);
    expect(*narrow.roi, "a.tif", 12, 1400);
}

TEST_F(SaveImageTest, SixteenBitPathsAreCheckedAndThenRefused)
{
    const unsigned short path[] = {'a', '.', 'b', 'm', 'p', 0};
    const struct {
        Z_PIXEL_TYPE pixels;
        int type;
        int code;
    } cases[] = {{Z_PIXEL_TYPE_BW8, 12, 1037}, {Z_PIXEL_TYPE_BW8, 2, 1213},  {Z_PIXEL_TYPE_C16, 12, 1207},
                 {Z_PIXEL_TYPE_C24A, 6, 1037}, {Z_PIXEL_TYPE_C24A, 8, 1203}, {Z_PIXEL_TYPE_BW1, 5, 1037}};
    for (const auto& each : cases)
        EXPECT_EQ(FileSubject(each.pixels).image->Save(path, static_cast<IMAGE_FILE_TYPES>(each.type)),
                  each.code);
}

TEST_F(SaveImageTest, FailuresOfTheDeviceAreReportedAndTraced)
{
    const FileSubject small(Z_PIXEL_TYPE_C24);
    const FileSubject large(Z_PIXEL_TYPE_C24, 400, 300);
    EXPECT_EQ(small.image->Save("/dev/full", IMAGE_FILE_BMP_COLOR), 1106);
    EXPECT_EQ(large.image->Save("/dev/full", IMAGE_FILE_BMP_COLOR), 1104);
    EXPECT_EQ(small.image->Save("/dev/full", IMAGE_FILE_TIFF_COLOR), 1104);
    EXPECT_EQ(small.image->Save("/dev/full", IMAGE_FILE_JPEG_COLOR), 1216);

    ZSetTraceMode(Z_TRACE_MODE_PRINT);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Save(*small.image, "no/such/folder.bmp"), 1102);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::StartsWith("Function: ZROIC24::Save\n"));
}

} // namespace
} // namespace Testing
