// Single parameters, lists of them, and the configuration of the system.
#include "Bench.h"

#include "Acquisition/SystemConfig.h"
#include "Acquisition/Tessacq_ParameterFactory.h"
#include "Tools/GlobalOptions.h"
#include "support/studio/StudioTest.h"

#include <cmath>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

constexpr TqParamId kSpareId = TQ_PARAM_ID(20000);

class ParameterTest : public Testing::StudioTest, protected Bench {
protected:
    Tessacq_Parameter Bind(TqParamId id)
    {
        Tessacq_Parameter parameter(&channel_, id, true, "");
        EXPECT_TRUE(parameter.UpdateValues());
        return parameter;
    }

    Tessacq_Parameter Define(const Script::Parameter& definition)
    {
        driver_->Define(Channel(), definition);
        return Bind(definition.id);
    }

    const ObjectHandler& channel_ = Open(AreaScanCamera()).channel_;
};

/// Descriptions at hand, without a driver.
TEST(ParameterDescriptionTest, NamesTypesLevelsAndHelpByTheirCodes)
{
    const auto describe = [](unsigned type, unsigned level, TqParamId id, std::string label = "") {
        TqParameterInfo info{};
        info.Name = "Gain";
        info.Type = type;
        info.Level = level;
        info.ID = id;
        const Tessacq_Parameter parameter(nullptr, &info, true, std::move(label));
        return std::string(parameter.GetName()) + "|" + parameter.GetTypeString() + "|" +
               parameter.GetLevelString() + "|" + parameter.RetrieveDescription();
    };
    const struct {
        unsigned type;
        unsigned level;
        TqParamId id;
        const char* expected;
    } rows[] = {
        {0, 0, kSpareId, "Gain|Unknown|Unknown|"},
        {TQ_TYPE_INTEGER, TQ_LEVEL_SELECT, TQ_LinesPerPage, "Gain|Integer|Select|Number of lines in a page"},
        {TQ_TYPE_ENUM, TQ_LEVEL_ADJUST, TQ_ExposureDuration,
         "Gain|Enum|Adjust|Exposure duration in microseconds"},
        {TQ_TYPE_CATEGORY, TQ_LEVEL_EXPERT, TQ_LinesToAcquire,
         "Gain|Category|Expert|Number of lines to acquire"},
        {TQ_TYPE_ENUM_COLLECTION, TQ_LEVEL_PRIVATE, TQ_FramesToAcquire,
         "Gain|Enum Collection|Private|Number of frames to acquire"},
        {TQ_TYPE_STRING, 5, kSpareId, "Gain|String|Unknown|"},
        {TQ_TYPE_INTEGER_COLLECTION,
         TQ_LEVEL_EXPERT | TQ_LEVEL_PRIMARY | TQ_LEVEL_REACTIVE | TQ_LEVEL_READ_ONLY, kSpareId,
         "Gain|Integer Collection|Expert|"},
        {TQ_TYPE_FLOAT, TQ_LEVEL_SELECT, TQ_LinesPerPage + 1, "Gain|Float|Select|"},
        {TQ_TYPE_FLOAT_COLLECTION, TQ_LEVEL_SELECT, kSpareId, "Gain|Unknown|Select|"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(describe(row.type, row.level, row.id), row.expected) << "type " << row.type;
    EXPECT_EQ(describe(TQ_TYPE_INTEGER, TQ_LEVEL_SELECT, kSpareId, "Gain:3"), "Gain:3|Integer|Select|");
}

TEST_F(ParameterTest, HandlerTellsAbsentFromRefusing)
{
    EXPECT_FALSE(channel_.IsSupported(kSpareId));
    EXPECT_TRUE(channel_.IsSupported(TQ_CamFile)) << "although it is no integer";
    EXPECT_EQ(ErrorOf([] { ObjectHandler().IsSupported(TQ_CamFile); }), "Internal object is NULL.");
}

TEST_F(ParameterTest, RangeChoosesTheControl)
{
    const struct {
        int min, max;
        bool slider, logSlider;
        int increment;
    } cases[] = {{0, 100, true, false, 1},
                 {0, 999, true, false, 1},
                 {0, 1000, true, false, 10},
                 {0, 10000, true, false, 100},
                 {-1, 99998, true, true, 100},
                 {-2, 10001, false, false, 100},
                 {-30000, 10000, true, false, 100},
                 {-30001, 0, false, false, 100},
                 {INT32_MIN, INT32_MAX, false, false, 10'000'000}};
    for (const auto& c : cases) {
        const auto parameter = Define(Script::Integer(TQ_Gain, 0).Range(c.min, c.max));
        EXPECT_EQ(std::tuple(parameter.UseSlider(), parameter.UseLogSlider(), parameter.CalculateIncrement()),
                  std::tuple(c.slider, c.logSlider, c.increment))
            << c.min << " to " << c.max;
    }
    EXPECT_TRUE(Define(Script::Text(TQ_CamFile, std::string(20, 'x'))).CanUseStaticCtrl());
    EXPECT_FALSE(Define(Script::Text(TQ_CamFile, std::string(21, 'x'))).CanUseStaticCtrl());
}

TEST_F(ParameterTest, ExposureHasALiveRange)
{
    EXPECT_EQ(Bind(TQ_ExposureDuration).GetMax(), 100000);
    Poke(TQ_ExposureDurationMin, 1000);
    EXPECT_TRUE(Bind(TQ_ExposureDuration).valueValid_);
    Poke(TQ_ExposureDurationMin, 1001);
    EXPECT_FALSE(Bind(TQ_ExposureDuration).valueValid_);
    driver_->Undefine(Channel(), TQ_ExposureDurationMin);
    EXPECT_EQ(Bind(TQ_ExposureDuration).GetMin(), 1);
}

TEST_F(ParameterTest, FilterLimitsTheItemsThatItCanExpress)
{
    auto parameter =
        Define(Script::Enum(TQ_Gain, 33, {{"A", 1}, {"B", 32}, {"C", 33}, {"ZERO", 0}, {"FAR", 1 << 20}})
                   .Only({1, 33}));
    EXPECT_THAT(parameter.enumNames_, ElementsAre("A", "C", "ZERO", "FAR"));
    EXPECT_EQ(parameter.enumIndex_, 1);

    Poke(TQ_Gain, 32);
    parameter.UpdateValues();
    EXPECT_EQ(parameter.enumIndex_, -1);
    EXPECT_FALSE(parameter.valueValid_);
    parameter.filterEnums_ = false;
    parameter.UpdateValues();
    EXPECT_EQ(parameter.enumIndex_, 1);

    EXPECT_FALSE(Define(Script::Enum(TQ_Gain, 1, {{"A", 1}}).Only({2})).IsAvailable());
}

TEST_F(ParameterTest, OnlyReactiveParametersAreAvailableWhileActive)
{
    EXPECT_TRUE(Bind(TQ_TrigMode).IsAvailable());
    source_->SetActive();
    EXPECT_FALSE(Bind(TQ_TrigMode).IsAvailable());
    EXPECT_TRUE(Bind(TQ_ExposureDuration).IsAvailable());
    const ObjectHandler& board = SystemConfig::GetInstance()->boardHandlers_[0];
    EXPECT_FALSE(Tessacq_Parameter(&board, TQ_NameBoard, true, "").IsAvailable());
}

TEST_F(ParameterTest, ReadsValuesAndSurvivesRefusals)
{
    EXPECT_EQ(Define(Script::Float(TQ_Gain, 1234567)).GetValueString(), "1.23457e+06");
    EXPECT_EQ(Bind(TQ_TrigMode).GetValueString(), "IMMEDIATE");
    EXPECT_EQ(Tessacq_Parameter(&channel_, kSpareId, true, "").GetValueString(), "");

    auto frames = Bind(TQ_FramesToAcquire);
    EXPECT_EQ(frames.GetValueString(), "-1");
    EXPECT_EQ(frames.GetTypeString() + frames.GetLevelString(), "IntegerAdjust");
    EXPECT_EQ(frames.RetrieveDescription(), "Number of frames to acquire");
    driver_->Refuse({.function = "TqGetParamInt", .status = TQ_NOT_SUPPORTED, .times = 1});
    EXPECT_EQ(frames.GetIntegerValue(), 0);
    EXPECT_TRUE(frames.IsGetOnly());
    EXPECT_EQ(frames.GetIntegerValue(), -1);
    EXPECT_FALSE(frames.IsGetOnly());
}

TEST_F(ParameterTest, ViewsFollowTheIdAndActOnTheCopy)
{
    auto original = std::make_unique<Tessacq_Parameter>(Bind(TQ_VerticalMirror));
    Tessacq_Parameter mirror = *original;
    original.reset();
    EXPECT_FALSE(mirror.GetBooleanValue());
    mirror.SetBooleanValue(true);
    EXPECT_EQ(Peek(TQ_VerticalMirror), 2);
    EXPECT_TRUE(mirror.GetBooleanValue());

    EXPECT_EQ(Bind(TQ_ClusterMode).booleanInfo_.caption_, "AUTO");
    EXPECT_TRUE(Bind(TQ_LUT_Negative + 3).booleanInfo_.isBoolean_);
    EXPECT_FALSE(Bind(TQ_TrigMode).booleanInfo_.isBoolean_);

    Define(Script::Float(TQ_SHC_Dark, 0).Elements(4));
    EXPECT_FALSE(Bind(TQ_SHC_Dark + 3).floatInfo_.presetRange_);
    const FloatParameterInfo range = Bind(TQ_LUT_Contrast + 3).floatInfo_;
    EXPECT_EQ(std::tuple(range.presetRange_, range.min_, range.max_, range.increment_),
              std::tuple(true, 0.0, 2.0, double{0.02f}));
}

TEST_F(ParameterTest, CollectionsAreWrittenAndComparedWhole)
{
    auto contrast = Bind(TQ_LUT_Contrast);
    EXPECT_EQ(contrast.RetrieveCollectionCount(), 4);
    Poke(TQ_LUT_Contrast + 3, 1 + std::ldexp(1, -52));
    EXPECT_TRUE(contrast.HasCollectionTheSameValue());
    Poke(TQ_LUT_Contrast + 3, 1 + std::ldexp(1, -51));
    EXPECT_FALSE(contrast.HasCollectionTheSameValue());

    ParameterUpdateInfo update;
    update.paramId = TQ_LUT_Negative;
    update.intValue = TQ_LUT_Negative_TRUE;
    Tessacq_Parameter::SetParameterToValue(&channel_, update);
    EXPECT_FALSE(Bind(TQ_LUT_Negative).HasCollectionTheSameValue());
    update.isCollection = true;
    Tessacq_Parameter::SetParameterToValue(&channel_, update);
    EXPECT_TRUE(Bind(TQ_LUT_Negative).HasCollectionTheSameValue());

    contrast.collectionMode_ = true;
    driver_->Refuse({.function = "TqSetParam", .id = TQ_LUT_Contrast});
    EXPECT_THROW(contrast.SetFloatValue(2), Zendrel::Exception);
}

TEST_F(ParameterTest, StudioRefusesWhatItCannotShow)
{
    auto limited = Define(Script::Text(TQ_Limited4274, ""));
    limited.SetStringValue("NONE");
    EXPECT_EQ(ErrorOf([&] { limited.SetStringValue("none"); }),
              "The none Limited4274 is not supported by Tessacq Studio.");

    auto format = Bind(TQ_ColorFormat);
    format.SetStringValue("Y8");
    EXPECT_EQ(ErrorOf([&] { format.SetStringValue("YUV422"); }),
              "The YUV422 color format is not supported by Tessacq Studio.");
    EXPECT_EQ(ErrorOf([&] { format.RestoreDefaultValue(); }),
              "No default value for parameter \"ColorFormat\"");
    EXPECT_EQ(driver_->PeekText(Channel(), TQ_ColorFormat), "Y8");

    Tessacq_Parameter lineFormat(&Open(LineScanCamera()).channel_, TQ_ColorFormat, true, "");
    lineFormat.SetStringValue("RGB24");
    EXPECT_EQ(ErrorOf([&] { lineFormat.SetStringValue("Y8"); }),
              "Tessacq Studio does not support shading correction with the selected color format!");
}

TEST_F(ParameterTest, IntegerGoesBackToItsDefault)
{
    auto width = Bind(TQ_WBO_Width);
    width.SetIntegerValue(7);
    width.RestoreDefaultValue();
    EXPECT_EQ(Peek(TQ_WBO_Width), 256);
}

class ParameterListTest : public ParameterTest {
protected:
    static constexpr unsigned kCategory = 900;

    ParameterListTest()
    {
        driver_->Define(
            Channel(),
            Script::Enum(TQ_CategoryList, 1, {{"Left_Empty", 901}, {"Test_Bench", kCategory}}).ReadOnly());
        Add("zeta", TQ_LEVEL_SELECT | TQ_LEVEL_PRIMARY);
        Add("Beta", TQ_LEVEL_ADJUST);
        Add("alpha", TQ_LEVEL_ADJUST);
        Add("XLUT_A", TQ_LEVEL_EXPERT);
        Add("LUT_B", TQ_LEVEL_EXPERT);
        Add("secret", TQ_LEVEL_PRIVATE | TQ_LEVEL_PRIMARY);
        Add("odd level", 5);
    }

    void Add(const char* name, unsigned level, int elementCount = 0)
    {
        Script::Parameter parameter = Script::Integer(TQ_Gain, 0).Named(name).In(kCategory, level);
        parameter.id = nextId_;
        nextId_ += TQ_PARAM_ID(1);
        driver_->Define(Channel(), elementCount ? std::move(parameter).Elements(elementCount) : parameter);
    }

    static std::vector<std::string> Names(const std::vector<Tessacq_Parameter>& parameters)
    {
        std::vector<std::string> names;
        for (const Tessacq_Parameter& parameter : parameters)
            names.emplace_back(parameter.GetName());
        return names;
    }

    std::vector<std::string> List(bool expert, bool withPrivate, std::vector<int> rejected = {})
    {
        return Names(
            factory_.RetrieveParametersByCategory(&channel_, kCategory, rejected, expert, withPrivate));
    }

    Tessacq_ParameterFactory factory_;
    TqParamId nextId_ = kSpareId;
};

TEST_F(ParameterListTest, ShowsWhatTheLevelAllowsInOrder)
{
    EXPECT_THAT(List(false, false), ElementsAre("zeta", "alpha", "Beta"));
    EXPECT_THAT(List(true, false, {kSpareId}), ElementsAre("alpha", "Beta", "XLUT_A"));
    Tools::GlobalOptions::PrivateUsage = true;
    EXPECT_THAT(List(true, true), ElementsAre("zeta", "alpha", "Beta", "LUT_B", "XLUT_A", "secret"));
    EXPECT_THAT(Names(*source_->RetrievePrimarySettings()),
                testing::UnorderedElementsAre("SeqLength_Fr", "ExposureDuration", "zeta", "secret"));
}

TEST_F(ParameterListTest, ListsACollectionByElement)
{
    const TqParamId id = nextId_;
    Add("Tap", TQ_LEVEL_SELECT, 2);
    auto parameters = factory_.RetrieveParametersByCategory(&channel_, kCategory, {}, false, false);
    ASSERT_THAT(Names(parameters), ElementsAre("Tap:0", "Tap:1", "zeta", "alpha", "Beta"));
    parameters[1].SetIntegerValue(9);
    EXPECT_EQ(std::pair(Peek(id), Peek(id + 1)), std::pair(0L, 9L));
}

TEST_F(ParameterListTest, OffersOnlyATopologyThatIsNotUniform)
{
    for (const auto& [value, count] : {std::pair{"UNIFORM", 3u}, {"DUAL", 4u}}) {
        driver_->Define(Channel(), Script::Text(TQ_BoardTopology, value).In(kCategory, TQ_LEVEL_SELECT));
        EXPECT_EQ(List(false, false).size(), count);
    }
    driver_->Refuse({.function = "TqGetParamStr", .id = TQ_BoardTopology});
    EXPECT_THAT(List(false, false), Not(Contains("BoardTopology")));
}

TEST_F(ParameterListTest, GroupsByCategoryAndKeepsTheRestForPrivateUse)
{
    auto categories = factory_.RetrieveAllParameters(&channel_, true, false);
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0].categoryName_, "Test Bench");
    EXPECT_EQ(Names(categories[0].params_), List(true, false));
    EXPECT_THAT(factory_.RetrieveParametersByCategory(&channel_, 0, {}, true, false), IsEmpty());

    Tools::GlobalOptions::PrivateUsage = true;
    categories = factory_.RetrieveAllParameters(&channel_, true, true);
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[1].categoryName_, "Unclassified parameters");
    EXPECT_THAT(Names(categories[1].params_), AllOf(Contains("TrigMode"), Not(Contains("LUT_Negative:0"))));
    EXPECT_EQ(Names(factory_.RetrieveParametersByCategory(&channel_, 0, {}, true, true)),
              Names(categories[1].params_));
}

class SystemConfigTest : public Testing::StudioTest {
protected:
    ~SystemConfigTest() override { SystemConfig::DeleteInstance(); }

    std::vector<int> CompatibleBoards(int family)
    {
        config_.UpdateCompatibleBoards(family);
        std::vector<int> indexes;
        while (const auto* board = config_.GetCompatibleBoardConfig(indexes.size()))
            indexes.push_back(board->driverIndex_);
        return indexes;
    }

    Testing::ScriptedDriver driver_;
    SystemConfig& config_ = *SystemConfig::GetInstance();
};

TEST_F(SystemConfigTest, SortsTheBoardsIntoFamilies)
{
    driver_->SetBoards(
        {Script::VideoBoard(), Script::AreaScanBoard(), Script::AreaScanBoard(), Script::AreaScanBoard()});
    driver_->Poke(TQ_BOARD + 2, TQ_CamFileBoardName, "Vantor Orvane");
    driver_->Undefine(TQ_BOARD + 3, TQ_CamFileBoardName);
    driver_->Define(TQ_BOARD + 3, Script::Text(TQ_BoardType, "Kibbet4"));
    config_.MakeConfig();

    EXPECT_THAT(CompatibleBoards(BoardFamily::Vantor), ElementsAre(2));
    EXPECT_THAT(CompatibleBoards(BoardFamily::Corvex), ElementsAre(1));
    EXPECT_THAT(CompatibleBoards(BoardFamily::Pellian), ElementsAre(0, 3));
    EXPECT_THAT(CompatibleBoards(0), ElementsAre(0, 1, 2, 3));
    EXPECT_EQ(config_.GetCamFileBoardName(3), "<Unknown Board>");
    EXPECT_EQ(config_.boardConfigs_[0].serialNumber_, 1001);
    EXPECT_EQ(config_.GetDriverIndex("FENN_2002"), 1);
    EXPECT_EQ(config_.GetDriverIndex("fenn_2002"), -1);
}

TEST_F(SystemConfigTest, KnowsTheColourFormatsWithoutABoard)
{
    driver_->SetBoards({});
    config_.MakeConfig();
    EXPECT_THAT(CompatibleBoards(0), IsEmpty());
    EXPECT_THAT(config_.GetWizardColorFormats(),
                ElementsAre("ARGB32", "RGB15", "RGB16", "RGB24", "RGB32", "Y8"));
    EXPECT_EQ(ErrorOf([&] { config_.RetrieveColorFormatInfo("rgb24"); }),
              "This color format is not supported!");
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
