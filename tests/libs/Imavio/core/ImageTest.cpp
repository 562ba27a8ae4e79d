#include "core/Debugging.h"
#include "support/imavio/ImageFixture.h"
#include "support/imavio/Streams.h"

#include <cmath>
#include <sstream>

using namespace Testing;
using testing::ElementsAre;

namespace {

std::ptrdiff_t Offset(const ZGenericROI& roi, int x, int y)
{
    return static_cast<const char*>(roi.GetGenericImagePtr(x, y)) -
           static_cast<const char*>(roi.GetTopParent()->GetGenericImagePtr(0, 0));
}

/// Type, bits, planes, depth code, colour system, and the archive codes of image and ROI.
template <class T>
void ExpectConstants(std::array<int, 7> expected)
{
    static_assert(std::is_trivial_v<T>);
    const ZImage<T> image;
    const ZROI<T> roi;
    const bool archivable = expected[5] != 0;
    EXPECT_EQ((std::array{image.GetType(), image.GetBitsPerPixel(), image.GetPlanesPerPixel(),
                          image.GetBitsPerPixelCode(), int{roi.GetColorSystem()},
                          archivable ? image.GetSerializationType() : 0,
                          archivable ? roi.GetSerializationType() : 0}),
              expected);
    EXPECT_EQ(image.GetDataType(), 1);
    if (!archivable) {
        EXPECT_THAT([&] { roi.GetSerializationType(); }, ThrowsCode(1031));
    }
}

TEST(PixelTypes, ReportTheirConstants)
{
    ExpectConstants<ZBW1>({0, 1, 1, 0x01, 1, 33, 46});
    ExpectConstants<ZBW8>({1, 8, 1, 0x02, 2, 34, 47});
    ExpectConstants<ZBW16>({2, 16, 1, 0x04, 2, 35, 48});
    ExpectConstants<ZBW32>({3, 32, 1, 0x08, 2, 36, 49});
    ExpectConstants<ZC15>({4, 16, 3, 0x04, 4, 37, 50});
    ExpectConstants<ZC16>({5, 16, 3, 0x04, 4, 38, 51});
    ExpectConstants<ZC24>({6, 24, 3, 0x20, 4, 39, 52});
    ExpectConstants<ZC24A>({7, 32, 4, 0x08, 4, 41, 54});
    ExpectConstants<ZSubPixel64>({9, 64, 1, 0x10, 0, 42, 55});
    ExpectConstants<ZComplex64>({10, 64, 1, 0x10, 2, 43, 56});
    ExpectConstants<ZRaw32>({11, 32, 1, 0x08, 0, 44, 57});
    ExpectConstants<ZRaw96>({12, 96, 1, 0x40, 0, 45, 58});
    ExpectConstants<ZYUY2>({13, 16, 3, 0x04, 7, 40, 53});
    ExpectConstants<ZFLOAT32>({14, 32, 1, 0x08, 2, 0, 0});
    ExpectConstants<ZFLOAT64>({15, 64, 1, 0x10, 2, 0, 0});
    EXPECT_THAT(ExactImage<ZC24>(1, 1, {{1, 2, 3}}).Bytes(), ElementsAre(3, 2, 1));
}

TEST(Image, PadsAndAlignsItsRowsAndRefusesBadSizes)
{
    ZOk();
    EXPECT_EQ(ZImage<ZC24>(641, 1).GetBitsPerRow(), 15552);
    EXPECT_EQ(ZImage<ZBW8>(5, 0).GetBitsPerRow(), 192);
    EXPECT_TRUE(ZImage<ZBW8>(5, 0).Void());

    ZImage<ZBW8> image(10, 3);
    const ZBW8* pixels = image.GetImagePtr();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pixels) % 32, 0u);
    const int cases[][3] = {
        {10, 3, 0}, {65535, 65536, 1422}, {INT_MAX, 1, 1422}, {-1, 1, 1011}, {1, -1, 1012}};
    for (const auto& [width, height, code] : cases) {
        image.SetSize(width, height);
        EXPECT_EQ(TakeError(), code);
        EXPECT_EQ(image.GetImagePtr(), pixels);
        EXPECT_EQ(image.GetWidth(), 10);
    }
    image.SetImagePtr(1, -1, nullptr, 0);
    EXPECT_EQ(TakeError(), 1012);
    EXPECT_EQ(image.GetImagePtr(), pixels);
}

TEST(Image, WrapsACallersBufferUntilItIsResized)
{
    std::uint8_t memory[96];
    ZImage<ZC24> image(40, 40);
    ZROI<ZC24> roi(&image, 5, 1, 30, 30);
    image.SetImagePtr(10, 3, memory, 0);
    EXPECT_EQ(image.GetBitsPerRow(), 256);
    EXPECT_EQ(roi.GetGenericImagePtr(0, 0), memory + 47);
    EXPECT_EQ(roi.GetExtent(), (Zendrel::Imavio::GenericRoiExtent{5, 1, 5, 2}));
    image.SetSize(10, 3);
    EXPECT_EQ(image.GetGenericImagePtr(0, 0), memory);
    image.SetSize(10, 2);
    EXPECT_NE(image.GetGenericImagePtr(0, 0), memory);
}

TEST(Roi, AddressesThePixelsOfItsImage)
{
    ZOk();
    ZImage<ZBW8> gray(100, 50);
    ZROI<ZBW8> roi(&gray, 10, 20, 30, 10);
    ZROI<ZBW8> inner(&roi, 5, 2, 4, 4);
    EXPECT_THAT((std::array{roi.GetRowPitch(), roi.GetSkip(), roi.GetImgPitch()}),
                ElementsAre(120, 90, 1200));
    EXPECT_EQ(Offset(roi, 3, 4), 2893);
    EXPECT_EQ(Offset(inner, 1, 1), 23 * 120 + 16);
    EXPECT_TRUE(Zendrel::Imavio::Debugging::IsPointerInROI(roi.GetImagePtr(29, 9), &roi));
    EXPECT_FALSE(Zendrel::Imavio::Debugging::IsPointerInROI(roi.GetImagePtr(30, 0), &roi));

    ZImage<ZBW1> bits(100, 50);
    ZROI<ZBW1> bitRoi(&bits, 10, 20, 30, 10);
    EXPECT_EQ(Offset(bitRoi, 3, 4), 577);
    EXPECT_EQ(bitRoi.GetBitIndex(3, 4), 5);
    auto& byte = *static_cast<std::uint8_t*>(bitRoi.GetGenericImagePtr(3, 4));
    byte = 0x82;
    bitRoi.SetPixel(9, 3, 4);
    bitRoi.SetPixel(0, 4, 4);
    EXPECT_EQ(byte, 0x84);
    EXPECT_EQ(bitRoi.GetPixel(3, 4), 1u);

    roi.Detach();
    EXPECT_TRUE(inner.Void());
    EXPECT_EQ(ZGetError(), 0);
    EXPECT_EQ(inner.GetSkip() + inner.GetRowPitch() + inner.GetTotalWidth() + inner.GetBitIndex(0, 0), 0);
    EXPECT_EQ(ZGetError(), 1416);
}

TEST(Roi, SharesTheChromaOfYuy2Pairs)
{
    ExactImage<ZYUY2> image(6, 1,
                            {{1, 10, 20}, {2, 99, 99}, {3, 31, 41}, {4, 99, 99}, {5, 50, 60}, {6, 99, 99}});
    EXPECT_THAT(image.Bytes(), ElementsAre(1, 10, 2, 20, 3, 31, 4, 41, 5, 50, 6, 60));
    EXPECT_EQ(image.GetPixel(1, 0), (ZYUY2{2, 20, 30}));
    EXPECT_EQ(image.GetPixel(5, 0), (ZYUY2{6, 50, 60}));

    ZROI<ZYUY2> roi(&image, 2, 0, 2, 1);
    roi.SetPixel({7, 30, 40}, 0, 0);
    roi.SetPixel({9, 9, 9}, 2, 0);
    EXPECT_EQ(image.GetPixel(2, 0), (ZYUY2{7, 30, 40}));
    EXPECT_EQ(roi.GetPixel(1, 0), (ZYUY2{4, 40, 50}));
    EXPECT_EQ(roi.GetImagePtr(0, 0), nullptr);
    EXPECT_EQ(ZGetError(), 1418);
}

TEST(Roi, AsksItsImageForThePixelDimensions)
{
    ZImage<ZBW8> image(4, 4);
    ZROI<ZBW8> roi(&image, 0, 0, 1, 1);
    roi.SetResolution(2, 4, &ZUnit_mm);
    roi.SetResolution(2, 0, &ZUnit_m);
    EXPECT_EQ(TakeError(), 1409);

    float x = 0, y = 0;
    const ZMeasurementUnit* unit = nullptr;
    roi.GetPixelDimensions(x, y, unit);
    EXPECT_EQ(std::pair(x, y), std::pair(0.5f, 0.25f));
    roi.SetPixelDimensions(0, 2, nullptr);
    roi.GetResolution(x, y, unit);
    EXPECT_EQ(std::pair(x, y), std::pair(INFINITY, 0.5f));
    EXPECT_STREQ(unit->GetName(), "mm");
}

TEST(Roi, ChecksCompatibilityUpToTheFirstMismatch)
{
    const ZImage<ZBW8> a(4, 2), turned(2, 4);
    const ZImage<ZBW16> deep(4, 2);
    EXPECT_EQ(TracesOf([&] { EXPECT_EQ(a.SameSize(&turned), 1403); }), "");
    EXPECT_EQ(a.SameSizeDepthType(&deep, 0, 0), 1404);
    EXPECT_EQ(a.SameSizeDepthType(&a, Z_DEPTH_16, 0), 1004);
    EXPECT_EQ(a.SameSizeDepthType(&a, Z_DEPTH_8, 2), 1005);
    EXPECT_EQ(a.SameSizeDepthType(&a, Z_DEPTH_8 | Z_DEPTH_16, 1), 0);
}

TEST(Roi, DumpsItselfAndItsChildren)
{
    ZROI<ZBW8> roi(nullptr, 3, 4, 10, 20);
    ZROI<ZBW8> child(&roi, 1, 1, 1, 1);
    roi.SetTitle("the title");
    roi.SetTitle(roi.GetTitle() + 4);
    std::ostringstream dump;
    dump << roi;
    EXPECT_THAT(dump.str(), testing::HasSubstr("m_pszDateASCII = NULL\nm_pszTitleASCII = title\n"));
    EXPECT_THAT(dump.str(), testing::HasSubstr("Dumping children : \n   Dumping ZGenericROI( 0x"));
    EXPECT_THAT(dump.str(),
                testing::HasSubstr("m_bMaskOffsets = FALSEm_n32CursorX = 0m_n32CursorY = 0)m_n32OrgX = 3\n"
                                   "m_n32OrgY = 4\nm_n32Height = 20\nm_n32Width = 10\n"
                                   "m_eColorSystem = Z_COLOR_SYSTEM_GRAY_LEVEL\n"));
    EXPECT_THROW(dump << ZImage<ZBW8>(), int);
}

} // namespace
