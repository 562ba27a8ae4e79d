// One open source as a view sees it: on the screen, and with its white-balance region.
#include "Bench.h"

#include "Acquisition/CommandMouser.h"
#include "Acquisition/DrawingInfo.h"
#include "Acquisition/RoiShape.h"
#include "Acquisition/SourceManager.h"
#include "Tools/Exception.h"
#include "WidgetsBase/wxDCAdapter.h"
#include "support/studio/GuiTest.h"

#include <wx/dcclient.h>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kWidth = 1024;
constexpr int kHeight = 200;

TEST(RoiPositionTest, ConvertsBetweenCameraAndDisplay)
{
    const struct {
        SurfaceInfo info;
        RoiPosition source, display, back;
    } cases[] = {
        {{.colorFormat_ = "", .flipX_ = true, .width_ = 1024},
         {100, 1, 200, 2},
         {724, 1, 200, 2},
         {100, 1, 200, 2}},
        {{.colorFormat_ = "", .decimationX_ = 3}, {7, 7, 7, 7}, {2, 7, 2, 7}, {6, 7, 6, 7}},
        {{.colorFormat_ = "",
          .windowOrgX_ = 10,
          .windowOrgY_ = 20,
          .decimationX_ = 2,
          .flipX_ = true,
          .flipY_ = true,
          .width_ = 100,
          .height_ = 50},
         {30, 25, 40, 10},
         {70, 35, 20, 10},
         {30, 25, 40, 10}},
    };
    for (const auto& c : cases) {
        RoiPosition position = c.source;
        position.ConvertForDisplay(c.info);
        EXPECT_EQ(position, c.display);
        position.ConvertForSource(c.info);
        EXPECT_EQ(position, c.back);
    }
}

class SourceManagerTest : public Testing::GuiTest, protected Bench {
protected:
    void Manage(std::unique_ptr<SourceNode> node)
    {
        manager_ = std::make_unique<SourceManager>(std::move(source_), std::move(node));
        manager_->AddObserver(&listener_);
    }

    /// A grey picture, taken through a window with twice its width, and a region inside that window.
    void OpenWithRegion(std::unique_ptr<SourceNode> node)
    {
        Open(AreaScanCamera());
        SetImageSize(kWidth, kHeight);
        for (const auto& [id, value] :
             std::initializer_list<std::pair<TqParamId, int>>{{TQ_ColorFormat, TQ_ColorFormat_Y8},
                                                              {TQ_RegionMode, TQ_WindowMode_MANUAL},
                                                              {TQ_WindowOrgX_Px, 100},
                                                              {TQ_WindowOrgY_Ln, 50},
                                                              {TQ_WindowSizeX_Px, 2 * kWidth},
                                                              {TQ_WindowSizeY_Ln, kHeight},
                                                              {TQ_WBO_OrgX, 300},
                                                              {TQ_WBO_OrgY, 80},
                                                              {TQ_WBO_Width, 400},
                                                              {TQ_WBO_Height, 60}})
            Poke(id, value);
        Manage(std::move(node));
        Acquire({Flat(1, {90})});
        Paint();
    }

    static Script::Plane Flat(int pixelBytes, std::array<std::uint8_t, 2> pixel)
    {
        Script::Plane plane{{}, kWidth * pixelBytes};
        for (int i = 0; i < kWidth * kHeight; ++i)
            plane.bytes.insert(plane.bytes.end(), pixel.begin(), pixel.begin() + pixelBytes);
        return plane;
    }

    void Acquire(std::vector<Script::Plane> planes)
    {
        manager_->SetActive();
        Deliver(std::move(planes));
        EndActivity();
    }

    /// Answers what the screen then shows.
    wxImage Paint(DrawType::Type drawType = DrawType::Luminance, float zoom = 1)
    {
        drawing_ = {.zoom_ = zoom, .drawType_ = drawType, .drawRoi_ = true};
        if (!canvas_) {
            canvas_ = new wxScrolledWindow(Frame());
            canvas_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
            Show(canvas_);
        }
        // The paint after the one that counts proves that the first has reached the screen.
        for (int pass = 0; pass < 2; ++pass) {
            drawn_.reset();
            canvas_->Refresh();
            EXPECT_TRUE(PumpUntil([this] { return drawn_.has_value(); }));
        }
        return Capture(canvas_);
    }

    void OnPaint()
    {
        wxPaintDC dc(canvas_);
        WidgetsBase::wxDCAdapter adapter(&dc, canvas_);
        drawing_.adapter_ = &adapter;
        const std::lock_guard lock(manager_->GetLock());
        drawn_ = manager_->DrawImage(drawing_);
    }

    /// The width of what is drawn inside the region's frame, which is its label.
    int LabelWidth(const wxImage& screen, float zoom)
    {
        const RoiPosition frame = Region().GetPlacement();
        const auto scale = [zoom](int length) { return static_cast<int>(static_cast<float>(length) * zoom); };
        int width = 0;
        for (int y = scale(frame.orgY_) + 2; y < scale(frame.orgY_ + frame.sizeY_) - 2; ++y) {
            for (int x = 2; x < scale(frame.sizeX_) - 2; ++x) {
                if (ColourAt(screen, scale(frame.orgX_) + x, y) != kGrey)
                    width = std::max(width, x);
            }
        }
        return width;
    }

    RoiShape& Region() { return *manager_->GetRoi(); }

    std::vector<std::string> Pages()
    {
        std::vector<std::string> names;
        for (const SourceItemInfo& item : manager_->GetItems())
            names.push_back(std::to_string(item.type_) + " " + item.name_);
        return names;
    }

    const wxColour kGrey{90, 90, 90};
    const wxColour kMagenta{255, 0, 255};
    SavedSource saved_;
    Listener listener_;
    std::unique_ptr<SourceManager> manager_;
    wxScrolledWindow* canvas_ = nullptr;
    DrawingInfo drawing_;
    std::optional<bool> drawn_;
};

TEST_F(SourceManagerTest, KeepsSourceAndSettingsInStep)
{
    Open(VideoCamera());
    Manage(saved_.MakeNode());
    EXPECT_TRUE(saved_.Root()->hasAttribute(u"state"));
    EXPECT_THAT(Pages(), ElementsAre("1 Source"));
    EXPECT_EQ(manager_->CreateMouser({0, 0}), nullptr);

    ASSERT_TRUE(manager_->SetActive());
    EXPECT_EQ(manager_->GetCursor({0, 0}), "Busy");
    Paint(DrawType::Color);
    EXPECT_EQ(drawn_, false);
    Deliver();
    EXPECT_EQ(manager_->GetCursor({0, 0}), "");
    EXPECT_FALSE(manager_->IsImageSavable());
    manager_->SetIdle();
    EXPECT_TRUE(manager_->IsImageSavable());

    EXPECT_TRUE(manager_->Close());
    EXPECT_FALSE(saved_.Root()->hasAttribute(u"state"));
    EXPECT_THAT(driver_->Channels(), IsEmpty());
}

TEST_F(SourceManagerTest, OffersThePagesThatTheChannelAnswersFor)
{
    Open(LineScanCamera());
    driver_->Define(Channel(), Script::Integer(TQ_WBO_Mode, 1));
    Manage(nullptr);
    EXPECT_THAT(Pages(),
                ElementsAre("1 Source", "3 Shading Correction", "4 White Balance", "2 Lookup Table"));
}

TEST_F(SourceManagerTest, DrawsTheColourImageAndEachPlane)
{
    Open(LineScanCamera());
    SetImageSize(kWidth, kHeight);
    Poke(TQ_ColorFormat, TQ_ColorFormat_RGB30PL);
    Manage(nullptr);
    Acquire({Flat(2, {0xFF, 3}), Flat(2, {0, 2}), Flat(2, {0, 1})});
    // Palettes tint the planes only on a display of eight bits.
    for (const auto& [drawType, colour] : {std::pair{DrawType::Color, wxColour(255, 128, 64)},
                                           {DrawType::RedPlane, wxColour(255, 255, 255)},
                                           {DrawType::GreenPlane, wxColour(128, 128, 128)},
                                           {DrawType::BluePlane, wxColour(64, 64, 64)}}) {
        const wxImage screen = Paint(drawType, 2);
        EXPECT_EQ(ColourAt(screen, 10, 2 * kHeight - 1), colour);
        EXPECT_NE(ColourAt(screen, 10, 2 * kHeight), colour);
    }
    EXPECT_EQ(manager_->GetPixelInfo(5, 6), "Pos=(5, 6) RGB=(1023,512,256) ");
}

TEST_F(SourceManagerTest, ShowsTheRegionWhileItLiesInTheWindow)
{
    OpenWithRegion(saved_.MakeNode());
    EXPECT_EQ(Region().GetPlacement(), (RoiPosition{100, 30, 200, 60}));
    const wxImage screen = Paint();
    Screenshot(canvas_, "white-balance-region");
    EXPECT_EQ(ColourAt(screen, 100, 45), kMagenta);
    EXPECT_EQ(ColourAt(screen, 99, 45), kGrey);

    const int longLabel = LabelWidth(screen, 1);
    Poke(TQ_WBO_Width, 160);
    EXPECT_THAT(LabelWidth(Paint(), 1), testing::AllOf(testing::Gt(0), testing::Lt(longLabel / 3)));
    EXPECT_EQ(LabelWidth(Paint(DrawType::Luminance, 0.25f), 0.25f), 0);

    manager_->ShowRoi(false);
    EXPECT_EQ(ColourAt(Paint(), 100, 45), kGrey);
    manager_->ShowRoi(true);
    Poke(TQ_WBO_OrgY, 49);
    EXPECT_EQ(ColourAt(Paint(), 100, 45), kGrey);
    EXPECT_EQ(manager_->CreateMouser({150, 50}), nullptr);
    Poke(TQ_WBO_OrgY, 50);
    manager_->ReactivateRoi();
    EXPECT_NE(manager_->CreateMouser({150, 50}), nullptr);

    // Without a window in force, a region outside its old bounds is shown all the same.
    Poke(TQ_WBO_OrgY, 49);
    Poke(TQ_RegionMode, TQ_WindowMode_FULL);
    manager_->Update(nullptr);
    manager_->ReactivateRoi();
    EXPECT_EQ(ColourAt(Paint(), 100, 45), kMagenta);
}

TEST_F(SourceManagerTest, DragWritesAndRecordsOneSetOfValues)
{
    OpenWithRegion(saved_.MakeNode());
    EXPECT_EQ(manager_->GetCursor({150, 50}), "");
    const auto mouser = manager_->CreateMouser({150, 50});
    ASSERT_TRUE(mouser);
    for (const auto& [point, cursor] : {std::pair{wxPoint(200, 34), "SizeNS"},
                                        {{200, 35}, "Inside"},
                                        {{200, 25}, ""},
                                        {{300, 60}, "SizeWE"},
                                        {{100, 30}, "SizeNW-SE"},
                                        {{100, 90}, "SizeNE-SW"}})
        EXPECT_EQ(manager_->GetCursor(point), cursor);

    manager_->GetCursor({150, 50}); // the last hit test says where the region is held
    mouser->MouseMove({160, 55});
    mouser->MouseUp({170, 60});
    EXPECT_THAT(saved_.Params(),
                ElementsAre("WBO_Height=60", "WBO_OrgX=340", "WBO_OrgY=90", "WBO_Width=400"));
    EXPECT_THAT(listener_.types, ElementsAre(Tools::UpdateType::Refresh, Tools::UpdateType::Refresh));

    mouser->Cancel();
    EXPECT_EQ(Region().GetPlacement(), (RoiPosition{100, 30, 200, 60}));
    EXPECT_EQ(Peek(TQ_WBO_OrgX), 300);

    EXPECT_EQ(manager_->CreateMouser({5, 5}), nullptr);
    EXPECT_FALSE(Region().selected_);
}

TEST_F(SourceManagerTest, RefusedDragFallsBackToTheDriversValues)
{
    OpenWithRegion(saved_.MakeNode());
    driver_->Refuse({.function = "TqSetParam", .id = TQ_WBO_Width});
    manager_->CreateMouser({100, 30})->MouseUp({90, 20});
    EXPECT_EQ(Region().GetPlacement(), (RoiPosition{90, 20, 200, 60}));
    EXPECT_THAT(saved_.Params(),
                ElementsAre("WBO_Height=60", "WBO_OrgX=280", "WBO_OrgY=70", "WBO_Width=400"));
}

TEST_F(SourceManagerTest, RegionWorksWithoutANode)
{
    OpenWithRegion(nullptr);
    manager_->CreateMouser({300, 60})->MouseUp({0, 60});
    EXPECT_EQ(Peek(TQ_WBO_Width), 2) << "one pixel of the image";

    manager_->SetActive();
    Deliver({Flat(1, {90})});
    Paint();
    EXPECT_FALSE(Region().selected_) << "no handles on a live image";
}

TEST_F(SourceManagerTest, NewFormatMovesTheRegionToTheNewImage)
{
    OpenWithRegion(saved_.MakeNode());
    Poke(TQ_ColorFormat, TQ_ColorFormat_Y16);
    manager_->GetSourceNode()->Update(nullptr);
    EXPECT_THAT(listener_.types, ElementsAre(Tools::UpdateType::FullUpdate));
    EXPECT_TRUE(Region().suspended_);

    Acquire({Flat(2, {0, 90})});
    const wxImage screen = Paint();
    EXPECT_EQ(ColourAt(screen, 100, 45), kMagenta);
    EXPECT_EQ(ColourAt(screen, 99, 45), kGrey);
}

TEST_F(SourceManagerTest, FailedUpdateIsShown)
{
    struct View final : Tools::Observer {
        void Update(Tools::Broadcaster*) override {}
        void Update(Tools::Broadcaster*, Tools::UpdateType::Type) override
        {
            throw Tools::Exception("why", 0);
        }
    } view;
    Open(VideoCamera());
    Manage(saved_.MakeNode());
    manager_->AddObserver(&view);
    AnswerDialog(wxID_OK);
    manager_->GetSourceNode()->Update(nullptr);
    EXPECT_EQ(ShownDialogs().at(0).text, "Could not update color format!\n\nError: \"why\".");
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
