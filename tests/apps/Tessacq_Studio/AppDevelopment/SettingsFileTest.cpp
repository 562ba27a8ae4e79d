// The user's settings file: where it lives, how it is read and written, and how its entries change.
#include "../ChooserWatch.h"
#include "Acquisition/CameraSource.h"
#include "Acquisition/ElementNode.h"
#include "Acquisition/ObjectHandler.h"
#include "Acquisition/SourceFactory.h"
#include "AppDevelopment/Widgets/ProjectFilenameDLG.h"
#include "Environment/Configuration.h"
#include "ShellBench.h"
#include "Tools/Text.h"
#include "Tools/XMLText.h"
#include "binding/BoardList.h"
#include "support/Files.h"
#include "tessacq_params.h"

#include <gmock/gmock.h>

#include <functional>
#include <optional>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {
namespace {

using Environment::Configuration;
using testing::HasSubstr;
using testing::Not;

constexpr char kHeader[] = R"(<?xml version="1.0" encoding="UTF-8"?>)";

/// A lone source on the scripted video board, and a group of two members, A and B.
constexpr char kTwoEntries[] = R"~(<usersettings name="old name" version="5.0">
  <source name="PAL on QUELT2_1001 (VID1)" state="opened">
    <config>
      <param name="BoardIdentifier" paramid="49152">QUELT2_1001</param>
      <param name="CamFile" paramid="180224">PAL.cam</param>
      <param name="Connector" paramid="11173888">VID1</param>
    </config>
    <parameters><param name="Brightness" paramid="198524928">  7  </param></parameters>
  </source>
  <sourcegroup name="Line (MOSAIC)">
    <source name="Line (A)"><config><param name="BoardIdentifier" paramid="49152">GONE_1</param></config></source>
    <source name="Line (B)" state="opened"><config/></source>
  </sourcegroup>
</usersettings>)~";

class SettingsFileTest : public ShellBench {
protected:
    std::filesystem::path Configure(const std::string& name, const std::string& content)
    {
        const std::filesystem::path path = root_.Path() / name;
        Testing::WriteFile(path, content);
        Configuration::SetValue("", "UserSettingsFile", path.string(), Configuration::User);
        return path;
    }

    wxString StoredPath() const
    {
        wxString path;
        Configuration::RetrieveValue("", "UserSettingsFile", path, Configuration::User);
        return path;
    }
};

TEST_F(SettingsFileTest, FirstStartWritesAnEmptyDocumentAtTheDefaultPlace)
{
    ASSERT_TRUE(Settings().LoadUserSettings());
    EXPECT_FALSE(Settings().HasSources());
    Settings().Close();

    EXPECT_EQ(StoredPath().utf8_string(), DefaultSettingsPath().string());
    EXPECT_EQ(
        Testing::ReadFile(DefaultSettingsPath()),
        std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>)") +
            R"(<usersettings name="TessacqStudio.settings" version="6.9.0.2234">)"
            "<!--!! PLEASE DO NOT EDIT - This file has been automatically generated !!--></usersettings>");
}

TEST_F(SettingsFileTest, AConfiguredPathIsWrittenEvenWhenItsFileIsMissing)
{
    const std::filesystem::path path = root_.Path() / "mine.settings";
    Configuration::SetValue("", "UserSettingsFile", path.string(), Configuration::User);
    Settings().LoadUserSettings();
    Settings().Close();
    EXPECT_THAT(Testing::ReadFile(path), HasSubstr("<usersettings"));
    EXPECT_FALSE(std::filesystem::exists(DefaultSettingsPath()));
}

TEST_F(SettingsFileTest, WithoutAConfiguredPathTheFileAtTheDefaultPlaceIsRead)
{
    Testing::WriteFile(DefaultSettingsPath(), std::string(kHeader) + kTwoEntries);
    Settings().LoadUserSettings();
    EXPECT_TRUE(Settings().HasSources());
}

TEST_F(SettingsFileTest, LoadingDropsLayoutAndOpenedMarksButKeepsValuesAndVersion)
{
    const std::filesystem::path path = Configure("indented.settings", std::string(kHeader) + kTwoEntries);
    Settings().LoadUserSettings();
    // Loading writes the cleaned document at once.
    const std::string written = Testing::ReadFile(path);
    EXPECT_THAT(written, Not(HasSubstr("\n  <")));
    EXPECT_THAT(written, Not(HasSubstr("state=")));
    EXPECT_THAT(written, HasSubstr(R"(<param name="Brightness" paramid="198524928">  7  </param>)"));
    EXPECT_THAT(written, HasSubstr(R"(version="5.0")"));
    Settings().Close();
    EXPECT_THAT(Testing::ReadFile(path),
                HasSubstr(R"(<usersettings name="TessacqStudio.settings" version="5.0">)"));
}

TEST_F(SettingsFileTest, AFileThatCannotBeParsedIsKeptBesideItsReplacement)
{
    // The replacement holds less than the damaged file did, so the copy must outlive later starts.
    const std::string full = std::string(kHeader) + kTwoEntries;
    for (const std::string& damaged : {std::string("<usersettings><source>"), full.substr(0, full.size() / 2),
                                       full + "<usersettings/>", std::string("\x01\x02 not XML")}) {
        const std::filesystem::path path = Configure("broken.settings", damaged);
        Settings().LoadUserSettings();
        EXPECT_FALSE(Settings().HasSources());
        Settings().Close();
        EXPECT_THAT(Testing::ReadFile(path), HasSubstr(R"(name="TessacqStudio.settings")"));
        Settings().LoadUserSettings();
        Settings().Close();
        EXPECT_EQ(Testing::ReadFile(path.string() + ".bak"), damaged);
    }
}

TEST_F(SettingsFileTest, TheFileOfAnOlderStudioMovesToTheDefaultPlace)
{
    const std::filesystem::path legacy = Configure("RedazeRuzoro.qvs", std::string(kHeader) + kTwoEntries);
    Settings().LoadUserSettings();
    EXPECT_FALSE(std::filesystem::exists(legacy));
    EXPECT_EQ(StoredPath().utf8_string(), DefaultSettingsPath().string());
    EXPECT_THAT(Testing::ReadFile(DefaultSettingsPath()), HasSubstr("PAL on QUELT2_1001 (VID1)"));
}

TEST_F(SettingsFileTest, AFailedSaveIsReportedAndLeavesTheOldFile)
{
    const std::filesystem::path path = Configure("kept.settings", std::string(kHeader) + kTwoEntries);
    Settings().LoadUserSettings();
    const std::string before = Testing::ReadFile(path);
    // A folder where the file should be makes every write fail.
    Configuration::SetValue("", "UserSettingsFile", (root_.Path() / "folder").string(), Configuration::User);
    std::filesystem::create_directory(root_.Path() / "folder");
    Settings().m_hasFileName = false;
    AnswerDialog(wxID_OK);
    Settings().Close();
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_THAT(ShownDialogs()[0].text, HasSubstr("could not be saved"));
    EXPECT_EQ(Testing::ReadFile(path), before);
}

TEST_F(SettingsFileTest, EntriesAreAddressedRenamedAndDeleted)
{
    Configure("entries.settings", std::string(kHeader) + kTwoEntries);
    Settings().LoadUserSettings();
    EXPECT_EQ(Settings().RetrieveSourceNode(-1, -1), Settings().RetrieveSourceNode(1, -1));
    EXPECT_NE(Settings().RetrieveSourceNode(0, 0), nullptr);
    EXPECT_EQ(Settings().RetrieveSourceNode(0, 1), nullptr);
    EXPECT_NE(Settings().RetrieveSourceNode(1, 1), nullptr);
    EXPECT_EQ(Settings().RetrieveSourceNode(2, -1), nullptr);

    wxString name;
    bool isGroup = false, available = false, opened = false;
    ASSERT_TRUE(Settings().GetSourceInfo(0, name, isGroup, available, opened));
    EXPECT_EQ(std::tuple(name, isGroup, available, opened),
              std::tuple("PAL on QUELT2_1001 (VID1)", false, true, false));
    ASSERT_TRUE(Settings().GetSourceInfo(1, name, isGroup, available, opened));
    // Availability comes from the first member alone.
    EXPECT_EQ(std::tuple(name, isGroup, available), std::tuple("Line (MOSAIC)", true, false));

    ASSERT_TRUE(Settings().RenameSource(1, "Cam"));
    wxString member;
    Acquisition::ElementNode::GetAttributeValue(Settings().RetrieveSourceNode(1, 1), "name", member);
    EXPECT_EQ(member, "Cam (B)");
    ASSERT_TRUE(Settings().DeleteSource(0));
    ASSERT_TRUE(Settings().GetSourceInfo(0, name, isGroup, available, opened));
    EXPECT_EQ(name, "Cam");
    EXPECT_FALSE(Settings().DeleteSource(1));
}

TEST_F(SettingsFileTest, AGroupOnAUniformBoardHasOneMemberPerConnector)
{
    Settings().LoadUserSettings();
    const Acquisition::ObjectHandler boardHandler(Tessacq::Boards.GetBoardByDriverIndex(0), false);
    auto info = VideoCamera();
    auto source = Acquisition::SourceFactory::Create(info);
    ASSERT_TRUE(source);
    ASSERT_TRUE(Settings().AddSourceGroup(&boardHandler, &source->channel_, true));
    std::vector<std::string> names;
    for (int member = 0; auto* element = Settings().RetrieveSourceNode(0, member); ++member) {
        wxString name;
        Acquisition::ElementNode::GetAttributeValue(element, "name", name);
        names.push_back(name.utf8_string());
        wxString topology;
        Acquisition::ElementNode::Element* config = nullptr;
        Acquisition::ElementNode::RetrieveElementNode(element, config, "config", 0);
        EXPECT_FALSE(Acquisition::ElementNode::GetParamValue(config, "BoardTopology", topology));
    }
    EXPECT_THAT(names, testing::ElementsAre("PAL on QUELT2_1001 (VID1)", "PAL on QUELT2_1001 (VID2)",
                                            "PAL on QUELT2_1001 (VID3)", "PAL on QUELT2_1001 (VID4)"));
    wxString group;
    Acquisition::ElementNode::GetAttributeValue(Settings().RetrieveSourceNode(0, -1), "name", group);
    EXPECT_EQ(group, "PAL on QUELT2_1001 (MOSAIC)");
    source->Clean();
}

TEST_F(SettingsFileTest, ASourceThatCannotBeReadLeavesNoEntry)
{
    Settings().LoadUserSettings();
    auto info = VideoCamera();
    auto source = Acquisition::SourceFactory::Create(info);
    ASSERT_TRUE(source);
    driver_->Refuse({.function = "TqGetParam", .id = TQ_CamFile});
    EXPECT_FALSE(Settings().AddSource(&source->channel_, true));
    EXPECT_EQ(Settings().RetrieveSourceNode(-1, -1), nullptr);
    driver_->ClearRefusals();
    source->Clean();
}

TEST_F(SettingsFileTest, ProjectsAreNumberedAndTheirNamesChecked)
{
    Environment::UserSourcesDocument* project = Environment::UserSourcesDocument::GetInstance();
    ASSERT_TRUE(project->Create());
    EXPECT_EQ(project->m_fileName, "NewProject1");
    EXPECT_EQ(Tools::FromXml(project->GetDOMDocument()->getDocumentElement()->getTagName()), "project");
    ASSERT_TRUE(project->Create());
    EXPECT_EQ(project->m_fileName, "NewProject2");
    Environment::UserSourcesDocument::DeleteInstance();

    using AppDevelopment::Widgets::ProjectFilenameDLG;
    for (const auto& [text, isLocation, forbidden] :
         std::vector<std::tuple<const char*, bool, bool>>{{"Line 3", false, false},
                                                          {"a/b", false, true},
                                                          {"a:b", false, true},
                                                          {"a|b", false, true},
                                                          {"/home/me/projects", true, false},
                                                          {"c:/x", true, false},
                                                          {"/home/*", true, true}})
        EXPECT_EQ(ProjectFilenameDLG::ContainsForbiddenChars(text, isLocation), forbidden) << text;
}

TEST_F(SettingsFileTest, TheProjectsFileAndFolderDialogsWaitForTheirChoosers)
{
    const auto cancelled = [this](const std::function<void()>& ask) {
        std::optional<Testing::ChooserWatch> watch;
        OperateDialog(Testing::ChooserWatch::Cancel(watch));
        ask();
        EXPECT_TRUE(PumpUntil([&] { return watch && watch->gone; }));
        EXPECT_FALSE(watch && watch->leftWork);
    };

    Environment::UserSourcesDocument* project = Environment::UserSourcesDocument::GetInstance();
    ASSERT_TRUE(project->Create());
    cancelled([&] { EXPECT_FALSE(project->Open()); });
    Environment::UserSourcesDocument::DeleteInstance();

    auto* dialog = new ProjectFilenameDLG(Frame(), wxID_ANY, "Project");
    const wxString location = Tools::ToWx(root_.Home().string());
    dialog->InitControls("p", location);
    cancelled([&] { Click(Find(dialog, "Browse")); });
    EXPECT_EQ(dialog->GetProjectLocation(), location);
}

} // namespace
} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
