// From surfaces to images: pixel values, saved files and the choice of display types.
#include "Bench.h"

#include "Acquisition/DisplayManager.h"
#include "Acquisition/ImageFileFormats.h"
#include "Acquisition/SurfaceTranslation.h"
#include "support/studio/StudioTest.h"

#include <filesystem>
#include <set>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kWidth = 37;
constexpr int kHeight = 7;
constexpr int kPaddingBytes = 6;

enum Component { kRed, kGreen, kBlue, kLuminance, kUnused };

struct Field {
    Component component;
    int bits;
};

/// The fields of one pixel, from its lowest bit.
using PlaneLayout = std::vector<Field>;

struct Format {
    std::string name;
    std::vector<PlaneLayout> planes;
    std::vector<int> displayTypes;
};

/// The picture of every test. Pixel (5, 6) is pure red at full luminance.
unsigned Sample(Field field, int x, int y)
{
    const unsigned top = (1u << field.bits) - 1;
    if (x == 5 && y == 6)
        return field.component == kGreen || field.component == kBlue ? 0 : top;
    return (x * 7919u + y * 104729u + field.component * 15485863u) * 2654435761u >> 11 & top;
}

Script::Plane Render(const PlaneLayout& layout)
{
    int pixelBits = 0;
    for (const Field& field : layout)
        pixelBits += field.bits;
    const int pixelBytes = (pixelBits + 7) / 8;

    Script::Plane plane{{}, kWidth * pixelBytes + kPaddingBytes};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint64_t pixel = 0;
            for (auto field = layout.rbegin(); field != layout.rend(); ++field)
                pixel = pixel << field->bits | Sample(*field, x, y);
            for (int i = 0; i < pixelBytes; ++i)
                plane.bytes.push_back(static_cast<std::uint8_t>(pixel >> 8 * i));
        }
        // The last row ends with its pixels, so that reading a whole pitch is caught.
        plane.bytes.insert(plane.bytes.end(), y + 1 < kHeight ? kPaddingBytes : 0, 0xEE);
    }
    return plane;
}

std::vector<Format> AllFormats()
{
    const auto bgr = [](int blue, int green, int red, std::vector<Field> rest = {}) {
        rest.insert(rest.begin(), {{kBlue, blue}, {kGreen, green}, {kRed, red}});
        return rest;
    };
    const auto grey = [](int bits) { return PlaneLayout{{kLuminance, bits}}; };
    const PlaneLayout rgb15 = bgr(5, 5, 5, {{kUnused, 1}});

    std::vector<Format> formats = {
        {"RGB15", {rgb15}, {1}},
        {"RGB16", {bgr(5, 6, 5)}, {1}},
        {"RGB24", {bgr(8, 8, 8)}, {1}},
        {"RGB15Y8", {rgb15, grey(8)}, {1, 2, 3}},
        {"RGB16Y8", {bgr(5, 6, 5), grey(8)}, {1, 2, 3}},
        {"RGB10_10_10", {bgr(10, 10, 10, {{kUnused, 2}})}, {1}},
        {"RGB10_12_10", {bgr(10, 12, 10)}, {1}},
        {"RGB48", {bgr(16, 16, 16)}, {1}},
        {"YRGB64", {bgr(16, 16, 16, grey(16))}, {1, 2, 3}},
    };
    for (const char* name : {"ARGB32", "RGB32", "YRGB32"})
        formats.push_back({name, {bgr(8, 8, 8, {{kUnused, 8}})}, {1}});
    for (const char* name : {"ARGB64", "RGB64"})
        formats.push_back({name, {bgr(16, 16, 16, {{kUnused, 16}})}, {1}});

    for (const int bits : {8, 10, 12, 14, 16}) {
        const std::string depth = std::to_string(bits);
        const Format planar{"RGB" + std::to_string(3 * bits) + "PL",
                            {{{kRed, bits}}, {{kGreen, bits}}, {{kBlue, bits}}},
                            {1, 4}};
        formats.push_back(planar);
        formats.push_back({"Y" + depth, {grey(bits)}, {2}});
        formats.push_back({"BAYER" + depth, {grey(bits)}, {bits == 8 ? 1 : 2}});
        if (bits == 14)
            continue;
        formats.push_back({"RGB24Y" + depth, {bgr(8, 8, 8), grey(bits)}, {1, 2, 3}});
        for (const int luminanceBits : {8, 10, 12, 16}) {
            formats.push_back(
                {planar.name + "Y" + std::to_string(luminanceBits), planar.planes, {1, 2, 3, 4, 5}});
            formats.back().planes.push_back(grey(luminanceBits));
        }
    }
    return formats;
}

Format FindFormat(const std::string& name)
{
    const std::vector<Format> formats = AllFormats();
    return *std::ranges::find(formats, name, &Format::name);
}

std::map<Component, Field> FieldsOf(const Format& format)
{
    std::map<Component, Field> fields;
    for (const PlaneLayout& plane : format.planes) {
        for (const Field& field : plane)
            fields.emplace(field.component, field);
    }
    return fields;
}

std::string ExpectedText(const std::map<Component, Field>& fields, int x, int y)
{
    const auto value = [&](Component component) {
        return std::to_string(Sample(fields.at(component), x, y));
    };
    std::string text = "Pos=(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
    if (fields.contains(kRed))
        text += "RGB=(" + value(kRed) + "," + value(kGreen) + "," + value(kBlue) + ") ";
    return fields.contains(kLuminance) ? text + "Y=" + value(kLuminance) : text;
}

class DisplayTest : public Testing::StudioTest, protected Bench {
protected:
    DisplayTest()
    {
        SetImageSize(kWidth, kHeight);
        source_->SetActive();
    }

    bool Select(const std::string& format)
    {
        source_->channel_.SetParam(TQ_ColorFormat, format);
        return display_.Update(source_->RetrieveSurfaceInfo());
    }

    TqHandle Show(const Format& format)
    {
        Select(format.name);
        std::vector<Script::Plane> planes;
        std::ranges::transform(format.planes, std::back_inserter(planes), Render);
        return Deliver(planes);
    }

    std::string File(const std::string& name) const { return folder_ / name; }

    std::set<std::string> SavedFiles() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
            names.insert(entry.path().filename());
        return names;
    }

    DisplayManager display_{&Open(AreaScanCamera()).currentSurface_, lock_.native_handle()};
    Testing::TemporaryDirectory folder_;
};

TEST_F(DisplayTest, EveryFormatGivesItsPixels)
{
    ASSERT_EQ(AllFormats().size(), 49u);
    ASSERT_EQ(GetColorFormats().size(), 49u);
    for (const Format& format : AllFormats()) {
        SCOPED_TRACE(format.name);
        Show(format);
        EXPECT_THAT(display_.GetDisplayTypes(), testing::ElementsAreArray(format.displayTypes));
        EXPECT_EQ(display_.GetDefaultDisplayType(), format.displayTypes.back());
        EXPECT_EQ(display_.GetPixelInfo(kWidth, 0) + display_.GetPixelInfo(0, kHeight) +
                      display_.GetPixelInfo(-1, 0),
                  "");
        if (format.name == "BAYER8")
            continue; // its colours are interpolated, and have a test of their own

        const auto fields = FieldsOf(format);
        const auto* color = dynamic_cast<ZImage<ZC24>*>(display_.GetFirstImage());
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                ASSERT_EQ(display_.GetPixelInfo(x, y), ExpectedText(fields, x, y));
                if (!color)
                    continue;
                const auto topByte = [&](Component c) {
                    return Sample(fields.at(c), x, y) >> (fields.at(c).bits - 8);
                };
                const ZC24 pixel = color->GetPixel(x, y);
                ASSERT_EQ(std::tuple(pixel.m_un8C0, pixel.m_un8C1, pixel.m_un8C2),
                          std::tuple(topByte(kRed), topByte(kGreen), topByte(kBlue)));
            }
        }
    }
}

TEST_F(DisplayTest, WrapsTheSurfaceAndScalesItOnce)
{
    const TqHandle surface = Show(FindFormat("Y10"));
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(display_.GetPixelInfo(5, 6), "Pos=(5, 6) Y=1023");
        EXPECT_FALSE(Select("Y10"));
    }
    const auto& image = dynamic_cast<ZImage<ZBW16>&>(*display_.GetFirstImage());
    EXPECT_EQ(reinterpret_cast<std::int64_t>(image.GetImagePtr()),
              driver_->PeekInteger(surface, TQ_SurfaceAddr));
    EXPECT_EQ(image.GetPixel(5, 6).Value, 1023 << 6);
}

TEST_F(DisplayTest, FailedTranslationShowsNothingUntilOneSucceeds)
{
    const Format format = FindFormat("RGB30PL");
    Show(format);
    EXPECT_EQ(display_.GetPixelInfo(5, 6), "Pos=(5, 6) RGB=(1023,0,0) ");

    Show(format);
    driver_->Refuse({.id = TQ_SurfacePitch + 2});
    EXPECT_EQ(display_.GetPixelInfo(5, 6), "");
    EXPECT_FALSE(display_.SaveCurrentImage(File("x.bmp"), DrawType::Color));
    driver_->ClearRefusals();
    EXPECT_EQ(display_.GetPixelInfo(1, 2), ExpectedText(FieldsOf(format), 1, 2));
}

TEST_F(DisplayTest, RefusesSurfacesThatDoNotSuitTheFormat)
{
    const struct {
        const char* format;
        TqParamId id;
        int value;
    } cases[] = {{"Y8", TQ_SurfaceColorFormat, 14},
                 {"BAYER10", TQ_SurfaceColorFormat, 10},
                 {"RGB24Y10", TQ_SurfaceColorFormat, 83},
                 {"RGB30PL", TQ_SurfaceColorFormat, 94},
                 {"YRGB64", TQ_SurfaceColorFormat, 80},
                 {"RGB24", TQ_SurfaceColorFormat, 2},
                 {"RGB24", TQ_SurfaceAddr, 0},
                 {"RGB48", TQ_SurfacePitch, 5 * kWidth}};
    for (const auto& c : cases) {
        driver_->Poke(Show(FindFormat(c.format)), c.id, c.value);
        EXPECT_EQ(display_.GetPixelInfo(0, 0), "") << c.format;
    }
}

TEST_F(DisplayTest, PackedLuminanceCanBeLeftOut)
{
    Show(FindFormat("YRGB64"));
    Tessacq::Surface& surface = *source_->currentSurface_.GetSurface();
    ZImage<ZBW16> red, green, blue, luminance;
    Translation::UpdateImageConfig(surface, red, green, blue);
    EXPECT_EQ(green.GetPixel(3, 4).Value, Sample({kGreen, 16}, 3, 4));
    Translation::UpdateImageConfig(surface, red, green, blue, luminance);
    EXPECT_EQ(luminance.GetPixel(3, 4).Value, Sample({kLuminance, 16}, 3, 4));
}

TEST_F(DisplayTest, MosaicFollowsThePatternAndCanBeShownRaw)
{
    const Format format = FindFormat("BAYER8");
    Script::Plane plane = Render(format.planes[0]);
    ZImage<ZBW8> mosaic;
    mosaic.SetImagePtr(kWidth, kHeight, plane.bytes.data(), plane.pitchBytes * 8);
    ZImage<ZC24> expected(kWidth, kHeight);
    const auto expectedText = [&](int evenCol, int evenRow) {
        ClrBayerToC24(&mosaic, &expected, evenCol, evenRow, 1, 0);
        const ZC24 pixel = expected.GetPixel(3, 2);
        return "Pos=(3, 2) RGB=(" + std::to_string(pixel.m_un8C0) + "," + std::to_string(pixel.m_un8C1) +
               "," + std::to_string(pixel.m_un8C2) + ") ";
    };
    for (const auto& [pattern, evenCol, evenRow] : {std::tuple{1, 1, 1}, {2, 0, 1}, {3, 1, 0}, {4, 0, 0}}) {
        Poke(TQ_CfaPattern, pattern);
        Show(format);
        EXPECT_EQ(display_.GetPixelInfo(3, 2), expectedText(evenCol, evenRow)) << pattern;
    }

    Poke(TQ_CfaDecoding, 1);
    Poke(TQ_CfaPattern, 1);
    Show(format);
    EXPECT_THAT(display_.GetDisplayTypes(), ElementsAre(DisplayType::Luminance));
    EXPECT_EQ(display_.GetDefaultDisplayType(), DisplayType::Luminance);
    EXPECT_TRUE(display_.SaveCurrentImage(File("raw.bmp"), DrawType::Luminance));
    EXPECT_EQ(display_.GetPixelInfo(3, 2), "");

    Poke(TQ_CfaDecoding, 2);
    Select("BAYER8");
    EXPECT_EQ(display_.GetPixelInfo(3, 2), expectedText(1, 1)) << "not the colours of the frame before";
}

TEST(DisplayTypeTest, TextsAndImagesFollowTheirTables)
{
    using enum DrawType::Type;
    const struct {
        int displayType;
        const char* text;
        std::vector<DrawType::Type> drawTypes;
    } rows[] = {
        {0, "", {}},
        {DisplayType::Color, "Color", {Color}},
        {DisplayType::Luminance, "Luminance", {Luminance}},
        {DisplayType::ColorAndLuminance, "Color and Luminance", {Color, Luminance}},
        {DisplayType::ColorAndPlanes,
         "Color and individual planes",
         {Color, RedPlane, GreenPlane, BluePlane}},
        {DisplayType::LuminanceAndPlanes,
         "Luminance and individual planes",
         {Luminance, RedPlane, GreenPlane, BluePlane}},
        {6, "", {}},
    };
    for (const auto& row : rows) {
        const auto displayType = static_cast<DisplayType::Type>(row.displayType);
        EXPECT_EQ(DisplayType::GetText(displayType), row.text);
        EXPECT_EQ(DisplayManager::GetDrawTypes(displayType), row.drawTypes) << row.text;
    }
    EXPECT_THAT(DisplayType::GetValues(), ElementsAre(1, 2, 3, 4, 5));
    EXPECT_EQ(DrawType::GetText(static_cast<DrawType::Type>(0)), "");
    EXPECT_EQ(DrawType::GetText(static_cast<DrawType::Type>(6)), "");
}

TEST_F(DisplayTest, SavesOneFileForEachImage)
{
    Show(FindFormat("RGB24PL"));
    EXPECT_TRUE(display_.SaveCurrentImages(File("capture.bmp"), DisplayType::ColorAndPlanes));
    EXPECT_THAT(SavedFiles(), ElementsAre("capture - Blue Plane.bmp", "capture - Color.bmp",
                                          "capture - Green Plane.bmp", "capture - Red Plane.bmp"));
    ZImage<ZBW8> green;
    green.Load(File("capture - Green Plane.bmp").c_str());
    ASSERT_EQ(green.GetWidth(), kWidth);
    EXPECT_EQ(green.GetPixel(30, 1).Value, Sample({kGreen, 8}, 30, 1));
}

TEST_F(DisplayTest, SaveTellsWhenNothingWasWritten)
{
    Select("Y10");
    EXPECT_FALSE(display_.SaveCurrentImage(File("early.tif"), DrawType::Luminance));
    Show(FindFormat("Y10"));
    for (const char* name : {"x.bmp", "x.png", "x", "missing/x.tif"}) {
        EXPECT_FALSE(display_.SaveCurrentImage(File(name), DrawType::Luminance)) << name;
        EXPECT_FALSE(display_.SaveCurrentImages(File(name), DisplayType::Luminance)) << name;
    }
    EXPECT_FALSE(display_.SaveCurrentImage(File("x.tif"), DrawType::Color));
    EXPECT_THAT(SavedFiles(), IsEmpty());
    EXPECT_TRUE(display_.SaveCurrentImage(File("x.tif"), DrawType::Luminance));
}

// What the save dialog offers and refuses must be what the image library writes.
TEST_F(DisplayTest, EachFileFormatHoldsTheImagesThatTheLibraryWritesInIt)
{
    std::set<int> pixelTypes;
    for (const Format& format : AllFormats()) {
        SCOPED_TRACE(format.name);
        Show(format);
        std::set<DrawType::Type> drawTypes;
        for (const int displayType : format.displayTypes)
            for (const DrawType::Type drawType :
                 DisplayManager::GetDrawTypes(static_cast<DisplayType::Type>(displayType)))
                drawTypes.insert(drawType);
        for (const DrawType::Type drawType : drawTypes) {
            const int pixelType = display_.GetImageType(drawType);
            pixelTypes.insert(pixelType);
            for (const ImageFileFormat& file : ImageFileFormats()) {
                const std::string name = File(std::string("x.") + file.extension);
                EXPECT_EQ(display_.SaveCurrentImage(name, drawType), file.CanHold(pixelType))
                    << DrawType::GetText(drawType) << " as " << file.name;
                std::filesystem::remove(name);
            }
        }
    }
    EXPECT_EQ(pixelTypes.size(), 6u) << "a pixel type of the studio's images is not tried";
    EXPECT_EQ(FormatOfFile("/a.b/x.TIF"), &ImageFileFormats()[2]);
    EXPECT_EQ(FormatOfFile("/a.tif/x"), nullptr);
    EXPECT_EQ(FormatOfFile("x.png"), nullptr);
}

TEST_F(DisplayTest, UnknownFormatChangesNothing)
{
    EXPECT_FALSE(display_.Update({.colorFormat_ = "YUV422"}));
    EXPECT_EQ(ErrorOf([&] { display_.GetDisplayTypes(); }), "Invalid object!");
    EXPECT_TRUE(Select("RGB24Y8"));
    const ZGenericROI* image = display_.GetFirstImage();
    EXPECT_FALSE(display_.Update({.colorFormat_ = "YUV422"}));
    EXPECT_EQ(display_.GetFirstImage(), image);
    EXPECT_TRUE(display_.HasSeveralDisplayTypes());
    EXPECT_FALSE(display_.IsAvailable(DisplayType::ColorAndPlanes));
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
