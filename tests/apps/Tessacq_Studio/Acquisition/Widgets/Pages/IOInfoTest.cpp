#include "Bench.h"

#include "Acquisition/Widgets/TqIOInfo.h"
#include "support/studio/StudioTest.h"

#include <gmock/gmock.h>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::ElementsAre;

constexpr TqHandle kIOBoard = TQ_BOARD + 1;
constexpr int kIOBoardIndex = 1;

class IOInfoTest : public Testing::StudioTest, protected Bench {
protected:
    void PokeLine(TqParamId base, int line, const Script::Value& value)
    {
        driver_->Poke(kIOBoard, base + line, value);
    }

    /// Each connector as "NAME:line,line".
    static std::vector<std::string> Layout(const TqIOInfo& info)
    {
        std::vector<std::string> connectors;
        for (const auto& connector : info.GetConnectors()) {
            std::string text = connector->name + ":";
            for (size_t i = 0; i < connector->size(); ++i)
                text += (i ? "," : "") + std::to_string((*connector)[i]);
            connectors.push_back(text);
        }
        return connectors;
    }
};

TEST_F(IOInfoTest, GroupsTheLinesByConnector)
{
    driver_->Define(kIOBoard, Script::Text(TQ_ConnectorName, "SYSTEM").Elements(6));
    driver_->Define(kIOBoard, Script::Text(TQ_InputPinName, "IN").Elements(6));
    driver_->Define(kIOBoard, Script::Enum(TQ_InputFunction, TQ_InputFunction_FREE).Elements(6));
    PokeLine(TQ_ConnectorName, 2, "camera");
    PokeLine(TQ_ConnectorName, 4, "Camera");
    PokeLine(TQ_InputPinName, 3, "");
    PokeLine(TQ_InputFunction, 5, TQ_InputFunction_NOT_PRESENT);

    const TqIOInfo inputs(kIOBoardIndex, true);
    EXPECT_THAT(Layout(inputs), ElementsAre("SYSTEM:1", "camera:2,4")) << "the scan ends at element 6";
    EXPECT_EQ(inputs.GetConnectors()[1]->GetPinName(4), "IN");
}

TEST_F(IOInfoTest, ALineWithoutConnectorNameIsLeftOut)
{
    driver_->Refuse({.function = "TqGetParam", .id = TQ_ConnectorName + 2});
    const TqIOInfo outputs(kIOBoardIndex, false);
    EXPECT_THAT(Layout(outputs), ElementsAre("SYSTEM:1,3"));
}

TEST_F(IOInfoTest, ABoardWithoutLinesHasNoConnectors)
{
    EXPECT_TRUE(TqIOInfo(0, true).GetConnectors().empty());
    EXPECT_NE(ErrorOf([] { TqIOInfo(3, true); }), "no error") << "there are three boards";
}

TEST_F(IOInfoTest, FunctionsDecideDirectionAndWhetherALineMayBeConfigured)
{
    const TqIOInfo inputs(kIOBoardIndex, true);
    const TqIOInfo outputs(kIOBoardIndex, false);
    const TqConnectorInfo& in = *inputs.GetConnectors().at(0);
    const TqConnectorInfo& out = *outputs.GetConnectors().at(0);

    struct Case {
        int function;
        bool inputReadOnly;
        bool outputReadOnly;
    };
    for (const Case& c :
         {Case{1, false, false}, Case{2, false, false}, Case{3, true, true}, Case{15, false, false},
          Case{16, true, false}, Case{17, true, true}, Case{-1, true, true}}) {
        PokeLine(TQ_InputFunction, 1, c.function);
        PokeLine(TQ_OutputFunction, 1, c.function);
        EXPECT_EQ(in.IsReadOnly(1), c.inputReadOnly) << c.function;
        EXPECT_EQ(out.IsReadOnly(1), c.outputReadOnly) << c.function;
    }

    PokeLine(TQ_InputFunction, 1, TQ_InputFunction_OUTPUT);
    PokeLine(TQ_OutputFunction, 1, TQ_OutputFunction_INPUT);
    EXPECT_FALSE(in.IsInput(1));
    EXPECT_FALSE(out.IsOutput(1));
    EXPECT_TRUE(in.IsInput(2));
    EXPECT_TRUE(out.IsOutput(2));
    EXPECT_FALSE(in.IsOutput(2));
    EXPECT_FALSE(out.IsInput(2));
    EXPECT_EQ(out.GetState(2), "LOW");

    driver_->Refuse({.function = "TqGetParam", .id = TQ_InputFunction + 2});
    EXPECT_TRUE(in.IsReadOnly(2));
    EXPECT_TRUE(in.IsInput(2)) << "an unreadable function counts as its side's direction";
    EXPECT_EQ(in.GetFunction(2), "");
}

TEST_F(IOInfoTest, EventSignallingIsThereWhenTheBoardAnswersSetSignal)
{
    const TqIOInfo outputs(kIOBoardIndex, false);
    EXPECT_FALSE(outputs.IsCameraLinkEventSignalingAvailable());
    driver_->Define(kIOBoard, Script::Integer(TQ_SetSignal, -5).Elements(4));
    EXPECT_TRUE(outputs.IsCameraLinkEventSignalingAvailable());
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
