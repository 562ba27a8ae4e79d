#include "Bench.h"

#include "Acquisition/DrawingInfo.h"
#include "Acquisition/IFGSource.h"
#include "Acquisition/SourceFactory.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/SystemConfig.h"
#include "Acquisition/Widgets/BoardSetupDialog.h"
#include "Acquisition/Widgets/ControlPanelDialog.h"
#include "Acquisition/Widgets/InputOuputControlDLG.h"
#include "Acquisition/Widgets/InputOutputPanel.h"
#include "Acquisition/Widgets/LUTPanel.h"
#include "Acquisition/Widgets/MultiGridControlsPanel.h"
#include "Acquisition/Widgets/ParamPanelBase.h"
#include "Acquisition/Widgets/QuickParamsPanel.h"
#include "Acquisition/Widgets/SingleGridControlsPanel.h"
#include "Acquisition/Widgets/SourceControlPanel.h"
#include "Acquisition/Widgets/TqControlInterface.h"
#include "Acquisition/Widgets/TqSliderAndSpinPanel.h"
#include "Acquisition/Widgets/TqSpinCtrlFloat.h"
#include "AppDevelopment/Widgets/SidebarPanel.h"
#include "Tools/ElementNode.h"
#include "WidgetsBase/PlotWindow.h"
#include "WidgetsBase/SpinCtrlFloat.h"
#include "WidgetsBase/wcuListView.h"
#include "WidgetsBase/wxDCAdapter.h"
#include "sim/boards/TestCard.h"
#include "sim/boards/bt878/PellianBoard.h"
#include "sim/boards/video-bridge/VideoBridgeBoard.h"
#include "support/BuildPaths.h"
#include "support/Wait.h"
#include "support/sim/SimulatedSystem.h"
#include "support/studio/GuiTest.h"
#include "support/studio/ScriptedDriver.h"

#include <gmock/gmock.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/scrolwin.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include <tessacq_params.h>

#include <cstring>
#include <optional>
#include <span>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using Widgets::BoardSetupDialog;
using Widgets::ControlPanelDialog;
using Widgets::InputOuputControlDLG;
using Widgets::LUTPanel;
using Widgets::TqSliderAndSpinPanel;

/// Boards under the real driver, which the studio loads by name: a Wardel unless a test says otherwise.
class BoardsOnMachineTest : public Testing::GuiTest {
protected:
    explicit BoardsOnMachineTest(const std::vector<std::string>& boards = {"wardel"}) : machine_(boards)
    {
        SystemConfig::GetInstance()->MakeConfig();
    }
    ~BoardsOnMachineTest() override
    {
        BoardSetupDialog::CloseInstance();
        InputOuputControlDLG::CloseInstance();
    }
    void TearDown() override
    {
        GuiTest::TearDown();
        SystemConfig::DeleteInstance();
    }

    void SetInputLine(uint32_t line, bool high)
    {
        auto& board = machine_.Machine().ModelAt<Sim::VideoBridge::VideoBridgeBoard>(0);
        const Sim::Board::Access access(board);
        board.SetInputLine(line, high);
    }

    std::string BoardName() const
    {
        return SystemConfig::GetInstance()->boardHandlers_.at(0).Get<std::string>(TQ_NameBoard);
    }

    Testing::SimulatedSystem machine_;
    Testing::DriverLibrary driver_{Testing::BuildDirectory() / "lib/libTessacq.so"};
};

TEST_F(BoardsOnMachineTest, AnInputChangeShowsOnRefreshOrByItself)
{
    InputOuputControlDLG* dialog = InputOuputControlDLG::GetInstance(Frame());
    dialog->Show();
    ASSERT_EQ(dialog->GetInputPanel()->GetConnectorLists().size(), 1u);
    WidgetsBase::wcuListView* lines = dialog->GetInputPanel()->GetConnectorLists()[0];
    ASSERT_EQ(lines->GetItemCount(), 4);
    EXPECT_EQ(lines->GetItemText(1, 1), "IN2");
    EXPECT_EQ(lines->GetItemText(1, 3), "LOW");

    SetInputLine(1, true);
    EXPECT_EQ(lines->GetItemText(1, 3), "LOW");
    Click(Find<wxButton>(dialog, InputOuputControlDLG::kRefreshId));
    EXPECT_EQ(lines->GetItemText(1, 3), "HIGH");
    EXPECT_EQ(lines->GetItemText(2, 3), "LOW");

    auto* refresh = Find<wxButton>(dialog, InputOuputControlDLG::kRefreshId);
    Click(Find<wxCheckBox>(dialog, InputOuputControlDLG::kAutomaticId));
    SetInputLine(3, true);
    EXPECT_TRUE(PumpUntil([&] { return lines->GetItemText(3, 3) == "HIGH"; }));
    EXPECT_FALSE(refresh->IsEnabled());
    dialog->GetInputPanel()->GetTree()->ExpandNodes();
    Show(dialog);
    Screenshot(dialog, "io-dialog-on-wardel");
}

TEST_F(BoardsOnMachineTest, ABoardTakesANameOfSixteenCharacters)
{
    BoardSetupDialog* dialog = BoardSetupDialog::GetInstance(Frame());
    ASSERT_EQ(dialog->GetBoardList()->GetItemCount(), 1);
    EXPECT_EQ(dialog->GetBoardList()->GetItemText(0, 1), "PELLIAN_WARDEL");

    const auto endEdit = [&](const wxString& name) {
        wxListEvent event(wxEVT_LIST_END_LABEL_EDIT, BoardSetupDialog::kBoardListId);
        event.SetEventObject(dialog->GetBoardList());
        event.m_itemIndex = 0;
        event.m_item.SetText(name);
        dialog->GetBoardList()->ProcessWindowEvent(event);
        return event.IsAllowed();
    };
    EXPECT_TRUE(endEdit("Gate of the East"));
    EXPECT_EQ(BoardName(), "Gate of the East");
    AnswerDialog(wxID_OK);
    EXPECT_FALSE(endEdit("Gate of the Easts"));
    EXPECT_EQ(ShownDialogs().back().text, "The name of a board is limited to 16 ASCII characters.");
    EXPECT_EQ(BoardName(), "Gate of the East");
    Show(dialog);
    Screenshot(dialog, "board-dialog-on-wardel");
}

TEST_F(BoardsOnMachineTest, TheBoardsReadOnlyValuesTakeNoTyping)
{
    BoardSetupDialog* dialog = BoardSetupDialog::GetInstance(Frame());
    Show(dialog);
    Widgets::SingleGridControlsPanel* grid = dialog->GetGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->m_params, nullptr);
    wxWindow* identifier = nullptr;
    for (Tessacq_Parameter& parameter : *grid->m_params) {
        if (!parameter.IsGetOnly())
            continue;
        const auto control = std::ranges::find_if(grid->m_controls, [&](Widgets::TqControlInterface* each) {
            return each->GetParamId() == parameter.paramId_;
        });
        ASSERT_NE(control, grid->m_controls.end()) << parameter.GetName();
        auto* window = dynamic_cast<wxWindow*>(*control);
        auto* text = dynamic_cast<wxTextCtrl*>(window);
        EXPECT_TRUE(dynamic_cast<wxStaticText*>(window) || (text && !text->IsEditable()))
            << parameter.GetName();
        if (parameter.paramId_ == TQ_BoardIdentifier)
            identifier = window;
    }
    ASSERT_NE(identifier, nullptr);

    // Keys typed into the identifier's box and leaving it change nothing, and ask the board for nothing.
    const std::string before =
        SystemConfig::GetInstance()->boardHandlers_.at(0).Get<std::string>(TQ_BoardIdentifier);
    if (auto* text = dynamic_cast<wxTextCtrl*>(identifier)) {
        ClickAt(text, {text->GetClientSize().x / 2, text->GetClientSize().y / 2});
        ASSERT_TRUE(PumpUntil([&] { return text->HasFocus(); }));
        SendInput({"key", "End", "x", "Tab"});
        ASSERT_TRUE(PumpUntil([&] { return !text->HasFocus(); }));
        EXPECT_EQ(text->GetValue().utf8_string(), before);
    }
    EXPECT_THAT(ShownDialogs(), IsEmpty());
    EXPECT_EQ(SystemConfig::GetInstance()->boardHandlers_.at(0).Get<std::string>(TQ_BoardIdentifier), before);
    Screenshot(dialog, "board-dialog-read-only-values");
}

class NoBoardTest : public BoardsOnMachineTest {
protected:
    NoBoardTest() : BoardsOnMachineTest({}) {}
};

TEST_F(NoBoardTest, TheDialogsStayEmpty)
{
    BoardSetupDialog* boards = BoardSetupDialog::GetInstance(Frame());
    EXPECT_EQ(boards->GetBoardList()->GetItemCount(), 0);
    EXPECT_EQ(boards->GetBoardList()->GetFirstSelected(), -1);

    InputOuputControlDLG* io = InputOuputControlDLG::GetInstance(Frame());
    io->Show();
    EXPECT_TRUE(io->GetInputPanel()->GetConnectorLists().empty());
    EXPECT_TRUE(io->GetOutputPanel()->GetConnectorLists().empty());
    Click(Find<wxButton>(io, InputOuputControlDLG::kRefreshId));
    EXPECT_FALSE(Find<wxWindow>(io->GetOutputPanel(), Widgets::InputOutputPanel::kConfigId)->IsEnabled());
}

/// A camera in "Y8" on a board with lookup tables, whose properties the dialog shows.
class LutBoardTest : public BoardsOnMachineTest {
protected:
    static constexpr uint32_t kWidth = 640, kHeight = 480;

    LutBoardTest(const std::string& board, std::string connector)
        : BoardsOnMachineTest({board}), connector_(std::move(connector))
    {
    }
    /// The pages go before the source, and the source before the driver's configuration.
    void TearDown() override
    {
        ControlPanelDialog::CloseInstance();
        if (manager_)
            manager_->CleanSource();
        manager_.reset();
        BoardsOnMachineTest::TearDown();
    }

    void CreateSource()
    {
        CameraSourceCreationInfo info;
        info.driverIndex_ = 0;
        info.connector_ = connector_;
        info.camFile_ = camFile_;
        info.colorFormat_ = colorFormat_;
        std::unique_ptr<CameraSource> source = SourceFactory::Create(info);
        if (!source)
            throw std::runtime_error("no source: " + info.errorText_);
        source->AddObserver(&frames_);
        manager_ = std::make_unique<SourceManager>(std::move(source), saved_.MakeNode());
    }

    /// The dialog on the source's properties, made first when there is none.
    ControlPanelDialog* ShowProperties()
    {
        if (!manager_)
            CreateSource();
        ControlPanelDialog* dialog = ControlPanelDialog::GetInstance(Frame());
        dialog->Update(manager_.get());
        dialog->Show();
        Pump();
        return dialog;
    }

    IFGSource& Source() { return dynamic_cast<IFGSource&>(*manager_->GetSource()); }

    /// The entries that the board applies, as the page's plot has them.
    std::vector<uint8_t> Table()
    {
        int* tables[4];
        EXPECT_TRUE(Source().GetLUTDataPointers(tables[0], tables[1], tables[2], tables[3]));
        return {tables[0], tables[0] + Source().GetLUTInputWidth()};
    }

    /// Runs the source until a frame comes, stops it and answers that frame's pixels, row after row.
    std::vector<uint8_t> AcquireFrame()
    {
        const int before = frames_.count;
        EXPECT_TRUE(manager_->SetActive()) << Source().GetErrorText();
        EXPECT_TRUE(Testing::WaitUntil([&] { return frames_.count > before + 1; }));
        manager_->SetIdle();
        EXPECT_TRUE(Testing::WaitUntil([&] { return !Source().IsActive(); }));
        return HeldPixels();
    }

    /// The pixels of a frame of the running source that began after the call. The frame under way may
    /// have passed through what held before.
    std::vector<uint8_t> LiveFrame()
    {
        const int before = frames_.count;
        EXPECT_TRUE(Testing::WaitUntil([&] { return frames_.count > before + 2; }));
        return HeldPixels();
    }

    bool IsLive()
    {
        const int before = frames_.count;
        return Source().IsActive() && Testing::WaitUntil([&] { return frames_.count > before; });
    }

    /// The frame that the source holds, row after row; the source reserves it, so it does not change.
    std::vector<uint8_t> HeldPixels()
    {
        const std::lock_guard guard(manager_->GetLock());
        const ObjectHandler& surface = Source().currentSurface_;
        EXPECT_TRUE(surface.IsObjectAvailable());
        if (!surface.IsObjectAvailable())
            return {};
        const auto* address = static_cast<const uint8_t*>(surface.Get<void*>(TQ_SurfaceAddr));
        const auto pitchBytes = static_cast<uint32_t>(surface.Get<int>(TQ_SurfacePitch));
        std::vector<uint8_t> pixels(kWidth * kHeight);
        for (uint32_t y = 0; y < kHeight; ++y)
            std::memcpy(&pixels[y * kWidth], address + y * pitchBytes, kWidth);
        return pixels;
    }

    /// How bright the plot is on the screen at that entry and level.
    static double CurveBrightness(WidgetsBase::PlotWindow* plot, int entry, int level)
    {
        // The second paint proves that the first has reached the screen.
        for (int pass = 0; pass < 2; ++pass) {
            plot->Refresh();
            plot->Update();
            Pump();
        }
        return ColourAt(Capture(plot), plot->CalculateXCoord(entry), plot->CalculateScaledYCoord(level))
            .GetLuminance();
    }

    /// The number of the frame of the first connector's test card that `pixels` shows through `table`,
    /// searched from `after` on; none when no frame of the next 20000 matches every byte.
    static std::optional<uint32_t> ShownFrame(const std::vector<uint8_t>& pixels,
                                              const std::vector<uint8_t>& table, uint32_t after)
    {
        constexpr Sim::SampleFormat kFormat{Sim::PixelFormat::Y8};
        const auto mapped = [&](const Sim::TestCard& card, uint32_t y) {
            std::vector<uint8_t> row(kWidth);
            card.EncodeRow(kFormat, 0, y, row);
            for (uint8_t& byte : row)
                byte = table.at(byte);
            return row;
        };
        for (uint32_t frame = after; frame < after + 20000; ++frame) {
            const Sim::TestCard card{0, frame, kWidth, kHeight};
            bool same = true;
            for (uint32_t y = 0; y < kHeight && same; ++y)
                same = std::ranges::equal(mapped(card, y), std::span(pixels).subspan(y * kWidth, kWidth));
            if (same)
                return frame;
        }
        return std::nullopt;
    }

    const std::string connector_;
    std::string camFile_ = "FreeRun640.cam";
    std::string colorFormat_ = "Y8";
    SavedSource saved_;
    Listener frames_;
    std::unique_ptr<SourceManager> manager_;
};

class OrvaneTest : public LutBoardTest {
protected:
    OrvaneTest() : LutBoardTest("orvane", "A") {}
};

TEST_F(OrvaneTest, ContrastChangesTheTableThePlotAndTheFrames)
{
    ControlPanelDialog* dialog = ShowProperties();
    std::vector<std::string> pages;
    for (long entry = 0; entry < dialog->GetPageList()->GetItemCount(); ++entry)
        pages.push_back(dialog->GetPageList()->GetItemText(entry).ToStdString());
    EXPECT_THAT(pages, ElementsAre("Source", "Lookup Table"));
    dialog->GetPageList()->Select(1);
    Pump();
    LUTPanel* page = dialog->GetLookupTablePage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Find<wxBitmapButton>(dialog, ControlPanelDialog::kViewSwitchId)->IsEnabled());

    const std::vector<uint8_t> identity = Table();
    std::vector<uint8_t> plain = AcquireFrame();
    const std::optional<Sim::TestCard::Stamp> stamp =
        Sim::TestCard::ReadStamp({Sim::PixelFormat::Y8}, kWidth, std::span(plain).first(kWidth));
    ASSERT_TRUE(stamp);
    EXPECT_EQ(ShownFrame(plain, identity, stamp->frame), stamp->frame);

    // The contrast typed and entered as a user does.
    auto* grid = dynamic_cast<Widgets::ParamPanelBase*>(page->GetRightPanel());
    ASSERT_NE(grid, nullptr);
    Widgets::TqControlInterface* contrast = grid->m_controls.at(0);
    wxWindow* field = dynamic_cast<wxWindow*>(contrast);
    if (auto* spin = dynamic_cast<Widgets::TqSpinCtrlFloat*>(contrast))
        field = spin->GetTextCtrl();
    ASSERT_NE(field, nullptr);
    field->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return field->HasFocus(); }));
    const size_t recorded = saved_.Params().size();
    SendInput({"key", "ctrl+a", "1", "period", "5", "Return"});
    ASSERT_TRUE(PumpUntil([&] { return saved_.Params().size() >= recorded + 4; }));
    const ObjectHandler& channel = Source().channel_;
    for (int element = 0; element < 4; ++element)
        EXPECT_EQ(channel.Get<double>(TQ_LUT_Contrast + element), 1.5) << element;

    xercesc::DOMElement* parameters = nullptr;
    Tools::ElementNode::RetrieveElementNode(saved_.Root(), parameters, "parameters", 0);
    std::vector<std::string> ids;
    for (auto* param = parameters->getFirstElementChild(); param; param = param->getNextElementSibling()) {
        std::string id;
        std::string text;
        Tools::ElementNode::GetAttributeValue(param, "paramid", id);
        Tools::ElementNode::GetTextValue(param, text);
        if (text == "1.500000")
            ids.push_back(id);
    }
    EXPECT_THAT(ids, ElementsAre("48365568", "48365569", "48365570", "48365571"));

    // The plot borrows the table that the channel has just computed.
    const std::vector<uint8_t> steeper = Table();
    ASSERT_NE(steeper, identity);
    constexpr int kEntry = 100;
    EXPECT_EQ(steeper[kEntry], 86) << "0.5 + 1.5 * (100 / 255 - 0.5), of 255";
    WidgetsBase::PlotWindow* plot = page->GetNormalPlot();
    Show(dialog);
    // The line is smoothed: dark, not quite black.
    const auto brightnessAt = [&](int level) { return CurveBrightness(plot, kEntry, level); };
    EXPECT_LT(brightnessAt(steeper[kEntry]), 0.25);
    EXPECT_GT(brightnessAt(identity[kEntry]), 0.75);
    Screenshot(dialog, "properties-lookup-table-on-orvane");

    // The frames after the change pass through it.
    const std::vector<uint8_t> contrasted = AcquireFrame();
    EXPECT_TRUE(ShownFrame(contrasted, steeper, stamp->frame + 1)) << "not the test card through the table";
    EXPECT_FALSE(ShownFrame(contrasted, identity, stamp->frame + 1)) << "the table was not applied";

    const size_t beforeReset = saved_.Params().size();
    Click(Find<wxButton>(page, LUTPanel::kResetId));
    ASSERT_EQ(saved_.Params().size(), beforeReset + 1);
    xercesc::DOMElement* reset = parameters->getLastElementChild();
    std::string id;
    std::string text;
    Tools::ElementNode::GetAttributeValue(reset, "paramid", id);
    Tools::ElementNode::GetTextValue(reset, text);
    EXPECT_EQ(std::pair(id, text), std::pair(std::string("48447488"), std::string("0")));
    EXPECT_EQ(channel.Get<double>(TQ_LUT_Contrast + 3), 1.0);
    Pump();
    auto* shown = dynamic_cast<Widgets::ParamPanelBase*>(page->GetRightPanel());
    ASSERT_NE(shown, nullptr);
    wxWindow* contrastWindow = dynamic_cast<wxWindow*>(shown->m_controls.at(0));
    wxString shownText;
    if (auto* spin = dynamic_cast<WidgetsBase::SpinCtrlFloat*>(contrastWindow))
        shownText = spin->GetTextCtrl()->GetValue();
    else if (auto* textCtrl = dynamic_cast<wxTextCtrl*>(contrastWindow))
        shownText = textCtrl->GetValue();
    EXPECT_EQ(shownText, "1.00");
    EXPECT_EQ(Table(), identity);
}

/// A Corrin camera on connector X, whose lookup table a user changes while it runs.
class CorrinTest : public LutBoardTest {
protected:
    CorrinTest() : LutBoardTest("corrin", "X") {}

    template <typename Control>
    static Control* ControlOf(Widgets::ParamPanelBase* panel, TqParamId id)
    {
        for (Widgets::TqControlInterface* control : panel->m_controls)
            if (control->m_paramId == id)
                return dynamic_cast<Control*>(control);
        return nullptr;
    }
};

TEST_F(CorrinTest, TheLookupTablePageChangesTheLivePicture)
{
    CreateSource();
    ASSERT_TRUE(manager_->SetActive()) << Source().GetErrorText();
    ControlPanelDialog* dialog = ShowProperties();
    dialog->GetPageList()->Select(1);
    Pump();
    LUTPanel* page = dialog->GetLookupTablePage();
    ASSERT_NE(page, nullptr);
    Show(dialog);

    const std::vector<uint8_t> identity = Table();
    const std::vector<uint8_t> plain = LiveFrame();
    const std::optional<Sim::TestCard::Stamp> stamp =
        Sim::TestCard::ReadStamp({Sim::PixelFormat::Y8}, kWidth, std::span(plain).first(kWidth));
    ASSERT_TRUE(stamp);
    ASSERT_EQ(ShownFrame(plain, identity, stamp->frame), stamp->frame);

    // Every control of the method can be used while the source runs.
    auto* grid = dynamic_cast<Widgets::ParamPanelBase*>(page->GetRightPanel());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->m_controls.size(), 4U);
    for (Widgets::TqControlInterface* control : grid->m_controls) {
        auto* window = dynamic_cast<wxWindow*>(control);
        ASSERT_NE(window, nullptr);
        window->UpdateWindowUI();
        EXPECT_TRUE(window->IsEnabled()) << control->m_paramName;
    }

    // Negative, clicked as a user does.
    auto* negative = ControlOf<wxCheckBox>(grid, TQ_LUT_Negative);
    ASSERT_NE(negative, nullptr);
    const ObjectHandler& channel = Source().channel_;
    ClickAt(negative, {negative->GetClientSize().GetHeight() / 2, negative->GetClientSize().GetHeight() / 2});
    ASSERT_TRUE(PumpUntil([&] { return channel.Get<int>(TQ_LUT_Negative + 3) == TQ_LUT_Negative_TRUE; }));
    EXPECT_TRUE(negative->GetValue());
    const std::vector<uint8_t> inverted = Table();
    for (int entry : {0, 100, 255})
        EXPECT_EQ(inverted.at(entry), 255 - entry) << entry;
    EXPECT_TRUE(ShownFrame(LiveFrame(), inverted, stamp->frame + 1)) << "the live picture is not inverted";
    EXPECT_TRUE(IsLive());

    // Brightness, moved with the arrow of its spin button.
    auto* brightness = ControlOf<Widgets::TqSpinCtrlFloat>(grid, TQ_LUT_Brightness);
    ASSERT_NE(brightness, nullptr);
    wxWindow* arrows = brightness->GetSpinButton();
    for (int step = 1; step <= 5; ++step) {
        ClickAt(arrows, {arrows->GetClientSize().GetWidth() / 2, arrows->GetClientSize().GetHeight() / 4});
        ASSERT_TRUE(PumpUntil([&] {
            return channel.Get<double>(TQ_LUT_Brightness + 3) > 0.02 * step - 0.001;
        })) << step;
    }
    const std::vector<uint8_t> brighter = Table();
    ASSERT_NE(brighter, inverted);
    constexpr int kEntry = 100;
    ASSERT_NE(brighter[kEntry], inverted[kEntry]);
    WidgetsBase::PlotWindow* plot = page->GetNormalPlot();
    // The line is smoothed: dark, not quite black.
    const auto brightnessAt = [&](int level) { return CurveBrightness(plot, kEntry, level); };
    EXPECT_LT(brightnessAt(brighter[kEntry]), 0.25);
    EXPECT_GT(brightnessAt(inverted[kEntry]), 0.75);
    EXPECT_TRUE(ShownFrame(LiveFrame(), brighter, stamp->frame + 1)) << "the live picture kept its table";
    EXPECT_TRUE(IsLive());
    Screenshot(dialog, "properties-lookup-table-on-live-corrin");
}

/// A Corrin camera whose 12-bit samples come in two bytes each, shown as the studio's view paints it.
class DeepCorrinTest : public CorrinTest {
protected:
    static constexpr uint32_t kDeepWidth = 1024, kDeepHeight = 768;

    DeepCorrinTest()
    {
        camFile_ = "FreeRun1024Deep.cam";
        colorFormat_ = "Y16";
    }
    /// The canvas paints from the source, so it goes first; a failed check can leave it shown.
    void TearDown() override
    {
        if (canvas_)
            canvas_->Destroy();
        canvas_ = nullptr;
        CorrinTest::TearDown();
    }

    /// What the screen shows of the source's picture, painted as its view paints it. The dialog goes, so
    /// that it covers nothing and the picture's window can take the focus.
    wxImage Paint()
    {
        ControlPanelDialog::GetInstance(Frame())->Hide();
        if (!canvas_) {
            canvas_ = new wxScrolledWindow(Frame());
            canvas_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
                wxPaintDC dc(canvas_);
                WidgetsBase::wxDCAdapter adapter(&dc, canvas_);
                DrawingInfo drawing{.adapter_ = &adapter, .drawType_ = DrawType::Luminance};
                const std::lock_guard lock(manager_->GetLock());
                drawn_ = manager_->DrawImage(drawing);
            });
        }
        Show(canvas_);
        // The paint after the one that counts proves that the first has reached the screen.
        for (int pass = 0; pass < 2; ++pass) {
            drawn_.reset();
            canvas_->Refresh();
            EXPECT_TRUE(PumpUntil([this] { return drawn_.has_value(); }));
            EXPECT_EQ(drawn_, true);
        }
        return Capture(canvas_);
    }

    /// The frame that the strip of the held picture names, read from the top bytes of its first row, each
    /// inverted when asked.
    std::optional<uint32_t> HeldFrame(bool inverted)
    {
        const std::lock_guard guard(manager_->GetLock());
        const ObjectHandler& surface = Source().currentSurface_;
        if (!surface.IsObjectAvailable())
            return std::nullopt;
        const auto* samples = static_cast<const uint16_t*>(surface.Get<void*>(TQ_SurfaceAddr));
        std::vector<uint8_t> row(kDeepWidth);
        for (uint32_t x = 0; x < kDeepWidth; ++x)
            row[x] = static_cast<uint8_t>(inverted ? 255 - (samples[x] >> 8) : samples[x] >> 8);
        const auto stamp = Sim::TestCard::ReadStamp({Sim::PixelFormat::Y8}, kDeepWidth, row);
        return stamp ? std::optional(stamp->frame) : std::nullopt;
    }

    /// The first frame of the test card from `after` on whose grey, or its opposite, every shown pixel has;
    /// none in the next 200. The frame of a late callback may come between a look at the source and the
    /// paint.
    static std::optional<uint32_t> ShownFrame(const wxImage& screen, uint32_t after, bool inverted)
    {
        const int width = std::min<int>(screen.GetWidth(), kDeepWidth);
        const int height = std::min<int>(screen.GetHeight(), kDeepHeight);
        std::vector<Sim::Rgb> row(kDeepWidth);
        for (uint32_t frame = after; frame < after + 200; ++frame) {
            const Sim::TestCard card{0, frame, kDeepWidth, kDeepHeight};
            bool same = true;
            for (int y = 0; y < height && same; ++y) {
                card.RenderRow(static_cast<uint32_t>(y), row);
                for (int x = 0; x < width && same; ++x) {
                    const int luma = row[static_cast<size_t>(x)].Luma();
                    const int grey = inverted ? 255 - luma : luma;
                    same = ColourAt(screen, x, y) == wxColour(grey, grey, grey);
                }
            }
            if (same)
                return frame;
        }
        return std::nullopt;
    }

    wxScrolledWindow* canvas_ = nullptr;
    std::optional<bool> drawn_;
};

TEST_F(DeepCorrinTest, TheTwelveBitCameraShowsAtItsLevelAndNegativeInvertsIt)
{
    ControlPanelDialog* dialog = ShowProperties();
    dialog->GetPageList()->Select(1);
    Pump();
    LUTPanel* page = dialog->GetLookupTablePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(std::pair(Source().GetLUTInputWidth(), Source().GetOutDataWidth("LUT")), std::pair(1024, 1024));

    AcquireFrame();
    const std::optional<uint32_t> plainFrame = HeldFrame(false);
    ASSERT_TRUE(plainFrame) << "the strip does not show at its level";
    const wxImage plain = Paint();
    EXPECT_TRUE(ShownFrame(plain, *plainFrame, false)) << "the picture is not the test card at its level";
    Screenshot(canvas_, "deep-corrin-picture");

    // Negative, clicked as a user does.
    Show(dialog);
    auto* grid = dynamic_cast<Widgets::ParamPanelBase*>(page->GetRightPanel());
    ASSERT_NE(grid, nullptr);
    auto* negative = ControlOf<wxCheckBox>(grid, TQ_LUT_Negative);
    ASSERT_NE(negative, nullptr);
    const ObjectHandler& channel = Source().channel_;
    ClickAt(negative, {negative->GetClientSize().GetHeight() / 2, negative->GetClientSize().GetHeight() / 2});
    ASSERT_TRUE(PumpUntil([&] { return channel.Get<int>(TQ_LUT_Negative + 3) == TQ_LUT_Negative_TRUE; }));
    int* tables[4];
    ASSERT_TRUE(Source().GetLUTDataPointers(tables[0], tables[1], tables[2], tables[3]));
    for (int entry : {0, 400, 1023})
        EXPECT_EQ(tables[0][entry], 1023 - entry) << entry;
    Screenshot(dialog, "properties-lookup-table-on-deep-corrin");

    AcquireFrame();
    const std::optional<uint32_t> invertedFrame = HeldFrame(true);
    ASSERT_TRUE(invertedFrame) << "the strip is not inverted";
    EXPECT_GT(*invertedFrame, *plainFrame);
    const wxImage inverted = Paint();
    EXPECT_TRUE(ShownFrame(inverted, *invertedFrame, true)) << "the picture is not inverted";
    Screenshot(canvas_, "deep-corrin-negative");
}

/// A live Quelt 2 camera on VID1, whose picture a user adjusts as it runs.
class Quelt2Test : public BoardsOnMachineTest {
protected:
    Quelt2Test() : BoardsOnMachineTest({"quelt2"}) {}
    void TearDown() override
    {
        ControlPanelDialog::CloseInstance();
        if (sidebar_ && manager_) {
            sidebar_->ClearControls();
            sidebar_->CleanBroadcaster(manager_->GetSourceNode());
            sidebar_->Destroy();
        }
        if (manager_)
            manager_->CleanSource();
        manager_.reset();
        BoardsOnMachineTest::TearDown();
    }

    void CreateSource()
    {
        CameraSourceCreationInfo info;
        info.driverIndex_ = 0;
        info.connector_ = "VID1";
        info.camFile_ = "PAL.cam";
        info.colorFormat_ = "RGB24";
        std::unique_ptr<CameraSource> source = SourceFactory::Create(info);
        ASSERT_TRUE(source) << info.errorText_;
        source->AddObserver(&frames_);
        manager_ = std::make_unique<SourceManager>(std::move(source), saved_.MakeNode());
    }

    void StartSource()
    {
        if (!manager_)
            CreateSource();
        ASSERT_TRUE(manager_);
        ASSERT_TRUE(manager_->SetActive()) << manager_->GetSource()->GetErrorText();
        ASSERT_TRUE(Testing::WaitUntil([&] { return frames_.count > 1; }));
    }

    /// The source window's sidebar on the source's primary parameters, alone in the frame.
    void ShowSidebar()
    {
        SourceNode* node = manager_->GetSourceNode();
        sidebar_ = new AppDevelopment::Widgets::SidebarPanel(Frame(), nullptr);
        sidebar_->CreateControls(node, node, manager_->GetSource()->RetrievePrimarySettings(), nullptr);
        // As high as the source window's, so that no control is scrolled away.
        Frame()->SetClientSize(sidebar_->GetBestSize().x + 16, 760);
        Show(Frame());
        sidebar_->SetSize(Frame()->GetClientSize());
        sidebar_->Layout();
        Pump();
    }

    bool IsLive()
    {
        const int before = frames_.count;
        return manager_->GetSource()->IsActive() &&
               Testing::WaitUntil([&] { return frames_.count > before; });
    }

    /// The mean luma of the picture that the source holds once a frame has begun and ended after the call.
    double LiveLuma()
    {
        const int before = frames_.count;
        EXPECT_TRUE(Testing::WaitUntil([&] { return frames_.count > before + 1; }));
        const std::lock_guard guard(manager_->GetLock());
        const ObjectHandler& surface = manager_->GetSource()->currentSurface_;
        if (!surface.IsObjectAvailable()) {
            ADD_FAILURE() << "no picture";
            return 0;
        }
        const auto* address = static_cast<const uint8_t*>(surface.Get<void*>(TQ_SurfaceAddr));
        const auto pitchBytes = static_cast<size_t>(surface.Get<int>(TQ_SurfacePitch));
        const int width = surface.Get<int>(TQ_SurfaceSizeX);
        const int height = surface.Get<int>(TQ_SurfaceSizeY);
        double sum = 0;
        for (int y = 0; y < height; ++y) {
            for (const uint8_t* pixel = address + y * pitchBytes;
                 pixel < address + y * pitchBytes + 3 * width; pixel += 3)
                sum += Sim::Rgb{pixel[2], pixel[1], pixel[0]}.Luma();
        }
        return sum / (width * height);
    }

    /// The brightness register of the chip.
    uint32_t ChipBrightness()
    {
        constexpr uint32_t kBrightness = 0x28;
        auto& board = machine_.Machine().ModelAt<Sim::PellianBoard>(0);
        const Sim::Board::Access access(board);
        return board.Functions().front().Bar(0)[kBrightness];
    }

    /// Moves the slider as a drag does, once the control has taken its enabled state from the driver.
    void Drag(TqSliderAndSpinPanel* control, int value)
    {
        control->UpdateWindowUI();
        ASSERT_TRUE(control->IsEnabled());
        control->GetSlider()->SetValue(value);
        wxCommandEvent event(wxEVT_SLIDER, control->GetSlider()->GetId());
        event.SetEventObject(control->GetSlider());
        event.SetInt(value);
        control->GetSlider()->ProcessWindowEvent(event);
        Pump();
    }

    static TqSliderAndSpinPanel* BrightnessIn(const std::vector<Widgets::TqControlInterface*>& controls)
    {
        for (Widgets::TqControlInterface* control : controls)
            if (auto* slider = dynamic_cast<TqSliderAndSpinPanel*>(control);
                slider && slider->m_paramId == TQ_Brightness)
                return slider;
        return nullptr;
    }

    SavedSource saved_;
    Listener frames_;
    std::unique_ptr<SourceManager> manager_;
    wxWeakRef<AppDevelopment::Widgets::SidebarPanel> sidebar_;
};

TEST_F(Quelt2Test, TheBrightnessSliderAdjustsTheLivePicture)
{
    StartSource();
    ASSERT_FALSE(HasFatalFailure());

    // The sidebar's slider.
    std::vector<Tessacq_Parameter> parameters{{&manager_->GetSource()->channel_, TQ_Brightness, true, ""}};
    auto* sidebar = new Widgets::QuickParamsPanel(Frame(), wxID_ANY);
    sidebar->Initialize(nullptr, &parameters, false);
    Frame()->SetClientSize(sidebar->GetSize());
    Show(Frame());
    TqSliderAndSpinPanel* slider = BrightnessIn(sidebar->m_controls);
    ASSERT_NE(slider, nullptr);
    const double plainLuma = LiveLuma();
    Drag(slider, -40);
    EXPECT_TRUE(PumpUntil([&] { return ChipBrightness() == 0xD8; }));
    EXPECT_TRUE(IsLive());
    // Dark parts of the picture cannot get darker than black.
    EXPECT_LT(LiveLuma(), plainLuma - 20) << "the picture did not get darker";
    Screenshot(Frame(), "sidebar-live-quelt2");
    sidebar->Destroy();

    // The Properties dialog's, among the picture controls.
    ControlPanelDialog* dialog = ControlPanelDialog::GetInstance(Frame());
    dialog->Update(manager_.get());
    dialog->Show();
    Pump();
    Widgets::SourceControlPanel* page = dialog->GetSourcePage();
    ASSERT_NE(page, nullptr);
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = page->GetTree()->GetRootItem();
    for (wxTreeItemId item = page->GetTree()->GetFirstChild(root, cookie); item.IsOk();
         item = page->GetTree()->GetNextChild(root, cookie))
        if (page->GetTree()->GetItemText(item) == "Grabber Conditioning")
            page->GetTree()->SelectItem(item);
    Pump();
    slider = BrightnessIn(page->GetGridPanel()->m_controls);
    ASSERT_NE(slider, nullptr);
    Drag(slider, 30);
    EXPECT_TRUE(PumpUntil([&] { return ChipBrightness() == 30; }));
    EXPECT_TRUE(IsLive());
    EXPECT_GT(LiveLuma(), plainLuma + 20) << "the picture did not get brighter";
    Show(dialog);
    Screenshot(dialog, "properties-live-quelt2");
}

/// How the sidebar shows one of its controls: the control, and above it the title of its box.
struct SidebarRow {
    wxString name;
    wxWindow* control = nullptr;
    wxRect box;   ///< in the sidebar's client area
    wxRect title; ///< the strip of the box above the control
};

std::vector<SidebarRow> RowsOf(AppDevelopment::Widgets::SidebarPanel& sidebar)
{
    std::vector<SidebarRow> rows;
    for (Widgets::TqControlInterface* control : sidebar.GetPanels().at(0)->m_controls) {
        auto* window = dynamic_cast<wxWindow*>(control);
        auto* box = dynamic_cast<wxStaticBox*>(window->GetParent());
        if (!box)
            throw std::runtime_error("a control outside a box");
        const auto inSidebar = [&](wxRect rect) {
            rect.SetPosition(sidebar.ScreenToClient(rect.GetPosition()));
            return rect;
        };
        // A box's own screen rectangle is that of its inside, below the title.
        const wxRect boxRect =
            inSidebar({box->GetParent()->ClientToScreen(box->GetPosition()), box->GetSize()});
        const wxRect controlRect = inSidebar(window->GetScreenRect());
        rows.push_back({control->m_paramName,
                        window,
                        boxRect,
                        {boxRect.x, boxRect.y, boxRect.width, controlRect.y - boxRect.y}});
    }
    return rows;
}

wxColour ColourIn(const wxImage& picture, int x, int y)
{
    return {picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)};
}

/// The luminance of the darkest pixel in `area`: that of the text, when there is any.
double DarkestIn(const wxImage& picture, const wxRect& area)
{
    double darkest = 1;
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            darkest = std::min(darkest, ColourIn(picture, x, y).GetLuminance());
    return darkest;
}

int DifferingPixels(const wxImage& one, const wxImage& other, const wxRect& area)
{
    int count = 0;
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            count += ColourIn(one, x, y) != ColourIn(other, x, y);
    return count;
}

TEST_F(Quelt2Test, TheSidebarShowsWhatIsLockedWhileLive)
{
    CreateSource();
    ASSERT_FALSE(HasFatalFailure());
    ShowSidebar();
    const std::vector<SidebarRow> rows = RowsOf(*sidebar_);
    const auto row = [&](const char* name) {
        const auto found = std::ranges::find(rows, wxString(name), &SidebarRow::name);
        if (found == rows.end())
            throw std::runtime_error(std::string("no row ") + name);
        return *found;
    };
    // The theme draws a usable control's text dark, and a disabled one's grey.
    constexpr double kDarkText = 0.35;
    const auto greyTitles = [&](const wxImage& picture) {
        std::vector<wxString> grey;
        for (const SidebarRow& each : rows)
            if (DarkestIn(picture, each.title) >= kDarkText)
                grey.push_back(each.name);
        return grey;
    };
    const auto disabledControls = [&] {
        std::vector<wxString> disabled;
        for (const SidebarRow& each : rows)
            if (!each.control->IsEnabled())
                disabled.push_back(each.name);
        return disabled;
    };

    ASSERT_TRUE(PumpUntil([&] { return greyTitles(Capture(sidebar_)).empty(); }));
    EXPECT_THAT(disabledControls(), IsEmpty());
    const wxImage idle = Capture(sidebar_);
    Screenshot(sidebar_, "sidebar-idle-quelt2");

    // What the channel cannot change while it runs is greyed, title and control; the rest stays usable.
    StartSource();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<wxString> kLocked{"ColorFormat", "ImageFlipY", "SeqLength_Fr", "Standard", "GrabField"};
    EXPECT_TRUE(PumpUntil([&] { return greyTitles(Capture(sidebar_)) == kLocked; }));
    const wxImage live = Capture(sidebar_);
    EXPECT_THAT(greyTitles(live), ElementsAreArray(kLocked));
    EXPECT_THAT(disabledControls(), ElementsAreArray(kLocked));
    Screenshot(sidebar_, "sidebar-live-quelt2");

    // The theme draws a disabled unticked box almost as an enabled one; the title tells them apart.
    const SidebarRow flip = row("ImageFlipY");
    EXPECT_GT(DifferingPixels(idle, live, flip.box), 100);

    // A click on the locked box changes nothing. The click on Brightness's plus, behind it, shows that
    // the first one has been handled.
    const ObjectHandler& channel = manager_->GetSource()->channel_;
    auto* check = dynamic_cast<wxCheckBox*>(flip.control);
    ASSERT_NE(check, nullptr);
    const wxPoint inCheck(check->GetClientSize().GetHeight() / 2, check->GetClientSize().GetHeight() / 2);
    ClickAt(check, inCheck);
    auto* brightness = BrightnessIn(sidebar_->GetPanels().at(0)->m_controls);
    ASSERT_NE(brightness, nullptr);
    const int brightnessBefore = channel.Get<int>(TQ_Brightness);
    wxWindow* spin = brightness->GetSpinCtrl();
    ClickAt(spin, {spin->GetSize().x - 10, spin->GetSize().y / 2});
    ASSERT_TRUE(PumpUntil([&] { return channel.Get<int>(TQ_Brightness) == brightnessBefore + 1; }));
    EXPECT_EQ(channel.Get<int>(TQ_ImageFlipY), TQ_ImageFlipY_OFF);
    EXPECT_FALSE(check->GetValue());
    EXPECT_TRUE(IsLive());

    // Idle again, every title is dark, and the same click ticks the box.
    manager_->SetIdle();
    ASSERT_TRUE(Testing::WaitUntil([&] { return !manager_->GetSource()->IsActive(); }));
    EXPECT_TRUE(PumpUntil([&] { return greyTitles(Capture(sidebar_)).empty(); }));
    ClickAt(check, inCheck);
    EXPECT_TRUE(PumpUntil([&] { return channel.Get<int>(TQ_ImageFlipY) == TQ_ImageFlipY_ON; }));
    EXPECT_TRUE(check->GetValue());
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
