#include "core/SwapImages.h"
#include "support/imavio/ImageFixture.h"
#include "support/imavio/Streams.h"

using namespace Testing;
using testing::ElementsAre;

namespace {

/// The mask as rows of text. Checks on the way that each run addresses its own pixels.
template <class T>
std::vector<std::string> Picture(const ZROI<T>& roi)
{
    std::vector rows(roi.GetHeight(), std::string(roi.GetWidth(), '.'));
    const auto base = reinterpret_cast<std::uintptr_t>(roi.GetMaskOffsets() ? roi.GetImagePtr() : nullptr);
    for (const ZRun& run : roi.GetMaskRuns()) {
        EXPECT_EQ(base + reinterpret_cast<std::uintptr_t>(run.pBeg),
                  reinterpret_cast<std::uintptr_t>(roi.GetImagePtr(run.n16X, run.n16Y)));
        EXPECT_GT(roi.GetRunLength(run), 0);
        rows.at(run.n16Y).replace(run.n16X, roi.GetRunLength(run), roi.GetRunLength(run), '#');
    }
    return rows;
}

ZRun OffsetRun(std::uintptr_t begin, std::uintptr_t end, short x, short y)
{
    return {reinterpret_cast<void*>(begin), reinterpret_cast<void*>(end), x, y};
}

unsigned int RunCount(const ZROIBase& roi)
{
    return roi.GetMaskRuns().GetNumElements();
}

TEST(Mask, RectanglesAreClipped)
{
    GuardedRoi<ZC24> roi(4, 3);
    roi.SetRectangleMask(2, 1, 0, 0);
    EXPECT_THAT(Picture(roi), ElementsAre("....", "..##", "..##"));
    roi.SetRectangleMask(-2, -1, 5, 3);
    EXPECT_THAT(Picture(roi), ElementsAre("###.", "###.", "...."));
    for (const auto& [x, y] : {std::pair{4, 0}, {-9, 0}, {0, 7}, {INT_MAX, INT_MAX}}) {
        roi.SetRectangleMask(x, y, 2, 2);
        EXPECT_EQ(RunCount(roi), 0u);
        EXPECT_EQ(ZGetError(), 0);
    }
}

TEST(Mask, EllipsesFillTheirBox)
{
    ZImage<ZBW8> image(5, 3);
    image.SetMaskOffsets(1);
    image.SetEllipseMask(9, 9, 0, 0);
    EXPECT_THAT(std::vector(image.GetMaskRuns().begin(), image.GetMaskRuns().end()),
                ElementsAre(OffsetRun(1, 4, 1, 0), OffsetRun(24, 29, 0, 1), OffsetRun(49, 52, 1, 2)));

    GuardedRoi<ZBW16> roi(6, 4);
    roi.SetEllipseMask(0, 0, 0, 0);
    EXPECT_THAT(Picture(roi), ElementsAre("..##..", "######", "######", "..##.."));
    roi.SetEllipseMask(3, -1, 5, 3);
    EXPECT_THAT(Picture(roi), ElementsAre("...###", "....##", "......", "......"));
    roi.SetEllipseMask(-1'000'000'000, -1'000'000'000, INT_MAX, INT_MAX);
    EXPECT_THAT(Picture(roi), testing::Each("######"));
}

TEST(Mask, RingsLieBetweenTwoEllipses)
{
    GuardedRoi<ZBW8> roi(7, 7);
    roi.SetRingMask(-0.5f);
    EXPECT_EQ(RunCount(roi), 10u);
    EXPECT_THAT(Picture(roi),
                ElementsAre("...#...", ".#####.", ".#...#.", "##...##", ".#...#.", ".#####.", "...#..."));
    roi.SetRingMask(9);
    EXPECT_THAT(Picture(roi),
                ElementsAre("###.###", "#.....#", "#.....#", ".......", "#.....#", "#.....#", "###.###"));
    roi.SetRingMask(1);
    EXPECT_EQ(RunCount(roi), 0u);
}

TEST(Mask, DoesNotOutliveTheBlockThatItAddresses)
{
    std::uint8_t memory[64], otherMemory[64];
    const std::function<void(ZImage<ZBW8>&)> releases[] = {
        [&](auto& image) { image.SetImagePtr(memory, 0); },
        [](auto& image) { image.SetSize(9, 9); },
        [](auto& image) { image.MakeEmpty(); },
        [](auto& image) { image = ZImage<ZBW8>(8, 8); },
    };
    for (const auto& release : releases) {
        ZImage<ZBW8> image(8, 8);
        ZROI<ZBW8> relative(&image, 1, 1, 4, 4), absolute(&relative, 1, 1, 2, 2);
        relative.SetMaskOffsets(1);
        for (ZROI<ZBW8>* roi : std::initializer_list<ZROI<ZBW8>*>{&image, &relative, &absolute})
            roi->SetRectangleMask(0, 0, 0, 0);
        release(image);
        EXPECT_THAT((std::array{RunCount(image), RunCount(relative), RunCount(absolute)}),
                    ElementsAre(0, 4, 0));
    }

    ZImage<ZBW8> wrapper;
    wrapper.SetImagePtr(8, 8, memory, 0);
    wrapper.SetRectangleMask(0, 0, 1, 1);
    wrapper.SetImagePtr(otherMemory, 0);
    EXPECT_EQ(wrapper.GetMaskRuns()[0].pBeg, memory);
}

TEST(Swap, TradesBuffersWithTheirPitchesAndMovesTheMasks)
{
    ExactImage<ZBW8> wrapped(3, 2, {1, 2, 3, 4, 5, 6});
    ZImage<ZBW8> own(3, 2);
    SetPixels(own, {7, 8, 9, 10, 11, 12});
    ZROI<ZBW8> roi(&own, 1, 0, 2, 2);
    roi.SetRectangleMask(1, 0, 0, 0);
    wrapped.SetMaskOffsets(1);
    wrapped.SetRectangleMask(0, 1, 2, 1);

    ZSwapImages(&wrapped, &own);
    ZSwapImages(&own, &own);
    EXPECT_THAT(PixelsOf(own), ElementsAre(1, 2, 3, 4, 5, 6));
    EXPECT_THAT(PixelsOf(wrapped), ElementsAre(7, 8, 9, 10, 11, 12));
    EXPECT_THAT(Picture(roi), ElementsAre(".#", ".#"));
    EXPECT_THAT(Picture(wrapped), ElementsAre("...", "##."));

    ZImage<ZC24> small(1, 1), large(1, 2);
    EXPECT_THAT(TracesOf([&] { _SwapImages(&small, &large); }),
                testing::HasSubstr("ZImage::SwapImages( C24)"));
    EXPECT_EQ(ZGetError(), 1403);
    ZImage<ZBW32> deep(1, 1);
    _SwapImages(&deep, &deep);
    EXPECT_EQ(ZGetError(), 32766);
}

} // namespace
