#include "support/imavio/ImageFixture.h"
#include "support/imavio/Streams.h"

using namespace Testing;
using Roi = ZROI<ZBW8>;
using Extent = Zendrel::Imavio::GenericRoiExtent;

namespace {

TEST(Placement, KeepsARoiInsideItsParent)
{
    const struct {
        std::function<void(Roi&)> change;
        Extent result;
        int code;
    } cases[] = {
        {[](Roi& r) { r.SetPlacement(-5, -5, 20, 20); }, {0, 0, 15, 15}, 0},
        {[](Roi& r) { r.SetPlacement(95, 0, 20, 20); }, {95, 0, 5, 20}, 0},
        {[](Roi& r) { r.SetPlacement(120, 0, 20, 20); }, {0, 0, 100, 20}, 1414},
        {[](Roi& r) { r.SetPlacement(90, 70, -1, -1); }, {90, 70, 10, 10}, 1011},
        {[](Roi& r) { r.SetPlacement(INT_MIN, 0, INT_MIN, INT_MAX); }, {0, 0, 30, 80}, 1011},
        {[](Roi& r) { r.SetOrgX(-5); }, {0, 10, 25, 20}, 0},
        {[](Roi& r) { r.SetOrgY(-20); }, {10, 0, 30, 0}, 0},
        {[](Roi& r) { r.SetOrgY(-21); }, {0, 0, 100, 80}, 1414},
        {[](Roi& r) { r.SetOrgX(100); }, {100, 10, 0, 20}, 0},
        {[](Roi& r) { r.SetOrgX(INT_MAX); }, {0, 0, 100, 80}, 1414},
        {[](Roi& r) { r.SetSize(91, -1); }, {10, 10, 90, 20}, 1011},
    };
    ZImage<ZBW8> image(100, 80);
    ZOk();
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Roi roi(&image, 10, 10, 30, 20);
        c.change(roi);
        EXPECT_EQ(roi.GetExtent(), c.result);
        EXPECT_EQ(TakeError(), c.code);
    }
    EXPECT_EQ(Roi(&image, -5, -5, 20, 20).GetExtent(), (Extent{0, 0, 15, 15}));
    image.SetWidth(1);
    EXPECT_EQ(TakeError(), 1417);
}

TEST(Placement, ShrinkingClipsTheWholeTree)
{
    ZImage<ZBW8> image(60, 40);
    Roi roi(&image, 0, 0, 60, 40);
    Roi inner(&roi, 50, 0, 10, 10);
    image.SetSize(55, 40);
    EXPECT_EQ(inner.GetExtent(), (Extent{50, 0, 5, 10}));
    roi.SetWidth(45);
    EXPECT_EQ(inner.GetExtent(), (Extent{0, 0, 45, 40}));
    EXPECT_EQ(ZGetError(), 1414);
}

TEST(Tree, KeepsTheOrderOfAttachmentAndRefusesCycles)
{
    ZImage<ZBW8> image(9, 9);
    image.SetColorSystem(Z_COLOR_SYSTEM_LAB);
    Roi a(&image, 0, 0, 9, 9), b(&image, 0, 0, 9, 9), a1(&a, 0, 0, 1, 1), a2(&a, 0, 0, 1, 1);
    EXPECT_EQ(a2.GetColorSystem(), Z_COLOR_SYSTEM_LAB);
    const auto walk = [](const ZGenericROI* start) {
        std::vector<const ZGenericROI*> nodes;
        for (const auto* node = start->GetNextROI(start); node; node = node->GetNextROI(start))
            nodes.push_back(node);
        return nodes;
    };
    EXPECT_THAT(walk(&a1), testing::ElementsAre(&a2, &b, &image, &a));

    a.Attach(&b);
    EXPECT_EQ(TakeError(), 1415);
    image.Attach(&b);
    EXPECT_EQ(TakeError(), 1417);
    a.Detach();
    for (Roi* parent : {&a, &a2}) {
        a.Attach(parent);
        EXPECT_EQ(TakeError(), 1011);
    }
    EXPECT_FALSE(DoesContainChild(&image, &a));
    a.Attach(&image);
    EXPECT_THAT(walk(&image), testing::ElementsAre(&b, &a, &a1, &a2));
    CheckParentChildrenConsistency(&image);
    EXPECT_EQ(ZGetError(), 0);
}

TEST(Tree, NoticesAChildThatNamesAnotherParent)
{
    struct Saboteur : Roi {
        using Roi::m_pParent;
        using Roi::Roi;
    };
    Roi parent;
    Saboteur child(&parent, 0, 0, 0, 0);
    child.m_pParent = nullptr;
    CheckParentChildrenConsistency(&parent);
    EXPECT_EQ(TakeError(), 1421);
    EXPECT_FALSE(DoesContainChild(&parent, &child));
    EXPECT_EQ(TakeError(), 1421);
    child.m_pParent = &parent;
}

TEST(Handles, AreFoundWithinFourWindowPixels)
{
    ZImage<ZBW8> image(100, 50);
    Roi roi(&image, 10, 20, 30, 10);
    const int cases[][3] = {{25, 18, 2}, {40, 25, 3}, {25, 34, 4}, {14, 25, 5}, {10, 20, 6},
                            {6, 30, 7},  {44, 16, 8}, {40, 30, 9}, {45, 25, 0}, {20, 25, 1}};
    for (const auto& [x, y, handle] : cases)
        EXPECT_EQ(roi.HitTest(x, y, 1, 0, 0, 0), handle) << x << ", " << y;
    EXPECT_EQ(roi.HitTest(30, 36, 2, 0, 5, -2), Z_HANDLES_TOP_LEFT);
    EXPECT_EQ(Roi(&image, 0, 0, 4, 4).HitTest(0, 0), Z_HANDLES_TOP);
}

TEST(Handles, DragTheRoiOrItsEdges)
{
    const struct {
        int handle, x, y;
        Extent result;
    } cases[] = {
        {1, 50, 40, {40, 35, 30, 10}}, {1, 500, 25, {89, 20, 11, 10}}, {5, 90, 0, {39, 20, 1, 10}},
        {3, 0, 0, {10, 20, 1, 10}},    {6, -9, 5, {0, 5, 40, 25}},     {9, 500, 33, {10, 20, 90, 13}},
        {0, 5, 5, {10, 20, 30, 10}},   {12, 5, 5, {10, 20, 30, 10}},
    };
    // The parent lies at (7, 3), and the pan hides that.
    ZImage<ZBW8> image(120, 60);
    Roi parent(&image, 7, 3, 100, 50);
    for (const auto& c : cases) {
        Roi roi(&parent, 10, 20, 30, 10);
        ASSERT_EQ(roi.HitTest(20, 25, 1, 0, -7, -3), Z_HANDLES_INSIDE);
        roi.Drag(Z_HANDLES(c.handle), c.x, c.y, 1, 0, -7, -3);
        EXPECT_EQ(roi.GetExtent(), c.result) << "case " << &c - cases;
    }
}

} // namespace
