#include "core/Library.h"
#include "support/imavio/ImageFixture.h"
#include "support/imavio/Streams.h"

using namespace Testing;
using Roi = ZROI<ZBW8>;
using Extent = Zendrel::Imavio::GenericRoiExtent;

namespace {

Roi& FirstSubRoi(Roi& parent)
{
    return static_cast<Roi&>(*parent.GetFirstSubROI());
}

TEST(Copy, ADeepCopyOutlivesItsSource)
{
    auto source = std::make_unique<ZImage<ZBW8>>(10, 3);
    Generate(*source, [](int x, int y) { return 10 * y + x; });
    source->SetTitle("title");
    source->SetColorSystem(Z_COLOR_SYSTEM_LAB);
    source->SetPixelDimensions(2, 3, &ZUnit_um);
    source->SetRectangleMask(2, 0, 4, 3);
    Roi roi(source.get(), 1, 1, 4, 2), inner(&roi, 1, 1, 2, 1);
    inner.SetRectangleMask(0, 0, 0, 0);

    ZImage<ZBW8> copy(*source);
    EXPECT_EQ(roi.GetNextSiblingROI(), nullptr);
    source.reset();
    EXPECT_EQ(roi.GetParent(), nullptr);

    EXPECT_EQ(*static_cast<ZBW8*>(copy.GetMaskRuns()[2].pBeg), 22);
    EXPECT_EQ(FirstSubRoi(FirstSubRoi(copy)).GetMaskRuns()[0].pBeg, copy.GetImagePtr(2, 2));
    EXPECT_STREQ(copy.GetTitle(), "title");
    EXPECT_EQ(copy.GetColorSystem(), Z_COLOR_SYSTEM_LAB);
    float width, height;
    const ZMeasurementUnit* unit;
    copy.GetPixelDimensions(width, height, unit);
    EXPECT_EQ(height, 3);

    ZSetRecursiveCopyBehavior(0);
    EXPECT_EQ(ZImage<ZBW8>(copy).GetFirstSubROI(), nullptr);
    ZSetRecursiveCopyBehavior(1);
    const std::unique_ptr<Roi> clone(static_cast<Roi&>(copy).CreateROIClone(1));
    EXPECT_FALSE(clone->IsAnROI());
}

TEST(Copy, ACopyOfAWrapperWrapsTheSameMemory)
{
    ExactImage<ZBW8> wrapper(5, 2);
    ZImage<ZBW8> copy(30, 30);
    copy = wrapper;
    EXPECT_EQ(copy.GetImagePtr(4, 1), wrapper.GetImagePtr(4, 1));
    copy = ZImage<ZBW8>();
    EXPECT_TRUE(copy.Void());
}

TEST(Copy, ARoiLandsBesideItsSource)
{
    ZOk();
    ZImage<ZBW8> large(100, 100), small(10, 10);
    Roi destination(&large, 50, 50, 9, 9), formerChild(&destination, 0, 0, 1, 1);
    const Roi source(&small, 1, 2, 3, 4);
    destination = source;
    EXPECT_EQ(ZGetError(), 0);
    EXPECT_EQ(source.GetNextSiblingROI(), &destination);
    EXPECT_EQ(destination.GetImagePtr(), source.GetImagePtr());
    EXPECT_EQ(formerChild.GetParent(), nullptr);
    EXPECT_EQ(large.GetFirstSubROI(), nullptr);

    destination.CopyTo(&large, 0);
    EXPECT_EQ(ZGetError(), 1417);
    EXPECT_EQ(large.GetWidth(), 100);
}

TEST(Copy, ASourceBelowTheDestinationSurvives)
{
    Roi original(nullptr, 0, 0, 9, 9), first(&original, 1, 1, 5, 5), second(&original, 2, 2, 2, 2);
    Roi copy(original);
    const std::unique_ptr<Roi> ownedClone(&FirstSubRoi(copy));
    copy = *ownedClone;
    EXPECT_EQ(copy.GetExtent(), first.GetExtent());
    EXPECT_EQ(copy.GetFirstSubROI(), nullptr);
    EXPECT_EQ(ownedClone->GetParent(), nullptr);
}

TEST(Copy, ANewCopyIsTheCallersAndEmptyingKeepsTextsAndPlacement)
{
    ZImage<ZBW8> image(20, 20);
    Roi source(&image, 2, 3, 4, 5), child(&source, 0, 0, 1, 1);
    source.SetAuthor("author");
    source.SetMaskOffsets(1);
    source.SetRectangleMask(0, 0, 2, 2);
    const std::unique_ptr<Roi> copy(source.CopyTo(nullptr, 0));
    EXPECT_EQ(copy->GetParent(), &image);
    EXPECT_EQ(source.GetNextSiblingROI(), copy.get());
    EXPECT_EQ(copy->GetExtent(), source.GetExtent());
    EXPECT_STREQ(copy->GetAuthor(), "author");
    EXPECT_EQ(copy->GetMaskRuns().GetNumElements(), source.GetMaskRuns().GetNumElements());
    EXPECT_EQ(copy->GetFirstSubROI(), nullptr);

    ZImage<ZC24> colour(8, 8);
    ZROI<ZC24> outside(&colour, 9, 1, 2, 2), inner(&outside, 0, 0, 1, 1);
    EXPECT_EQ(ZGetError(), 1414);
    EXPECT_EQ(outside.GetExtent(), (Extent{0, 0, 8, 2}));
    outside.SetTitle("kept");
    outside.SetColorSystem(Z_COLOR_SYSTEM_LAB);
    outside.SetRectangleMask(0, 0, 1, 1);
    outside.MakeEmpty();
    EXPECT_EQ(outside.GetParent(), nullptr);
    EXPECT_EQ(colour.GetFirstSubROI(), nullptr);
    EXPECT_EQ(outside.GetFirstSubROI(), nullptr);
    EXPECT_EQ(inner.GetParent(), nullptr);
    EXPECT_EQ(outside.GetMaskRuns().GetNumElements(), 0u);
    EXPECT_EQ(outside.GetColorSystem(), Z_COLOR_SYSTEM_RGB);
    EXPECT_STREQ(outside.GetTitle(), "kept");
    EXPECT_EQ(outside.GetExtent(), (Extent{0, 0, 8, 2}));
}

} // namespace
