#include "sim/boards/TestCard.h"

#include <gmock/gmock.h>

namespace {

using Sim::TestCard;
using testing::ElementsAre;
using enum Sim::PixelFormat;

TEST(TestCard, ShowsItsFrameAndConnectorInEveryFormat)
{
    const Sim::SampleFormat formats[] = {{Y8},     {Y16},       {Y16, 10},         {Rgb15},
                                         {Rgb16},  {Bgr24},     {Bgr32},           {Yuv422},
                                         {Yuv411}, {PlanarRgb}, {PlanarRgb16, 12}, {PlanarYuv}};
    for (const Sim::SampleFormat& format : formats) {
        for (const uint32_t width : {32, 45, 768}) {
            const auto plane = TestCard{133, 0xA1B2C3, width, 7}.EncodePlane(format);
            EXPECT_EQ(TestCard::ReadStamp(format, width, plane), (TestCard::Stamp{133, 0xA1B2C3}));
        }
    }
    EXPECT_FALSE(TestCard::ReadStamp({Y8}, 64, std::vector<uint8_t>(64, 0x55)));
}

TEST(TestCard, HasNoTwoNeighbouringRowsAlikeAboveItsCaption)
{
    const TestCard card{2, 77, 640, 480};
    std::vector<uint8_t> above(card.width);
    std::vector<uint8_t> row(card.width);
    for (uint32_t y = 11; y < 384; ++y, above = row) {
        card.EncodeRow({Y8}, 0, y, row);
        ASSERT_NE(row, above) << y;
    }
}

TEST(TestCard, LaysOutAColourAsEachFormatSays)
{
    // Row 2 of this card starts with the red bar: 220, 60, 55.
    const auto firstBytes = [](Sim::SampleFormat format, uint32_t plane, size_t count) {
        std::vector<uint8_t> row(Sim::RowBytes(format.pixels, 640));
        TestCard{5, 300, 640, 48}.EncodeRow(format, plane, 2, row);
        row.resize(count);
        return row;
    };
    EXPECT_THAT(firstBytes({Bgr24}, 0, 4), ElementsAre(55, 60, 220, 55));
    EXPECT_THAT(firstBytes({Bgr32}, 0, 4), ElementsAre(55, 60, 220, 0));
    EXPECT_THAT(firstBytes({Rgb16}, 0, 2), ElementsAre(0xE6, 0xD9));
    EXPECT_THAT(firstBytes({Rgb15}, 0, 2), ElementsAre(0xE6, 0x6C));
    EXPECT_THAT(firstBytes({Yuv422}, 0, 4), ElementsAre(108, 99, 108, 208));
    EXPECT_THAT(firstBytes({PlanarYuv}, 2, 1), ElementsAre(208));
    EXPECT_THAT(firstBytes({PlanarRgb16, 10}, 0, 2), ElementsAre(0xC0, 0xDC));
    EXPECT_THAT(firstBytes({Y16, 12}, 0, 2), ElementsAre(0x60, 0x6C));
}

} // namespace
