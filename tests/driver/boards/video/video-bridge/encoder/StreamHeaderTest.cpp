#include "JpegHeader.h"
#include "PictureTemplates.h"
#include "Settings.h"

#include <gmock/gmock.h>

#include <jpeglib.h>
#include <cstdio>
#include <cstring>
#include <span>

using namespace Talvo;
using testing::ElementsAre;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kPPictureSlot = 0;
constexpr size_t kBidirectionalSlot = 3432;
constexpr size_t kPictureHeaderSlot = 5064;
constexpr size_t kSequenceHeaderSlot = 5080;

Bytes SlotOf(const TemplateSet& set, size_t offset)
{
    const size_t lengthBits = set.bytes[offset] | set.bytes[offset + 1] << 8;
    const auto bytes = std::span(set.bytes).subspan(offset + 2, lengthBits / 8);
    return {bytes.begin(), bytes.end()};
}

Bytes Slot(const VideoConfigRecord& video, size_t offset)
{
    const EncoderSettings settings = MakeSettings(video, {}).value();
    return SlotOf(MakePictureTemplates(settings, ComputeTimeBase(settings)).value(), offset);
}

VideoConfigRecord Picture(uint32_t codec, uint32_t width, uint32_t height)
{
    VideoConfigRecord video = PalMpeg1();
    video.codec = codec;
    video.width = width;
    video.height = height;
    return video;
}

TEST(StreamHeaders, Mpeg1SequenceHeader)
{
    VideoConfigRecord video = PalMpeg1();
    EXPECT_THAT(Slot(video, kSequenceHeaderSlot),
                ElementsAre(0, 0, 1, 0xB3, 0x16, 0x01, 0x20, 0x83, 0xFF, 0xFF, 0xE0, 0xA0));

    // NTSC pixels, a rate that has no code of its own, and a peak of 4000 units.
    video.standardBits = 1;
    video.frameRate = 12012;
    video.targetBitRate = 1;
    video.peakBitRate = 1600000;
    EXPECT_THAT(Slot(video, kSequenceHeaderSlot),
                ElementsAre(0, 0, 1, 0xB3, 0x16, 0x01, 0x20, 0xC4, 0x03, 0xE8, 0x20, 0xA0));
}

TEST(StreamHeaders, MpegSlicesCodeOnlyTheirFirstAndLastMacroblock)
{
    // 41 columns: the increment of 40 is an escape and a 7.
    EXPECT_THAT(Slot(Picture(kMpeg1, 656, 16), kPPictureSlot),
                ElementsAre(0, 0, 1, 0, 0x00, 0x17, 0xFF, 0xFA, 0x00, //
                            0, 0, 1, 1, 0x0A, 0x70, 0x10, 0x23, 0x80));
    EXPECT_THAT(Slot(Picture(kMpeg1, 16, 16), kBidirectionalSlot),
                ElementsAre(0, 0, 1, 0, 0x00, 0x1F, 0xFF, 0xFA, 0x20, 0, 0, 1, 1, 0x0B, 0x78));
}

TEST(StreamHeaders, FieldCodedMpeg2HasAHeaderAndSlicesForEachField)
{
    VideoConfigRecord video = Picture(kMpeg2, 16, 32);
    Interlace(video, kCodeFields);
    EXPECT_THAT(Slot(video, kBidirectionalSlot),
                testing::ElementsAreArray<uint8_t>({
                    0, 0, 1, 0,    0x00, 0x1F, 0xFF, 0xFB, 0xB8, //
                    0, 0, 1, 0xB5, 0x84, 0x44, 0x41, 0x80, 0x00, 0, 0, 1, 1, 0x0B, 0x2D, 0x80,
                    0, 0, 1, 0,    0x00, 0x1F, 0xFF, 0xFB, 0xB8, //
                    0, 0, 1, 0xB5, 0x84, 0x44, 0x42, 0x80, 0x00, 0, 0, 1, 1, 0x0B, 0x3F, 0x80,
                }));
}

TEST(StreamHeaders, Mpeg4PicturesEndWithStuffing)
{
    // 65 header bits and 7 macroblocks end on a byte boundary, which takes a whole stuffing byte.
    const VideoConfigRecord video = Picture(kMpeg4, 112, 16);
    EXPECT_THAT(Slot(video, kPPictureSlot), ElementsAre(0, 0, 1, 0xB6, 0x50, 0x00, 0x18, 0x06, 0x7F, 0x7F));
    EXPECT_THAT(Slot(video, kPictureHeaderSlot), ElementsAre(0, 0, 1, 0xB6, 0x90, 0x00, 0x18, 0x0C, 0x8F));
    EXPECT_EQ(Slot(video, kSequenceHeaderSlot).size(), 31u);

    const EncoderSettings settings = MakeSettings(video, {}).value();
    const TemplateSet second = MakeSecondMpeg4Templates(settings, ComputeTimeBase(settings)).value();
    EXPECT_THAT(SlotOf(second, kPictureHeaderSlot), ElementsAre(0, 0, 1, 0xB6, 0xA8, 0x00, 0x0C, 0x06, 0x47));
    EXPECT_THAT(SlotOf(second, kSequenceHeaderSlot), testing::IsEmpty());
}

TEST(StreamHeaders, H263GroupsStartOnByteBoundaries)
{
    EXPECT_THAT(Slot(Picture(kH263, 352, 32), kPPictureSlot),
                ElementsAre(0, 0, 0x80, 0x02, 0x0E, 0x01, 0x3F, 0xFF, 0xFF, //
                            0, 0, 0x84, 0x17, 0xFF, 0xFF, 0xE0));
    // 50 header bits and two rows of 44 take 18 bytes, with no stuffing between the rows.
    const Bytes fourCif = Slot(Picture(kH263, 704, 64), kPPictureSlot);
    EXPECT_THAT(std::vector(fourCif.begin() + 7, fourCif.begin() + 17), testing::Each(0xFF));
    EXPECT_THAT(std::vector(fourCif.begin() + 17, fourCif.begin() + 21), ElementsAre(0xC0, 0, 0, 0x84));
}

TEST(StreamHeaders, LibjpegReadsTheHeaderThatTheEncoderAssembles)
{
    const Bytes set = MakeJpegHeaderSet(MakeSettings(Picture(kMjpeg, 720, 576), {}).value());
    Bytes header(set.begin() + 30 * 80, set.end()); // the coarsest scale lies right before the shared tail
    ASSERT_EQ(header.size(), 524u);

    jpeg_error_mgr errors;
    jpeg_decompress_struct reader;
    reader.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&reader);
    jpeg_mem_src(&reader, header.data(), header.size());
    ASSERT_EQ(jpeg_read_header(&reader, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(reader.image_width, 720u);
    EXPECT_EQ(reader.image_height, 576u);
    const auto& steps = reader.quant_tbl_ptrs[0]->quantval;
    EXPECT_THAT((std::array{steps[0], steps[2], steps[47], steps[62], steps[63]}),
                ElementsAre(8, 73, 224, 255, 255));

    // A compressor starts out with the standard's Huffman tables.
    jpeg_compress_struct writer;
    writer.err = &errors;
    jpeg_create_compress(&writer);
    writer.in_color_space = JCS_YCbCr;
    jpeg_set_defaults(&writer);
    const auto same = [](const JHUFF_TBL* a, const JHUFF_TBL* b, size_t symbols) {
        return std::memcmp(a->bits + 1, b->bits + 1, 16) == 0 &&
               std::memcmp(a->huffval, b->huffval, symbols) == 0;
    };
    for (int id = 0; id < 2; ++id) {
        EXPECT_TRUE(same(reader.dc_huff_tbl_ptrs[id], writer.dc_huff_tbl_ptrs[id], 12));
        EXPECT_TRUE(same(reader.ac_huff_tbl_ptrs[id], writer.ac_huff_tbl_ptrs[id], 162));
    }
    jpeg_destroy_compress(&writer);
    jpeg_destroy_decompress(&reader);
}

} // namespace
