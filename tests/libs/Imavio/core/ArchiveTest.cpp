#include "io/FileSerializer.h"
#include "io/FileUtilities.h"
#include "support/Files.h"
#include "support/imavio/ImageFixture.h"
#include "support/imavio/Streams.h"

using namespace Testing;
using testing::ElementsAre;
using Extent = Zendrel::Imavio::GenericRoiExtent;

namespace {

constexpr int kOne = 0x3F800000;
constexpr int kNone = 0x656E6F4E;
constexpr unsigned short kTitle[] = {0x3A9, 'h', 'm', 0};

Bytes Header(unsigned char type, unsigned char version = 4)
{
    return {0x5A, type, version, static_cast<unsigned char>(0x5A ^ type ^ version)};
}

/// The header, eight empty texts, and the number of children.
Bytes Opening(unsigned char type, int children, unsigned char version = 4)
{
    return Join({Header(type, version), Bytes(32), Fields({children})});
}

Bytes Closing(Extent e)
{
    return Fields({e.OrgX, e.OrgY, e.Width, e.Height, 2, 0, 0, 0});
}

/// A ZBW8 image of 10, 20 / 30, 40.
Bytes SmallArchive(unsigned char version = 4, Bytes child = {})
{
    const Bytes dimension =
        version > 2 ? Fields({kOne, 0, kOne, kNone, 0, 0, 0}) : Fields({kOne, kOne, kNone, 0, 0, 0});
    return Join({Opening(34, !child.empty(), version),
                 child,
                 Closing({0, 0, 2, 2}),
                 Fields({8, 192}),
                 {10, 20},
                 Bytes(22, kSentinel),
                 {30, 40},
                 Bytes(22, kSentinel),
                 dimension,
                 dimension});
}

Bytes Saved(const ZGenericROI& object)
{
    MemoryWriter writer;
    object.Save(&writer);
    return writer.Written();
}

/// Answers the error code, and checks that a load that fails puts the stream back.
int LoadFrom(const Bytes& archive, ZGenericROI& object)
{
    MemoryReader reader(archive);
    ZOk();
    object.Load(&reader);
    const int code = TakeError();
    const bool onlyClipped = code == 1414 || code == 1011;
    if (code != 0 && !onlyClipped && code != 32767) {
        EXPECT_EQ(reader.GetCurrentPos(), 0);
    }
    return code;
}

/// An image over a buffer with a 10-byte pitch, holding two ROIs with a sub-ROI each.
Bytes TreeArchive()
{
    ExactImage<ZBW8> image(10, 3);
    Generate(image, [](int x, int y) { return 10 * y + x; });
    image.SetTitle(kTitle);
    image.SetAuthor("me");
    image.SetPixelDimensions(2, 3, &ZUnit_mm);
    ZROI<ZBW8> a(&image, 1, 1, 4, 2), a1(&a, 1, 0, 2, 2), b(&image, 6, 0, 4, 3), b1(&b, 3, 2, 1, 1);
    b.SetComment("second");
    b.SetMaskOffsets(1);
    return Saved(image);
}

TEST(Archive, HasTheSameBytesInMemoryAndInFiles)
{
    ZOk();
    ZImage<ZBW8> image(2, 2);
    FillWithSentinel(image);
    SetPixels(image, {10, 20, 30, 40});
    const Bytes expected = SmallArchive();
    ASSERT_EQ(expected.size(), 184u);
    EXPECT_EQ(Saved(image), expected);

    const TemporaryDirectory folder;
    const std::string path = folder / "two";
    image.Save(
        std::unique_ptr<ZSerializer>(ZSerializer::CreateFileWriter(path, ZSerializer::FileWriterMode_Create))
            .get());
    image.Save(ZFileUtilities::FileHandle(std::fopen(path.c_str(), "ab")).get());
    const std::string content = ReadFile(path);
    EXPECT_EQ(Bytes(content.begin(), content.end()), Join({expected, expected}));

    const std::unique_ptr<ZSerializer> reader(ZSerializer::CreateFileReader(path));
    const std::unique_ptr<ZGenericROI> first(ZGenericROI::CreateGenericROIFromArchive(reader.get()));
    first->Load(reader.get());
    EXPECT_EQ(Saved(*first), expected);

    const ZFileUtilities::FileHandle file(std::fopen(path.c_str(), "rb"));
    std::fseek(file.get(), 184, SEEK_SET);
    ZImage<ZBW8> second(7, 7);
    second.Load(file.get());
    EXPECT_THAT(PixelsOf(second), ElementsAre(10, 20, 30, 40));
    EXPECT_EQ(ZGetError(), 0);
}

TEST(Archive, OlderVersionsLoad)
{
    for (const unsigned char version : {0, 1, 2, 3}) {
        ZImage<ZBW8> image;
        EXPECT_EQ(LoadFrom(SmallArchive(version), image), 0);
        EXPECT_EQ(Saved(image), SmallArchive());
    }
}

TEST(Archive, ARefusedHeaderOrDirectionTouchesNothing)
{
    ExactImage<ZBW16> deep(1, 1, {7});
    EXPECT_EQ(LoadFrom(SmallArchive(), deep), 1111);
    EXPECT_EQ(LoadFrom(Header(35, 5), deep), 1108);
    EXPECT_EQ(LoadFrom({0x5A, 35, 4, 0}, deep), 1105);
    EXPECT_EQ(LoadFrom({0x5B}, deep), 1105);

    MemoryReader reader(Header(35));
    deep.Save(&reader);
    EXPECT_EQ(TakeError(), 1114);
    MemoryWriter writer;
    deep.Load(&writer);
    EXPECT_EQ(TakeError(), 1113);
    ZFileSerializer closed;
    deep.Save(&closed);
    EXPECT_EQ(TakeError(), 1112);
    deep.Load(&closed);
    EXPECT_EQ(TakeError(), 1112);
    EXPECT_THAT(PixelsOf(deep), ElementsAre(7));

    EXPECT_EQ(Saved(ZImage<ZFLOAT32>(1, 1)), Bytes());
    EXPECT_EQ(TakeError(), 1031);
}

TEST(Archive, ATreeOverACallersBufferSurvives)
{
    ZImage<ZBW8> image(50, 50);
    ZROI<ZBW8> former(&image, 0, 0, 1, 1);
    ASSERT_EQ(LoadFrom(TreeArchive(), image), 0);
    ASSERT_EQ(LoadFrom(TreeArchive(), image), 0);
    EXPECT_EQ(former.GetParent(), nullptr);
    EXPECT_THAT(std::vector(image.GetTitleUnicode(), image.GetTitleUnicode() + 4),
                testing::ElementsAreArray(kTitle));
    EXPECT_EQ(image.GetTitle(), nullptr);

    std::vector<int> firstPixels;
    for (ZGenericROI* node = image.GetNextROI(&image); node; node = node->GetNextROI(&image))
        firstPixels.push_back(static_cast<ZROI<ZBW8>*>(node)->GetPixel(0, 0));
    EXPECT_THAT(firstPixels, ElementsAre(11, 12, 6, 29));
    const auto& second = static_cast<ZROI<ZBW8>&>(*image.GetFirstSubROI()->GetNextSiblingROI());
    EXPECT_STREQ(second.GetComment(), "second");
    EXPECT_EQ(second.GetMaskOffsets(), 1);

    float width, height;
    const ZMeasurementUnit* unit;
    image.GetPixelDimensions(width, height, unit);
    EXPECT_EQ(std::pair(width, height), std::pair(2.f, 3.f));
}

TEST(Archive, DamageEndsInACodeOrAValidTree)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    const auto expectValid = [](ZImage<ZBW8>& image) {
        CheckParentChildrenConsistency(&image);
        EXPECT_EQ(TakeError(), 0);
        for (ZGenericROI* node = &image; node; node = node->GetNextROI(&image)) {
            const Extent e = node->GetExtent();
            ASSERT_GE(std::min({e.OrgX, e.OrgY, e.Width, e.Height}), 0);
            if (const ZGenericROI* parent = node->GetParent(); parent && !image.Void()) {
                ASSERT_LE(e.OrgX + e.Width, parent->GetWidth());
                ASSERT_LE(e.OrgY + e.Height, parent->GetHeight());
            }
        }
    };

    const Bytes archive = TreeArchive();
    for (std::size_t at = 0; at < archive.size(); ++at) {
        SCOPED_TRACE(at);
        ZImage<ZBW8> image;
        EXPECT_NE(LoadFrom({archive.begin(), archive.begin() + at}, image), 0);
        expectValid(image);
        for (const unsigned char flip : {0x01, 0x04, 0x80, 0xFF}) {
            Bytes damaged = archive;
            damaged[at] ^= flip;
            LoadFrom(damaged, image);
            expectValid(image);
        }
    }
    ZSetTraceMode(Z_TRACE_MODE_PRINT);
}

TEST(Archive, BadFieldsGiveTheirCodes)
{
    const struct {
        int offset, value, code;
    } cases[] = {{4, 999, 1103}, {36, 999, 1103}, {48, -1, 1105}, {52, INT_MAX, 1422},
                 {72, 16, 1105}, {76, -8, 1105},  {76, 8, 1105}};
    ZImage<ZBW8> image;
    for (const auto& c : cases) {
        Bytes archive = SmallArchive();
        std::memcpy(&archive[c.offset], &c.value, sizeof c.value);
        EXPECT_EQ(LoadFrom(archive, image), c.code) << "at " << c.offset;
    }

    EXPECT_EQ(LoadFrom(SmallArchive(4, SmallArchive()), image), 1111);
    EXPECT_EQ(LoadFrom(SmallArchive(4, Join({Opening(48, 0), Closing({})})), image), 1111);
    EXPECT_EQ(LoadFrom(SmallArchive(4, Join({Opening(47, 0, 5), Closing({})})), image), 1108);
    EXPECT_EQ(LoadFrom(SmallArchive(4, Join({Opening(47, 0), Closing({-1, 1, 2, 9})})), image), 0);
    EXPECT_EQ(image.GetFirstSubROI()->GetExtent(), (Extent{0, 1, 1, 1}));
}

TEST(Archive, AHugeImageIsRefusedBeforeItsBufferIsHad)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    // The small archive, announcing 60000 x 60000 pixels: with its own short rows, or with rows of the
    // announced length that the stream cannot hold. A size that no buffer takes is refused as such.
    const struct {
        int side, bitsPerRow, code;
    } cases[] = {{60000, 192, 1105}, {60000, 60000 * 8, 1103}, {70000, 192, 1422}};
    for (const auto& [side, bitsPerRow, code] : cases) {
        SCOPED_TRACE(code);
        Bytes archive = SmallArchive();
        const int fields[] = {side, side};
        std::memcpy(&archive[48], fields, sizeof fields);
        std::memcpy(&archive[76], &bitsPerRow, sizeof bitsPerRow);
        ASSERT_EQ(archive.size(), 184u);
        ZImage<ZBW8> image(2, 2);
        EXPECT_EQ(LoadFrom(archive, image), code);
        EXPECT_EQ(image.GetExtent(), (Extent{}));
        EXPECT_EQ(image.GetImagePtr(), nullptr);
    }
    ZSetTraceMode(Z_TRACE_MODE_PRINT);
}

TEST(Archive, NestingIsLimited)
{
    Bytes nested;
    for (int depth = 0; depth < 1000; ++depth)
        nested = Join({Opening(47, depth > 0), nested, Closing({0, 0, 1, 1})});
    ZImage<ZBW8> image;
    EXPECT_EQ(LoadFrom(SmallArchive(4, nested), image), 0);
    EXPECT_EQ(LoadFrom(SmallArchive(4, Join({Opening(47, 1), nested, Closing({})})), image), 1105);
}

TEST(BareRecord, OfAnImagePadsItsRowsAsAsked)
{
    ZImage<ZBW8> image(10, 3);
    FillWithSentinel(image);
    FillRandom(image, 1);
    for (const auto& [alignment, size] : {std::pair{0u, 38u}, {4, 44}, {32, 104}}) {
        MemoryWriter writer;
        image.VersionLessPartialSerialize(&writer, alignment);
        EXPECT_EQ(writer.Written().size(), size);
        MemoryReader reader(writer.Written());
        ExactImage<ZBW8> copy(10, 3);
        copy.VersionLessPartialSerialize(&reader, alignment);
        EXPECT_EQ(PixelsOf(copy), PixelsOf(image));
    }

    MemoryWriter writer;
    image.PartialSerialize(&writer);
    EXPECT_EQ(writer.Written().size(), 84u);
    MemoryReader reader(writer.Written());
    ZImage<ZBW8> copy;
    copy.PartialSerialize(&reader);
    EXPECT_EQ(PixelsOf(copy), PixelsOf(image));

    MemoryReader negative(Fields({1, 1, -1}));
    EXPECT_THAT([&] { copy.PartialSerialize(&negative); }, ThrowsCode(1105));
    MemoryReader huge(Fields({70000, 70000, 1}));
    copy.PartialSerialize(&huge);
    EXPECT_EQ(TakeError(), 1422);
}

TEST(BareRecord, RowsThatTheStreamCannotHoldLeaveTheImageAsItWas)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    // 60000 x 60000 pixels in a few bytes: padded rows shorter than their pixels, padded rows of their
    // length, and the aligned rows, none of which the stream holds. Rows of the image's own size, and
    // shorter ones, are measured as well.
    const struct {
        Bytes record;
        bool padded;
        int code;
    } cases[] = {{Fields({60000, 60000, 1}), true, 1103},
                 {Fields({60000, 60000, 60000}), true, 1103},
                 {Fields({60000, 60000}), false, 1103},
                 {Join({Fields({2, 2, 24}), Bytes(30)}), true, 1103},
                 {Join({Fields({10, 3, 4}), Bytes(11)}), true, 1103}};
    for (const auto& [record, padded, code] : cases) {
        SCOPED_TRACE(testing::Message() << record.size() << " bytes, code " << code);
        ZImage<ZBW8> image(2, 2);
        SetPixels(image, {10, 20, 30, 40});
        const void* pixels = image.GetImagePtr();

        MemoryReader reader(record);
        int thrown = 0;
        try {
            padded ? image.PartialSerialize(&reader) : image.VersionLessPartialSerialize(&reader, 4);
        } catch (const Zendrel::Imavio::Exception& exception) {
            thrown = exception.GetCode();
        }
        EXPECT_EQ(thrown, code);
        EXPECT_EQ(reader.GetCurrentPos(), padded ? 12 : 8);

        const ZFileUtilities::FileHandle file(std::tmpfile());
        std::fwrite(record.data(), 1, record.size(), file.get());
        std::rewind(file.get());
        padded ? image.PartialSerialize(file.get(), 0) : image.VersionLessPartialSerialize(file.get(), 0, 4);
        EXPECT_EQ(TakeError(), code);

        // Past a wrong size, the pixels would be billions to compare.
        ASSERT_EQ(image.GetExtent(), (Extent{0, 0, 2, 2}));
        EXPECT_EQ(image.GetImagePtr(), pixels);
        EXPECT_THAT(PixelsOf(image), ElementsAre(10, 20, 30, 40));
    }
    ZSetTraceMode(Z_TRACE_MODE_PRINT);
}

TEST(BareRecord, PaddedRowsShorterThanTheImagesFillTheStartOfEachRow)
{
    // Four bytes a row, read into 10 x 3 images that keep their buffers: their own, of 24 bytes a row,
    // and a caller's, of 10.
    const Bytes record =
        Join({Fields({10, 3, 4}), {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112}});
    ZImage<ZBW8> own(10, 3);
    ExactImage<ZBW8> callers(10, 3);
    for (ZImage<ZBW8>* image : std::initializer_list<ZImage<ZBW8>*>{&own, &callers}) {
        SCOPED_TRACE(testing::Message() << image->GetBitsPerRow() / 8 << " bytes a row");
        Generate(*image, [](int x, int y) { return 10 * y + x; });
        const void* pixels = image->GetImagePtr();

        MemoryReader reader(record);
        ASSERT_NO_THROW(image->PartialSerialize(&reader));
        EXPECT_EQ(reader.GetCurrentPos(), static_cast<long>(record.size()));
        ASSERT_EQ(image->GetExtent(), (Extent{0, 0, 10, 3}));
        EXPECT_EQ(image->GetImagePtr(), pixels);
        std::vector<ZBW8> expected;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 10; ++x)
                expected.push_back(static_cast<ZBW8>(x < 4 ? 101 + 4 * y + x : 10 * y + x));
        EXPECT_EQ(PixelsOf(*image), expected);
    }
}

TEST(BareRecord, LeavesTheGapsOfACallersBufferAlone)
{
    Bytes memory = {1, 2, 99, 99, 3, 4};
    ZImage<ZBW8> image;
    image.SetImagePtr(2, 2, memory.data(), 32);
    MemoryWriter writer;
    image.PartialSerialize(&writer);
    EXPECT_EQ(writer.Written(), Join({Fields({2, 2, 4}), {1, 2, 0, 0, 3, 4, 0, 0}}));

    MemoryReader reader(Join({Fields({2, 2, 3}), {5, 6, 7, 8, 9, 10}}));
    image.PartialSerialize(&reader);
    EXPECT_THAT(memory, ElementsAre(5, 6, 99, 99, 8, 9));
}

TEST(BareRecord, HasItsOdditiesForBilevelAndYuy2)
{
    MemoryWriter bilevel;
    const std::string notices =
        TracesOf([&] { ExactImage<ZBW1>(20, 2).VersionLessPartialSerialize(&bilevel, 4); });
    EXPECT_EQ(std::ranges::count(notices, '\n'), 2 * 4);
    EXPECT_EQ(bilevel.Written().size(), 16u);

    MemoryWriter yuy2;
    ExactImage<ZYUY2>(2, 2).PartialSerialize(&yuy2);
    EXPECT_EQ(TakeError(), 1418);
    EXPECT_EQ(yuy2.Written().size(), 12u);
}

TEST(BareRecord, OfARoiIsItsPlacement)
{
    const ZFileUtilities::FileHandle file(std::tmpfile());
    ZROI<ZFLOAT32>(nullptr, 2, 1, 4, 2).PartialSerialize(file.get(), 1);
    EXPECT_EQ(std::ftell(file.get()), 16);
    std::rewind(file.get());

    ZImage<ZBW8> image(3, 3);
    ZROI<ZBW8> roi(&image, 0, 0, 1, 1);
    for (const int code : {0, 1103}) {
        roi.VersionLessPartialSerialize(file.get(), 0, 64);
        EXPECT_EQ(TakeError(), code);
        EXPECT_EQ(roi.GetExtent(), (Extent{2, 1, 1, 2}));
    }
}

} // namespace
