#include "ImageFileFixture.h"

#include <gmock/gmock.h>

#include <cstring>

// A damaged size asks for gigabytes that are never touched, but that AddressSanitizer would have to map.
extern "C" [[gnu::visibility("default")]] const char* __asan_default_options()
{
    return "max_allocation_size_mb=16:allocator_may_return_null=1";
}

namespace Testing {
namespace {

using testing::ElementsAre;

class LoadImageTest : public ImageFileTest {
protected:
    /// Writes the pattern of a pixel type as the netpbm file "in", and answers its samples.
    std::vector<long> WritePnm(Z_PIXEL_TYPE type)
    {
        const std::vector<long> samples = SamplesOf(*FileSubject(type).image);
        std::string text = type == Z_PIXEL_TYPE_BW1    ? "P1 29 17"
                           : type == Z_PIXEL_TYPE_BW8  ? "P2 29 17 255"
                           : type == Z_PIXEL_TYPE_BW16 ? "P2 29 17 65535"
                                                       : "P3 29 17 255";
        for (const long sample : samples)
            text += '\n' + std::to_string(type == Z_PIXEL_TYPE_BW1 ? sample == 0 : sample);
        WriteFile(Path("in"), text + '\n');
        return samples;
    }

    std::string Saved(const ZROIBase& image, int type)
    {
        EXPECT_EQ(Save(image, "saved", type), 0);
        return ReadFile(Path("saved"));
    }

    Z_ERRORS LoadBytesAs(Z_PIXEL_TYPE type, const std::string& bytes)
    {
        WriteFile(Path("edited"), bytes);
        return LoadAs(type, "edited");
    }

    void SetTag(std::string& tiff, unsigned tag, std::uint32_t count, std::uint32_t value)
    {
        SetNumberAt(tiff, TiffEntry(tiff, tag) + 4, count);
        SetNumberAt(tiff, TiffEntry(tiff, tag) + 8, value);
    }
};

TEST_F(LoadImageTest, ReadsWhatOtherProgramsWrite)
{
    const std::string tiff = "pamtotiff -minisblack in > t && tiffcp ";
    const std::string colorTiff = "pamtotiff -truecolor in > t && tiffcp ";
    const std::string grayMap = "pgmramp -lr 256 1 | pgmtoppm white > map && ";
    const struct {
        Z_PIXEL_TYPE source;
        std::string command;
        Z_PIXEL_TYPE target;
        int fileType;
        long tolerance = 0;
    } cases[] = {
        {Z_PIXEL_TYPE_BW1, tiff + "-r 5 t out", Z_PIXEL_TYPE_BW1, 0},
        {Z_PIXEL_TYPE_BW1, tiff + "-r 5 t out", Z_PIXEL_TYPE_BW8, 0},
        {Z_PIXEL_TYPE_BW1, tiff + "-c packbits -r 5 t out", Z_PIXEL_TYPE_BW8, 3},
        {Z_PIXEL_TYPE_BW8, tiff + "-r 9 t out", Z_PIXEL_TYPE_BW8, 1},
        {Z_PIXEL_TYPE_BW8, tiff + "-B -r 9 t out", Z_PIXEL_TYPE_BW8, 1},
        {Z_PIXEL_TYPE_BW8, tiff + "-c packbits -r 4 t out", Z_PIXEL_TYPE_BW8, 4},
        {Z_PIXEL_TYPE_BW16, tiff + "t out", Z_PIXEL_TYPE_BW16, 1},
        {Z_PIXEL_TYPE_BW16, tiff + "-B -c packbits -r 2 t out", Z_PIXEL_TYPE_BW16, 1},
        {Z_PIXEL_TYPE_C24, colorTiff + "-r 1 t out", Z_PIXEL_TYPE_C24, 2},
        {Z_PIXEL_TYPE_C24, colorTiff + "-B t t out", Z_PIXEL_TYPE_C24, 2},
        {Z_PIXEL_TYPE_BW1,
         "pgmramp -lr 2 1 | pgmtoppm white > map && pamdepth 255 in | ppmtobmp -bpp 1 -mapfile map > out",
         Z_PIXEL_TYPE_BW1, 6},
        {Z_PIXEL_TYPE_BW8, grayMap + "ppmtobmp -bpp 8 -mapfile map in > out", Z_PIXEL_TYPE_BW8, 7},
        {Z_PIXEL_TYPE_C24, "ppmtobmp -bpp 24 in > out", Z_PIXEL_TYPE_C24, 8},
        {Z_PIXEL_TYPE_C24, "ppmtobmp -os2 -bpp 24 in > out", Z_PIXEL_TYPE_C24, 8},
        {Z_PIXEL_TYPE_BW8, "cjpeg -quality 100 in > out", Z_PIXEL_TYPE_BW8, 10, 2},
        {Z_PIXEL_TYPE_C24, "cjpeg -quality 100 -progressive in > out", Z_PIXEL_TYPE_C24, 11, 3},
        {Z_PIXEL_TYPE_C24, "cjpeg -quality 100 in | wrjpgcom -comment $(printf %9000d 0 | tr ' ' x) > out",
         Z_PIXEL_TYPE_C24, 11, 3},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.command);
        const std::vector<long> expected = WritePnm(each.source);
        Shell(each.command);
        ASSERT_EQ(LoadAs(each.target, "out"), 0);
        EXPECT_EQ(loadedType_, each.fileType);
        EXPECT_EQ(loaded_->GetWidth(), 29);
        EXPECT_LE(Distance(SamplesOf(*loaded_), expected), each.tolerance);
    }
}

TEST_F(LoadImageTest, BigEndianTiffKeepsWideSamplesAndResolution)
{
    const FileSubject subject(Z_PIXEL_TYPE_BW32);
    subject.image->SetResolution(300, 150, &ZUnit_inch);
    Save(*subject.image, "little.tif");
    Shell("tiffcp -B little.tif big.tif");
    ASSERT_EQ(LoadAs(Z_PIXEL_TYPE_BW32, "big.tif"), 0);
    EXPECT_EQ(SamplesOf(*loaded_), SamplesOf(*subject.image));

    float x = 0, y = 0;
    const ZMeasurementUnit* unit = nullptr;
    loaded_->GetResolution(x, y, unit);
    EXPECT_NEAR(x, 300, 0.01);
    EXPECT_NEAR(y, 150, 0.01);
    EXPECT_STREQ(unit->GetName(), "inch");
}

TEST_F(LoadImageTest, EachFileSuitsOnlyItsOwnTargetsAndGetsTheFirstOfThem)
{
    constexpr Z_PIXEL_TYPE kTargets[] = {Z_PIXEL_TYPE_BW1,  Z_PIXEL_TYPE_BW8, Z_PIXEL_TYPE_BW16,
                                         Z_PIXEL_TYPE_BW32, Z_PIXEL_TYPE_C24, Z_PIXEL_TYPE_C15,
                                         Z_PIXEL_TYPE_C16,  Z_PIXEL_TYPE_C24A};
    const struct {
        Z_PIXEL_TYPE pixels;
        int type;
        int codes[8];
    } table[] = {
        {Z_PIXEL_TYPE_BW1, 0, {0, 0, 1025, 1026, 1210, 1210, 1210, 1026}},
        {Z_PIXEL_TYPE_BW8, 1, {1023, 0, 1025, 1026, 1210, 1210, 1210, 1026}},
        {Z_PIXEL_TYPE_BW16, 1, {1023, 1024, 0, 1026, 1210, 1210, 1210, 1026}},
        {Z_PIXEL_TYPE_C24, 2, {1023, 1024, 1025, 1026, 0, 1202, 1202, 1026}},
        {Z_PIXEL_TYPE_BW1, 6, {0, 1209, 1209, 1209, 1210, 1210, 1210, 1209}},
        {Z_PIXEL_TYPE_BW8, 7, {1023, 0, 1025, 32767, 1210, 1210, 1210, 32767}},
        {Z_PIXEL_TYPE_C15, 8, {1208, 1209, 1209, 1209, 1203, 0, 1203, 1203}},
        {Z_PIXEL_TYPE_C16, 8, {1208, 1209, 1209, 1209, 1203, 1203, 0, 1203}},
        {Z_PIXEL_TYPE_C24, 8, {1208, 1209, 1209, 1209, 0, 1203, 1203, 1203}},
        {Z_PIXEL_TYPE_C24A, 8, {1208, 1209, 1209, 1209, 0, 1203, 1203, 0}},
        {Z_PIXEL_TYPE_BW8, 10, {1208, 0, 1209, 1209, 1210, 1207, 1207, 1209}},
        {Z_PIXEL_TYPE_C24, 11, {1208, 1209, 1209, 1209, 0, 1207, 1207, 1209}},
    };
    ZSetJpegQuality(100);
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.pixels << " as " << row.type);
        const FileSubject subject(row.pixels);
        Save(*subject.image, "out", row.type);
        for (int column = 0; column < 8; ++column) {
            EXPECT_EQ(LoadAs(kTargets[column], "out"), row.codes[column]) << column;
            if (row.codes[column] == 0)
                EXPECT_LE(Distance(SamplesOf(*loaded_), SamplesOf(*subject.image)), row.type >= 10 ? 3 : 0);
            else
                EXPECT_EQ(loaded_->GetWidth(), 0);
        }
        const std::unique_ptr<ZGenericROI> created(ZGenericROI::CreateImageFromFile(Path("out").c_str()));
        ASSERT_TRUE(created);
        EXPECT_EQ(created->GetType(), kTargets[std::ranges::find(row.codes, 0) - row.codes]);
        EXPECT_LE(Distance(SamplesOf(*created), SamplesOf(*subject.image)), 3);
    }

    ZSetTraceMode(Z_TRACE_MODE_PRINT);
    EXPECT_EQ(ZGenericROI::CreateImageFromFile(Path("missing").c_str()), nullptr);
    EXPECT_EQ(ZGetError(), 1102);
    EXPECT_EQ(ZGetTraceMode(), Z_TRACE_MODE_PRINT);
}

TEST_F(LoadImageTest, RefusesTheKindsThatItCannotRead)
{
    const struct {
        Z_PIXEL_TYPE pixels;
        const char* command;
        int code;
    } cases[] = {
        {Z_PIXEL_TYPE_BW8, "pamtotiff -lzw in > out", 1202},
        {Z_PIXEL_TYPE_BW8, "pamtotiff -miniswhite in > out", 1202},
        {Z_PIXEL_TYPE_BW8, "pamtotiff in > out && tiffset -s 254 1 out", 1202},
        {Z_PIXEL_TYPE_BW8, "pamtotiff in > t && tiffcp -t t out", 1105},
        {Z_PIXEL_TYPE_C24, "pamtotiff -truecolor -packbits in > out", 1202},
        {Z_PIXEL_TYPE_C24, "pamtotiff -truecolor in > t && tiffcp -p separate t out", 1202},
        {Z_PIXEL_TYPE_BW1, "pamtotiff -minisblack -packbits in > out", 1418},
        {Z_PIXEL_TYPE_BW1, "ppmtobmp -bpp 4 in > out", 1203},
        {Z_PIXEL_TYPE_BW8, "cjpeg in > t && head -c 60 t > out", 1215},
        {Z_PIXEL_TYPE_BW8, "cp in out", 1105},
        {Z_PIXEL_TYPE_BW8, "echo BM > out", 1103},
    };
    for (const auto& each : cases) {
        WritePnm(each.pixels);
        Shell(each.command);
        EXPECT_EQ(LoadAs(each.pixels, "out"), each.code) << each.command;
    }
}

TEST_F(LoadImageTest, ARoiMustHaveTheSizeOfTheFileAndKeepsItsSurroundings)
{
    for (const char* name : {"a.tif", "a.bmp", "a.jpg"}) {
        const FileSubject subject(Z_PIXEL_TYPE_C24);
        const std::vector<long> before = SamplesOf(*subject.image);
        Save(*subject.image, name);
        subject.roi->Load(Path(name).c_str());
        EXPECT_EQ(ZGetError(), 1403);

        ZSetJpegQuality(100);
        Save(*subject.roi, name);
        for (int y = 0; y < subject.roi->GetHeight(); ++y)
            std::memset(subject.roi->GetGenericImagePtr(0, y), 0, 3 * subject.roi->GetWidth());
        const std::string path = Path(name);
        std::vector<unsigned short> widePath(path.c_str(), path.c_str() + path.size() + 1);
        subject.roi->Load(widePath.data());
        EXPECT_EQ(ZGetError(), 0);
        EXPECT_LE(Distance(SamplesOf(*subject.image), before), 3) << name;
    }
}

TEST_F(LoadImageTest, TiffTextsComeFromTheDataAreaOrFromTheirEntry)
{
    const FileSubject subject(Z_PIXEL_TYPE_BW8);
    subject.image->SetTitle("abc");
    subject.image->SetAuthor("A. N. Author");
    subject.image->SetDate("2001:02:03 04:05:06");
    subject.image->SetComment("x");
    std::string tiff = Saved(*subject.image, 1);
    ASSERT_EQ(LoadBytesAs(Z_PIXEL_TYPE_BW8, tiff), 0);
    EXPECT_STREQ(loaded_->GetTitle(), "abc");
    EXPECT_STREQ(loaded_->GetAuthor(), "A. N. Author");
    EXPECT_STREQ(loaded_->GetDate(), "2001:02:03 04:05:06");
    EXPECT_STREQ(loaded_->GetComment(), "x");

    Shell("tiffset -s 269 xyz saved");
    ASSERT_EQ(LoadAs(Z_PIXEL_TYPE_BW8, "saved"), 0);
    EXPECT_STREQ(loaded_->GetTitle(), "xyz");

    SetTag(tiff, 269, 0, 0);
    SetTag(tiff, 315, UINT32_MAX, 200);
    SetNumberAt(tiff, NumberAt(tiff, TiffEntry(tiff, 282) + 8) + 4, 0);
    ASSERT_EQ(LoadBytesAs(Z_PIXEL_TYPE_BW8, tiff), 0);
    EXPECT_STREQ(loaded_->GetTitle(), "");
    EXPECT_STREQ(loaded_->GetAuthor(), "");
}

TEST_F(LoadImageTest, TiffStripsMustCoverTheImageAndNeverOverrunIt)
{
    const FileSubject subject(Z_PIXEL_TYPE_BW8, 3, 2);
    std::string packed = Saved(*subject.image, 4);
    packed.resize(NumberAt(packed, TiffEntry(packed, 273) + 8));
    const auto withStrip = [&](const std::string& strip) {
        SetTag(packed, 279, 1, strip.size());
        return packed + strip;
    };
    ASSERT_EQ(LoadBytesAs(Z_PIXEL_TYPE_BW8, withStrip("\xFD\x07\x80\x81\x09")), 0);
    EXPECT_THAT(SamplesOf(*loaded_), ElementsAre(7, 7, 7, 7, 9, 9));
    EXPECT_EQ(LoadBytesAs(Z_PIXEL_TYPE_BW8, withStrip("\xFD\x07")), 1103);

    std::string plain = Saved(*subject.image, 1);
    SetTag(plain, 279, 1, 5);
    EXPECT_EQ(LoadBytesAs(Z_PIXEL_TYPE_BW8, plain), 1103);
    SetNumberAt(plain, TiffEntry(plain, 279), 280, 2);
    ASSERT_EQ(LoadBytesAs(Z_PIXEL_TYPE_BW8, plain), 0) << "a lone strip needs no byte count";
    EXPECT_EQ(SamplesOf(*loaded_), SamplesOf(*subject.image));
}

TEST_F(LoadImageTest, BmpWithANegativeHeightIsReadTopDown)
{
    std::string bmp = Saved(*FileSubject(Z_PIXEL_TYPE_BW8, 1, 3).image, 7);
    SetNumberAt(bmp, 22, -3);
    ASSERT_EQ(LoadBytesAs(Z_PIXEL_TYPE_BW8, bmp), 0);
    EXPECT_THAT(SamplesOf(*loaded_), ElementsAre(34, 29, 24));
    SetNumberAt(bmp, 18, -1);
    EXPECT_EQ(LoadBytesAs(Z_PIXEL_TYPE_BW8, bmp), 1203);
}

TEST_F(LoadImageTest, JpegKeepsItsDensityAndMayEndEarly)
{
    const FileSubject subject(Z_PIXEL_TYPE_BW8);
    subject.image->SetPixelDimensions(0.1f, 0.2f, &ZUnit_mm);
    std::string jpeg = Saved(*subject.image, 10);
    jpeg.resize(jpeg.size() - 12);
    ASSERT_EQ(LoadBytesAs(Z_PIXEL_TYPE_BW8, jpeg), 0);

    float x = 0, y = 0;
    const ZMeasurementUnit* unit = nullptr;
    loaded_->GetResolution(x, y, unit);
    EXPECT_FLOAT_EQ(x, 100);
    EXPECT_FLOAT_EQ(y, 50);
    EXPECT_STREQ(unit->GetName(), "cm");
    EXPECT_EQ(LoadBytesAs(Z_PIXEL_TYPE_BW8, jpeg.replace(6, 4, "Exif")), 0);
}

TEST_F(LoadImageTest, DamagedFilesEndWithACodeOrAnImage)
{
    const std::pair<Z_PIXEL_TYPE, int> kinds[] = {
        {Z_PIXEL_TYPE_BW1, 0}, {Z_PIXEL_TYPE_BW8, 3}, {Z_PIXEL_TYPE_BW8, 4}, {Z_PIXEL_TYPE_C24, 2},
        {Z_PIXEL_TYPE_C16, 8}, {Z_PIXEL_TYPE_BW1, 6}, {Z_PIXEL_TYPE_BW8, 10}};
    ZSetTiffStripSize(10);
    testing::internal::CaptureStderr();
    for (const auto& [pixels, type] : kinds) {
        const FileSubject subject(pixels, 5, 4);
        subject.image->SetTitle("title");
        const std::string good = Saved(*subject.image, type);
        for (std::size_t i = 0; i < good.size(); ++i) {
            const bool mayLackItsEnd = type >= 6 && i + 20 > good.size();
            EXPECT_TRUE(LoadBytesAs(pixels, good.substr(0, i)) > 999 || mayLackItsEnd)
                << type << " cut at " << i;
            for (const char flip : {'\x01', '\x80', '\xFF'}) {
                std::string damaged = good;
                damaged[i] ^= flip;
                EXPECT_TRUE(LoadBytesAs(pixels, damaged) > 999 || !loaded_->Void());
            }
        }
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(LoadImageTest, MemoryModeCarriesWholeFiles)
{
    const FileSubject subject(Z_PIXEL_TYPE_C24);
    const std::string expected = Saved(*subject.image, 2);
    std::string block(4000, '\0');
    const auto open = [&](std::size_t size) {
        OpenRam(reinterpret_cast<unsigned char*>(block.data()), size);
    };

    open(block.size());
    EXPECT_EQ(Save(*subject.image, "unused.tif"), 0);
    EXPECT_EQ(block.substr(0, CloseRam()), expected);
    open(expected.size());
    EXPECT_EQ(LoadAs(Z_PIXEL_TYPE_C24, "unused.tif"), 0);
    EXPECT_EQ(SamplesOf(*loaded_), SamplesOf(*subject.image));
    open(100);
    EXPECT_EQ(Save(*subject.image, "unused.jpg"), 1216);
    CloseRam();
}

TEST(ImageStreamTest, MemoryModeStaysInsideItsBlock)
{
    unsigned char block[10] = {};
    OpenRam(block, sizeof block);
    EXPECT_EQ(zputc('\xFF', nullptr), 0);
    EXPECT_EQ(zferror(nullptr), 0);
    EXPECT_EQ(zfwrite("abcdefghijklmnop", 4, 4, nullptr), 2u);
    EXPECT_EQ(zfflush(nullptr), -1);

    EXPECT_EQ(zfseek(nullptr, 2, SEEK_CUR), -1);
    EXPECT_EQ(zfseek(nullptr, -1, SEEK_SET), -1);
    EXPECT_EQ(zftell(nullptr), 9);
    EXPECT_EQ(zfseek(nullptr, -10, SEEK_END), 0);
    EXPECT_EQ(zgetc(nullptr), 255);
    EXPECT_EQ(CloseRam(), 9);

    OpenRam(block, sizeof block);
    char copy[10];
    EXPECT_EQ(zfread(copy, 1, 10, nullptr), 10u);
    EXPECT_EQ(zferror(nullptr), -1) << "reaching the end counts";
    EXPECT_EQ(zgetc(nullptr), -1);
    EXPECT_EQ(zputc('x', nullptr), -1);
    CloseRam();
}

} // namespace
} // namespace Testing
