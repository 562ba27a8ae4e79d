#include "WidgetsBase/FillStyle.h"
#include "WidgetsBase/PlotWindow.h"
#include "WidgetsBase/WindowTitle.h"
#include "WidgetsBase/wxDCAdapter.h"
#include "core/Image.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <cmath>
#include <numeric>

namespace {

using namespace testing;
using namespace Zendrel::TessacqStudio::WidgetsBase;

class Drawing : public Testing::GuiTest {
protected:
    /// What `draw` paints on white.
    static wxImage Render(const wxSize& size, const std::function<void(wxDC&)>& draw)
    {
        wxBitmap bitmap(size, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            draw(dc);
        }
        return bitmap.ConvertToImage();
    }

    static int CountPixels(const wxImage& image, const wxRect& area,
                           const std::function<bool(const wxColour&)>& counts)
    {
        int count = 0;
        for (int y = area.GetTop(); y <= area.GetBottom(); ++y) {
            for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
                count += counts(ColourAt(image, x, y));
        }
        return count;
    }
};

TEST_F(Drawing, GradientsStopOneStepShortAndBordersLieOutside)
{
    FillStyle style;
    style.firstColour = *wxBLACK;
    style.secondColour = {200, 100, 40};
    style.drawBorders = false;
    const auto render = [&](BackgroundFill::Type type, const wxRect& rect) {
        style.fillType = type;
        return Render({8, 8}, [&](wxDC& dc) { style.DrawRectangle(dc, rect); });
    };

    const wxImage rows = render(BackgroundFill::VerticalGradient, {1, 1, 4, 4});
    const wxImage columns = render(BackgroundFill::HorizontalGradient, {1, 1, 4, 4});
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ColourAt(rows, 2, 1 + i), wxColour(200 - 50 * i, 100 - 25 * i, 40 - 10 * i));
        EXPECT_EQ(ColourAt(columns, 1 + i, 2), wxColour(50 * i, 25 * i, 10 * i));
    }

    SelectionStyle outline;
    outline.borderPen = *wxRED_PEN;
    style.UseSelectionStyle(outline);
    const wxImage plain = render(BackgroundFill::Plain, {1, 1, 4, 4});
    EXPECT_EQ(ColourAt(plain, 4, 4), *wxBLACK);
    EXPECT_EQ(ColourAt(plain, 5, 3), *wxRED);
    EXPECT_EQ(ColourAt(render(BackgroundFill::Plain, {1, 1, 0, 4}), 1, 3), *wxWHITE);

    style.UseSelectionStyle(SelectionStyle::m_selected);
    EXPECT_EQ(ColourAt(render(style.fillType, {1, 1, 4, 4}), 2, 1), wxColour(255, 235, 220));
}

TEST_F(Drawing, TitleBarShortensItsTextAndClosesOnItsCross)
{
    struct Owner final : CloseWindowHandler {
        void HandleClose() override { ++closeCount; }
        int closeCount = 0;
    } owner;
    FillStyle style;
    style.UseSelectionStyle(SelectionStyle::m_over);
    style.boldText = true;
    const std::string title(40, 'n');
    auto* bar = new WindowTitle(new wxPanel(Frame()), title, style, &owner);
    Show(bar);

    wxClientDC dc(bar);
    int textWidth = 0, textHeight = 0;
    style.GetTextExtent(dc, title, textWidth, textHeight);
    for (const auto& [room, shown] :
         {std::pair{textWidth, title}, {-4, "n..."}, {textWidth / 2 + 1, std::string(17, 'n') + "..."}}) {
        bar->SetSize(room + 26, bar->GetSize().y);
        EXPECT_EQ(bar->RetrieveTextToDisplay(dc), shown);
    }
    Screenshot(bar, "title-bar");

    const int width = bar->GetSize().x;
    EXPECT_EQ(bar->GetClickedArea({width - 19, 2}), ClickedArea::CloseCross);
    EXPECT_EQ(bar->GetClickedArea({width - 3, 2}), ClickedArea::NoArea);
    ClickAt(bar, {10, 10});
    ClickAt(bar, {width - 10, 10});
    EXPECT_TRUE(PumpUntil([&] { return owner.closeCount > 0; }));
    EXPECT_EQ(owner.closeCount, 1);
}

TEST(PlotGrid, StepsByTheLargestPowerOfTenThatFits)
{
    for (const auto& [min, max, exponent] :
         {std::tuple{0, 255, 2}, {0, 1023, 3}, {0, 9, 0}, {0, 10, 1}, {100, 150, 1}})
        EXPECT_EQ(PlotInfo::AdjustGridExponent(min, max), exponent) << min << ' ' << max;
}

class Plot : public Drawing {
protected:
    wxImage Paint()
    {
        return Render(plot_->GetSize(), [&](wxDC& dc) { plot_->Redraw(dc); });
    }

    static bool IsRed(const wxColour& colour) { return colour.Red() > colour.Blue() + 60; }
    static bool IsInked(const wxColour& colour) { return colour != *wxWHITE; }

    /// With the margin of 20, the frame is 256 pixels wide and high.
    PlotWindow* plot_ = new PlotWindow(new wxPanel(Frame()), wxID_ANY, {0, 0}, {296, 296});
    const wxRect insideFrame_{22, 22, 252, 252};
};

TEST_F(Plot, DrawsShownCurvesOverTheGrid)
{
    std::vector<int> ramp(256);
    std::iota(ramp.begin(), ramp.end(), 0);
    const std::vector<float> level(256, 32);
    PlotInfo info;
    info.autoXRange = info.autoYRange = true;
    info.yScaleFactor = 4;
    plot_->Initialize(info, 20);
    plot_->AddCurve("Red", level.data(), 256);
    plot_->AddCurve("Red", ramp.data(), 256);
    plot_->AddCurve("DashedBlue", level.data(), 256);
    plot_->AddCurve("Purple", level.data(), 10);
    EXPECT_EQ(plot_->GetPlotInfo().xMax, 256);
    EXPECT_EQ(plot_->GetPlotInfo().yMax, 1020);

    const wxImage image = Paint();
    EXPECT_TRUE(IsRed(ColourAt(image, 20 + 150, 276 - 150)));
    EXPECT_EQ(CountPixels(image, {100, 230, 150, 30}, IsRed), 0);
    const int dashed = CountPixels(image, {130, 276 - 32, 80, 1}, IsInked);
    EXPECT_THAT(dashed, AllOf(Gt(10), Lt(80)));
    EXPECT_EQ(ColourAt(image, 20 + 100, 50), *wxBLACK);
    EXPECT_EQ(ColourAt(image, 20 + 101, 50), *wxWHITE);
    Show(plot_);
    Screenshot(plot_, "plot");

    plot_->DrawCurve("Red", false);
    EXPECT_EQ(CountPixels(Paint(), insideFrame_, IsRed), 0);
    plot_->m_drawCurves = plot_->m_drawVerticalGrid = false;
    EXPECT_EQ(CountPixels(Paint(), insideFrame_, IsInked), 0);
}

TEST_F(Plot, StaysEmptyForRangesWithoutWidth)
{
    const float samples[] = {0, 1e30f, NAN, 5};
    plot_->AddCurve("Red", samples, 4);
    for (const auto& [min, max] : {std::pair{0.0, 0.0}, {5.0, 5.0}, {9.0, 3.0}, {0.0, NAN}}) {
        PlotInfo info;
        info.xMin = info.yMin = min;
        info.xMax = info.yMax = max;
        plot_->Initialize(info, 20);
        EXPECT_EQ(CountPixels(Paint(), insideFrame_, IsInked), 0) << min << ' ' << max;
    }

    // A range below zero has no grid, but its curve is drawn.
    const int negative[] = {-8, -2};
    PlotInfo info;
    info.autoXRange = info.autoYRange = true;
    plot_->Initialize(info, 20);
    plot_->AddCurve("Red", negative, 2);
    EXPECT_GT(CountPixels(Paint(), insideFrame_, IsRed), 100);
}

/// Paints as an image view does: a background, an image, a frame on the image, and a label on top.
struct Canvas : wxScrolledWindow {
    explicit Canvas(wxWindow* parent) : wxScrolledWindow(parent, wxID_ANY, {30, 40}, {300, 200})
    {
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x)
                image.SetPixel(ZBW8(x + y), x, y);
        }
        SetScrollbars(1, 1, 1000, 1000, 3, 7);
    }

    void OnDraw(wxDC& dc) override
    {
        wxDCAdapter adapter(&dc, this);
        adapter.SetPen(*wxBLUE_PEN);
        adapter.GetDC()->SetBrush(*wxBLUE_BRUSH);
        adapter.GetDC()->DrawRectangle(0, 0, 200, 150);
        origins.emplace_back(adapter.GetZDC()->xOffset, adapter.GetZDC()->yOffset);
        image.Draw(adapter.GetZDC());

        adapter.SetPen(*wxRED_PEN);
        labelled.DrawFrame(adapter.GetZDC());
        adapter.SetTextForeground(*wxGREEN);
        adapter.SetFont(wxFontInfo(20).Bold());
        adapter.DrawText("III", 25, 32);

        adapter.SetPen(wxNullPen);
        plain.DrawFrame(adapter.GetZDC());
    }

    ZImage<ZBW8> image{120, 100};
    ZROI<ZBW8> labelled{&image, 20, 30, 60, 40};
    ZROI<ZBW8> plain{&image, 90, 80, 20, 10};
    std::vector<wxPoint> origins;
};

TEST_F(Drawing, AdapterLayersBothPaintersInAScrolledWindow)
{
    auto* canvas = new Canvas(new wxPanel(Frame()));
    Show(canvas);
    wxImage screen;
    const auto at = [&](int x, int y) { return ColourAt(screen, x - 3, y - 7); };
    EXPECT_TRUE(PumpUntil([&] {
        screen = Capture(canvas);
        return at(20, 50) == *wxRED;
    }));
    Screenshot(canvas, "adapter");

    EXPECT_EQ(canvas->origins.at(0), wxPoint(3, 7));
    EXPECT_EQ(at(3, 7), wxColour(10, 10, 10));
    EXPECT_EQ(at(119, 99), wxColour(218, 218, 218));
    EXPECT_EQ(at(120, 99), *wxBLUE);
    EXPECT_EQ(at(199, 149), *wxBLUE);
    EXPECT_NE(at(200, 149), *wxBLUE);
    EXPECT_EQ(at(90, 85), *wxBLACK);
    EXPECT_GT(CountPixels(screen, {20, 25, 55, 35}, [](const wxColour& c) { return c == *wxGREEN; }), 50);

    // A paint of one part reads its background from a buffer that starts elsewhere.
    const std::size_t paintCount = canvas->origins.size();
    canvas->RefreshRect({100, 60, 120, 100});
    ASSERT_TRUE(PumpUntil([&] { return canvas->origins.size() > paintCount; }));
    const wxImage again = Capture(canvas);
    for (const wxPoint& point : {wxPoint(110, 70), wxPoint(150, 120), wxPoint(196, 142), wxPoint(197, 142)})
        EXPECT_EQ(ColourAt(again, point.x, point.y), ColourAt(screen, point.x, point.y));
}

} // namespace
