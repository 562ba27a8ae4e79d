// Recording the changes of a source, and opening it again from a file.
#include "Bench.h"

#include "Acquisition/FileSetSource.h"
#include "Acquisition/ParameterChangeOrigin.h"
#include "Acquisition/SourceFactory.h"
#include "Acquisition/SourceReader.h"
#include "Tools/Exception.h"
#include "support/studio/StudioTest.h"

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::string Param(const std::string& name, TqParamId id, const std::string& text)
{
    return "<param name='" + name + "' paramid='" + std::to_string(id) + "'>" + text + "</param>";
}

std::string VideoSourceXml(const std::string& log = "",
                           const std::string& attributes = "type='compositevideo'")
{
    return "<source " + attributes + "><config>" +
           Param("BoardIdentifier", TQ_BoardIdentifier, "QUELT2_1001") +
           Param("CamFile", TQ_CamFile, "PAL.cam") + Param("Connector", TQ_Connector, "VID2") +
           Param("ColorFormat", TQ_ColorFormat, "RGB24") + "</config><parameters>" + log +
           "</parameters></source>";
}

ParameterUpdateInfo Record(const char* name, TqParamId id, int value)
{
    return {.paramName = name, .paramId = id, .intValue = value};
}

struct Control final : ParameterChangeOrigin {
    const ObjectHandler* GetObjectHandler() const override { return handler; }
    TqParamId GetParamId() const override { return id; }
    bool GetCollectionMode() const override { return collectionMode; }

    const ObjectHandler* handler = nullptr;
    TqParamId id = 0;
    bool collectionMode = false;
};

class SavedSourceTest : public Testing::StudioTest, protected Bench {
protected:
    void Load(const std::string& xml)
    {
        saved_.emplace(xml);
        node_ = saved_->MakeNode();
        node_->AddObserver(&listener_);
    }

    /// As a control does it: the driver first, then the node.
    void Change(TqParamId id, const Script::Value& value, bool collectionMode = false)
    {
        Poke(id, value);
        control_.handler = &source_->channel_;
        control_.id = id;
        control_.collectionMode = collectionMode;
        node_->Update(&control_);
    }

    std::unique_ptr<Source> CreateFrom(const std::string& xml)
    {
        Testing::WriteFile(root_.Path() / "file.xml", xml);
        return SourceFactory::Create((root_.Path() / "file.xml").string());
    }

    std::optional<SavedSource> saved_;
    std::unique_ptr<SourceNode> node_;
    Control control_;
    Listener listener_;
};

TEST_F(SavedSourceTest, ChangesAreLoggedInOrderAndReplayed)
{
    Open(VideoCamera());
    Load(VideoSourceXml());
    Change(TQ_Gain, 1);
    Change(TQ_Gain, 2);
    Change(TQ_Offset, 5);
    Change(TQ_Gain, 3);
    Change(TQ_ColorFormat, TQ_ColorFormat_Y8);
    Change(TQ_TrigMode, TQ_TrigMode_SOFT);
    node_->Update({.paramName = "Flip", .paramId = TQ_ImageFlipY, .valueType = TQ_TYPE_ENUM, .intValue = 2});
    EXPECT_THAT(saved_->Params(), ElementsAre("Gain=2", "Offset=5", "Gain=3", "TrigMode=SOFT", "Flip=2"));
    EXPECT_EQ(saved_->Params("config").back(), "ColorFormat=Y8");
    EXPECT_EQ(listener_.count, 7);

    const auto reopened = SourceFactory::Create(saved_->Save());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->type_, 5);
    EXPECT_EQ(Peek(TQ_Connector), TQ_Connector_VID2);
    EXPECT_EQ(Peek(TQ_ColorFormat), TQ_ColorFormat_Y8);
    const std::vector<std::string> writes = TakeWrites();
    EXPECT_THAT(std::vector(writes.end() - 5, writes.end()),
                ElementsAre("Gain=2", "Offset=5", "Gain=3", "TrigMode=SOFT", "ImageFlipY=ON"));
}

TEST_F(SavedSourceTest, CollectionsAreLoggedByElement)
{
    Open(AreaScanCamera());
    Load(VideoSourceXml());
    driver_->Define(Channel(), Script::Float(TQ_SHC_Dark, 0).Elements(2));
    Change(TQ_SHC_Dark, 1.5, true);
    EXPECT_EQ(listener_.lastOrigin, &control_);
    node_->Update({"Level", TQ_LUT_Contrast, TQ_TYPE_FLOAT, 0, 1234567, true, 2});
    EXPECT_EQ(listener_.lastOrigin, node_.get());
    EXPECT_THAT(saved_->Params(), ElementsAre("SHC_Dark.0=1.500000", "SHC_Dark.1=1.500000",
                                              "Level.0=1.23457e+06", "Level.1=1.23457e+06"));
    wxString text;
    ElementNode::GetParamValue(saved_->Root()->getLastElementChild(), TQ_LUT_Contrast + 1, text);
    EXPECT_EQ(text, "1.23457e+06");
}

TEST_F(SavedSourceTest, RepeatedListsOverwriteUntilSomethingElseChanges)
{
    Open(VideoCamera());
    Load(VideoSourceXml());
    const auto drag = [&](int x) {
        node_->Update({Record("X", TQ_WBO_OrgX, x), Record("Y", TQ_WBO_OrgY, -x)});
    };
    drag(1);
    drag(2);
    Change(TQ_Gain, 7);
    drag(3);
    EXPECT_THAT(saved_->Params(), ElementsAre("X=2", "Y=-2", "Gain=7", "X=3", "Y=-3"));
}

TEST_F(SavedSourceTest, EveryKindOfChangeMarksTheDocument)
{
    Open(VideoCamera());
    Load(VideoSourceXml());
    Change(TQ_Gain, 7);
    EXPECT_TRUE(std::exchange(saved_->modified, false));
    node_->Update(Record("X", TQ_WBO_OrgX, 1));
    EXPECT_TRUE(std::exchange(saved_->modified, false));
    node_->Update(std::vector{Record("Y", TQ_WBO_OrgY, 1)});
    EXPECT_TRUE(saved_->modified);
}

TEST_F(SavedSourceTest, SourceWithoutALogKeepsItsChangesPending)
{
    Open(VideoCamera());
    Load("<source><config/></source>");
    Change(TQ_Gain, 7);
    EXPECT_EQ(listener_.count, 1) << "a control's change is passed on all the same";
    node_->Update(Record("X", TQ_WBO_OrgX, 1));
    node_->Update(std::vector{Record("Y", TQ_WBO_OrgY, 1)});
    EXPECT_EQ(listener_.count, 1);
    EXPECT_FALSE(saved_->modified);

    saved_->Root()->appendChild(saved_->GetDOMDocument()->createElement(u"parameters"));
    node_->ApplyChanges(true);
    EXPECT_THAT(saved_->Params(), ElementsAre("Gain=7"));
    EXPECT_TRUE(saved_->modified);
}

TEST_F(SavedSourceTest, EmptyParamGetsItsTextAndARefusedReadIsNotRecorded)
{
    Open(VideoCamera());
    Load(VideoSourceXml(Param("Gain", TQ_Gain, "")));
    Change(TQ_Gain, 4);
    driver_->Refuse({.function = "TqGetParamInt", .id = TQ_Offset});
    Change(TQ_Offset, 5);
    EXPECT_THAT(saved_->Params(), ElementsAre("Gain=4"));
}

TEST_F(SavedSourceTest, CreationSettingsAreOverwrittenOnlyOnRequest)
{
    Open(VideoCamera());
    Load(VideoSourceXml());
    node_->ModifyParam(&source_->channel_, TQ_Offset, false);
    node_->DiscardChanges();
    node_->ModifyParam(&source_->channel_, TQ_Connector, false);
    node_->ModifyParam(&source_->channel_, TQ_Gain, false);
    node_->ApplyChanges(false);
    EXPECT_THAT(saved_->Params("config"), testing::Contains("Connector=VID2"));
    EXPECT_THAT(saved_->Params(), ElementsAre("Gain=0"));

    Load("<source><config/></source>");
    node_->Update(Record("X", TQ_WBO_OrgX, 1));
    EXPECT_EQ(listener_.count, 0);
}

TEST_F(SavedSourceTest, ObserverThatThrowsIsDropped)
{
    struct Thrower final : Tools::Observer {
        void Update(Tools::Broadcaster*) override { throw Tools::Exception("gone", 0); }
    } thrower;
    Load(VideoSourceXml());
    node_->RemoveObserver(&listener_);
    node_->AddObserver(&thrower);
    node_->AddObserver(&listener_);
    node_->Update(nullptr);
    EXPECT_EQ(listener_.count, 0);
    node_->Update(nullptr);
    EXPECT_EQ(listener_.count, 1);
}

TEST_F(SavedSourceTest, FindsElementsAndParamsByTheirExactNamesAndIds)
{
    const SavedSource saved(
        "<p><param paramid='07'>a</param> <x paramid='7'/><param paramid='7'><!--c-->b</param>"
        "<param paramid='7'>c</param><param paramid='9'> d </param><x/></p>");
    xercesc::DOMElement* found = nullptr;
    wxString text;
    EXPECT_FALSE(ElementNode::GetParamValue(saved.Root(), 7, text))
        << "the first match has no text of its own";
    EXPECT_TRUE(ElementNode::GetParamValue(saved.Root(), 9, text));
    EXPECT_EQ(text, " d ");
    EXPECT_FALSE(ElementNode::RetrieveLastParamNodeOnly(saved.Root(), found, 7));
    EXPECT_TRUE(ElementNode::RetrieveLastParamNodeOnly(saved.Root(), found, 9));
    EXPECT_EQ(ElementNode().InsertParamNode(saved.Root(), 1, "n", "v"), nullptr);

    const SavedSource named("<p><param name='G'/><x/><param name='G'>5</param></p>");
    text = "old";
    EXPECT_TRUE(ElementNode::GetAttributeValue(named.Root(), "absent", text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(ElementNode::GetParamValue(named.Root(), "G", text)) << "only the first match counts";
    wxArrayString names;
    EXPECT_FALSE(ElementNode::CompareNodeName(named.Root(), names));
    names.Add("x");
    names.Add("param");
    ASSERT_TRUE(ElementNode::RetrieveElementNode(named.Root(), found, names, 1));
    EXPECT_TRUE(ElementNode::CompareNodeName(found, "x"));
    EXPECT_FALSE(ElementNode::RetrieveElementNode(named.Root(), found, "param", 2));
    ASSERT_TRUE(ElementNode::RetrieveElementNode(named.Root(), found, "param", ElementNode::kLast));
    EXPECT_TRUE(ElementNode::GetTextValue(found, text));
    EXPECT_EQ(text, "5");
}

TEST_F(SavedSourceTest, RefusesFilesThatDescribeNoSource)
{
    for (const std::string& xml :
         {std::string("not XML"), VideoSourceXml("", ""), VideoSourceXml("", "type='scanner'"),
          std::string("<source type='fileset'/>"), std::string("<source type='camera'/>"),
          "<source type='camera'><config>" + Param("BoardIdentifier", 0, "B") + Param("CamFile", 0, "C") +
              "</config></source>"}) {
        SourceFactory::m_errorText.clear();
        EXPECT_EQ(CreateFrom(xml), nullptr) << xml;
        EXPECT_EQ(SourceFactory::m_errorText, "Invalid Source file !") << xml;
    }
    driver_->Poke(TQ_BOARD, TQ_BoardIdentifier, "OTHER");
    EXPECT_EQ(CreateFrom(VideoSourceXml()), nullptr);
    EXPECT_EQ(SourceFactory::m_errorText, "Error: No board matching BoardIdentifier !");
}

TEST_F(SavedSourceTest, AttributesChooseTheKindAndName)
{
    EXPECT_EQ(CreateFrom(VideoSourceXml("", "type='Camera' video='Composite'"))->type_, 3);
    const auto video = CreateFrom(VideoSourceXml("", "type='camera' video='composite' name='Gate'"));
    EXPECT_EQ(dynamic_cast<CameraSource&>(*video).name_, "Gate");
    EXPECT_EQ(video->type_, 5);

    std::string withoutLog = VideoSourceXml();
    withoutLog.erase(withoutLog.find("<parameters>"), std::string("<parameters></parameters>").size());
    EXPECT_EQ(CreateFrom(withoutLog)->type_, 5) << "a source file needs no log";
}

TEST_F(SavedSourceTest, ReplaySkipsNonsenseButNotARefusal)
{
    const auto source = CreateFrom(VideoSourceXml(
        Param("Gain", TQ_Gain, "6") + Param("Gain", TQ_Gain, "7x") + Param("Gain", TQ_Gain, "") +
        Param("Gain", TQ_Gain, "99999999999") + "<param paramid='x'>1</param><param>1</param>" +
        Param("Gone", TQ_PARAM_ID(20000), "1") + Param("Offset", TQ_Offset, "-3")));
    ASSERT_TRUE(source);
    EXPECT_EQ(std::tuple(Peek(TQ_Gain), Peek(TQ_Offset), Peek(TQ_DriverIndex)), std::tuple(6, -3, 0));
    source->Clean();

    EXPECT_THROW(CreateFrom(VideoSourceXml(Param("Gain", TQ_Gain, "5000"))), Zendrel::Exception);
    EXPECT_THAT(driver_->Channels(), IsEmpty());
}

TEST_F(SavedSourceTest, FloatsAreReplayedAsTheyWereWritten)
{
    CameraSource& source = Open(AreaScanCamera());
    Testing::WriteFile(root_.Path() / "floats.xml",
                       "<source><parameters>" + Param("LUT_Contrast.1", TQ_LUT_Contrast + 1, "1.500000") +
                           Param("LUT_Brightness", TQ_LUT_Brightness, "-2.5e-01") +
                           Param("LUT_Visibility", TQ_LUT_Visibility, "0.5x") + "</parameters></source>");
    SourceReader reader;
    ASSERT_TRUE(reader.Load(root_.Path() / "floats.xml"));
    EXPECT_TRUE(reader.InitParameters(&source));
    EXPECT_EQ(driver_->PeekFloat(Channel(), TQ_LUT_Contrast + 1), 1.5);
    EXPECT_EQ(driver_->PeekFloat(Channel(), TQ_LUT_Brightness), -0.25);
    EXPECT_EQ(driver_->PeekFloat(Channel(), TQ_LUT_Visibility), 0.0)
        << "a value that is no number is skipped";
}

TEST_F(SavedSourceTest, ReadsAFileSet)
{
    Testing::WriteFile(root_.Path() / "set.xml",
                       "<source type='FILESET'><files><file>a</file><file/><file>b</file></files></source>");
    SourceReader reader;
    SourceCreationInfo info;
    ASSERT_TRUE(reader.Load(root_.Path() / "set.xml") && reader.InitCreationInfo(info));
    EXPECT_EQ(info.type_, SourceType::FileSet);
    EXPECT_THAT(std::vector(info.fileNames_.begin(), info.fileNames_.end()), ElementsAre("a", "b"));
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
