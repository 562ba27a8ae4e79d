#include "Imavio.h"
#include "support/imavio/RecordingAdapter.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using Zendrel::Color::RGBColor;

template <class Vector, class Element = int>
Vector VectorOf(std::initializer_list<Element> elements)
{
    Vector vector;
    for (const Element& element : elements)
        vector.AddElement(element);
    return vector;
}

/// What was drawn since the last call, without the black annotations.
std::vector<std::string> TakeCurves(RecordingAdapter& adapter)
{
    std::erase_if(adapter.calls, [](const std::string& call) { return call.ends_with(" 0,0,0"); });
    return std::exchange(adapter.calls, {});
}

TEST(PlotVectorsTest, WeightedMomentIsTheCentreOfTheRange)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    const auto vector = VectorOf<ZBW8Vector>({0, 2, 2});
    const struct {
        unsigned int first, last;
        float moment;
        int code;
    } cases[] = {{0, 0xFFFFFFFF, 1.5, 0}, {0, 1, 1, 0},    {0, 0, 0, 0},
                 {3, 3, 0, 1011},         {0, 3, 0, 1012}, {2, 1, 0, 1007}};
    for (const auto& each : cases) {
        ZOk();
        EXPECT_EQ(vector.WeighedMoment(each.first, each.last), each.moment);
        EXPECT_EQ(ZGetError(), each.code);
    }
    ZBW16Vector().WeightedMoment();
    EXPECT_EQ(ZGetError(), 1613);
    EXPECT_EQ((VectorOf<ZBW32Vector, unsigned int>({0, UINT32_MAX, 0, UINT32_MAX}).WeightedMoment()), 2);
}

TEST(PlotVectorsTest, LookupTablesFollowTheirFormulas)
{
    ZBW8Vector table;
    const auto at = [&](std::initializer_list<unsigned int> levels) {
        std::vector<int> entries;
        for (const unsigned int level : levels)
            entries.push_back(table[level]);
        return entries;
    };
    table.SetupThreshold(128, 7, 250);
    EXPECT_THAT(at({0, 127, 128, 255}), ElementsAre(7, 7, 250, 250));
    table.SetupGainOffset(2, -10, 1);
    EXPECT_THAT(at({0, 5, 6, 132, 133}), ElementsAre(0, 0, 2, 254, 255));
    table.SetupGainOffset(2, -10, 2); // the curve comes last
    EXPECT_THAT(at({0, 13, 55, 255}), ElementsAre(0, 1, 39, 255));
    table.SetupGainOffset(2, -10, 0.5); // the curve comes first
    EXPECT_THAT(at({0, 1, 64, 255}), ElementsAre(0, 21, 245, 255));
}

TEST(PlotVectorsTest, EqualityTakesInThePlot)
{
    auto first = VectorOf<ZBW32Vector>({1, 2});
    auto second = first;
    EXPECT_TRUE(first.IsEqual(second));
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    second.SetYRange(10, 10);
    EXPECT_EQ(ZGetError(), 1007);
    EXPECT_TRUE(first.IsEqual(second));
    second.SetYRange(-1, 10);
    EXPECT_FALSE(first.IsEqual(second));
}

TEST(PlotVectorsTest, TheAutomaticRangeHoldsZeroAndEveryElement)
{
    RecordingAdapter adapter;
    auto vector = VectorOf<ZBW8Vector>({200, 10});
    const auto rangeDrawn = [&] {
        vector.Draw(&adapter, 400, 300, 0, 0);
        return std::array{vector.m_f64XMax, vector.m_f64YMin, vector.m_f64YMax};
    };
    EXPECT_THAT(rangeDrawn(), ElementsAre(1, 0, 200));
    vector.m_bUnsigned = 0;
    EXPECT_THAT(rangeDrawn(), ElementsAre(1, -56, 10));
    vector.SetYRange(3, 97);
    EXPECT_THAT(rangeDrawn(), ElementsAre(1, 3, 97));
    vector.SetAutoYRange();
    vector.Empty();
    EXPECT_THAT(rangeDrawn(), ElementsAre(1, 0, 1));
}

TEST(PlotVectorsTest, AnnotationsHaveAxesRoundTicksAndTheEndsOfTheRanges)
{
    RecordingAdapter adapter;
    ZPlot plot;
    plot.m_f64XMax = 255;
    plot.SetYRange(3, 97);
    plot.DrawAnnotations(&adapter, 400, 300, 10, 20, "Index", "Value");

    EXPECT_THAT((std::array{plot.XView(0), plot.XView(255), plot.YView(3), plot.YView(97)}),
                ElementsAre(40, 362, 290, 50));
    const std::string expected[] = {"FilledPolygon (404 297)(392 294)(392 300) 0,0,0 0,0,0",
                                    "Line 16 297 392 297 0,0,0",
                                    "FilledPolygon (40 26)(37 38)(43 38) 0,0,0 0,0,0",
                                    "Line 41 38 41 314 0,0,0",
                                    "Line 65 50 65 296 0,0,0",
                                    "Text 20 59 302 0,0,0",
                                    "Line 362 50 362 290 0,0,0",
                                    "Text 255 380 302 0,0,0",
                                    "Line 362 50 40 50 0,0,0",
                                    "Text 97 16 26 0,0,0",
                                    "Line 362 56 34 56 0,0,0",
                                    "Text 95 16 50 0,0,0",
                                    "Line 362 290 40 290 0,0,0",
                                    "Text 3 22 284 0,0,0",
                                    "Text Index 368 272 0,0,0",
                                    "Text Value 46 26 0,0,0"};
    EXPECT_THAT(adapter.calls, IsSupersetOf(expected));
    const auto labels = [&] {
        return std::ranges::count_if(adapter.calls,
                                     [](const auto& call) { return call.starts_with("Text"); });
    };
    EXPECT_EQ(labels(), 13 + 21 + 2) << "steps of 20 and of 5";

    adapter.calls.clear();
    plot.m_f64XMax = 1;
    plot.SetYRange(-100, 100);
    plot.DrawAnnotations(&adapter, 400, 200, 0, 0, "Index", "Value");
    EXPECT_EQ(labels(), 1 + 10 + 2) << "no label for 0, and none twice at the ends";
}

TEST(PlotVectorsTest, CurvesAndBarsSpanTheView)
{
    RecordingAdapter adapter;
    VectorOf<ZBW16Vector>({0, 10, 5}).Draw(&adapter, 400, 300, 10, 20);
    EXPECT_THAT(TakeCurves(adapter), ElementsAre("Line 40 290 201 50 pen", "Line 201 50 362 170 pen"));

    VectorOf<ZC24Vector, ZC24>({{0, 5, 10}, {5, 0, 0}})
        .Draw(&adapter, 400, 300, 10, 20, RGBColor::Cyan, RGBColor::Red, RGBColor::Blue);
    EXPECT_THAT(TakeCurves(adapter),
                ElementsAre("Line 40 290 362 170 0,255,255", "Line 40 170 362 290 255,0,0",
                            "Line 40 50 362 290 0,0,255"));

    auto histogram = VectorOf<ZBWHistogramVector>({10, 5});
    histogram.SetYRange(0, 1000);
    histogram.Draw(&adapter, 80, 300, 10, 20);
    EXPECT_THAT(TakeCurves(adapter), ElementsAre("Line 40 290 40 50 pen", "Line 41 290 41 50 pen",
                                                 "Line 42 290 42 170 pen", "Line 43 290 43 170 pen"));
    histogram.Clear();
    EXPECT_THAT(std::vector(histogram.begin(), histogram.end()), ElementsAre(0, 0));
}

TEST(PlotVectorsTest, PathsJoinTheCentresOfZoomedPixels)
{
    RecordingAdapter adapter;
    auto path = VectorOf<ZPathVector, ZPath>({{0, 0}, {4, 1}, {2, 5}});
    path.Draw(&adapter, 3, 0, -1, 0);
    EXPECT_THAT(TakeCurves(adapter), ElementsAre("Line -2 1 10 4 pen", "Line 10 4 4 16 pen"));
    path.m_bClosed = 1;
    path.Draw(&adapter, 1, 2, 0, 0);
    EXPECT_THAT(TakeCurves(adapter),
                ElementsAre("Line 2 11 0 1 pen", "Line 0 1 4 3 pen", "Line 4 3 2 11 pen"));
    path.Empty();
    path.Draw(&adapter);
    EXPECT_THAT(adapter.calls, IsEmpty());
}

} // namespace
} // namespace Testing
