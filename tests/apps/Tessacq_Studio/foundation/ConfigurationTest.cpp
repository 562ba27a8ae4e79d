#include "Environment/Configuration.h"

#include "support/studio/StudioTest.h"

#include <gmock/gmock.h>

namespace {

using namespace testing;
using Testing::ReadFile;
using Testing::WriteFile;
using Zendrel::TessacqStudio::Environment::Configuration;

class Settings : public Testing::StudioTest {
protected:
    static std::string Text(const std::string& group, const std::string& name,
                            Configuration::Type type = Configuration::User)
    {
        std::string value = "(missing)";
        Configuration::RetrieveValue(group, name, value, type);
        return value;
    }

    const std::filesystem::path userFile_ = root_.Home() / ".Tessacq Studio";
    const std::filesystem::path legacyFile_ = root_.Home() / ".RedazeRuzoro";
};

TEST_F(Settings, MigrateTheLegacyFileOnceTheyAreSaved)
{
    const std::string machine = "; the driver's\n[PARAMETERS]\nCAMERAS=/c\n";
    root_.WriteConfiguration(machine);
    WriteFile(legacyFile_, "[QelTessacq]\nLastProject=a\n[QelTessacq/Sub]\nKey=b\n");

    EXPECT_EQ(Text("", "lastproject"), "a");
    EXPECT_EQ(Text("", "cameras", Configuration::Machine), "/c");
    Configuration::SetValue("", "CAMERAS", "/elsewhere", Configuration::Machine);
    EXPECT_TRUE(exists(legacyFile_));

    Configuration::DeleteInstances();
    EXPECT_EQ(ReadFile(userFile_), "LastProject=a\nVersion=6.9.0.2234\nCameraFolderPath=/c\n[Sub]\nKey=b\n");
    EXPECT_FALSE(exists(legacyFile_));
    EXPECT_EQ(ReadFile(root_.Path() / "etc/tessacq.conf"), machine);
}

TEST_F(Settings, KeepTheLegacyFileWhenTheyCannotBeSaved)
{
    WriteFile(legacyFile_, "LastProject=a\n");
    create_directory(userFile_);
    EXPECT_EQ(Text("", "LastProject"), "a");
    Configuration::DeleteInstances();
    EXPECT_EQ(ReadFile(legacyFile_), "LastProject=a\n");
}

TEST_F(Settings, PreferACurrentUserFileToEverythingElse)
{
    root_.WriteConfiguration("[PARAMETERS]\nCAMERAS=/c\n");
    WriteFile(userFile_, "Version=1\nCameraFolderPath=/mine\n");
    WriteFile(legacyFile_, "LastProject=a\n");
    EXPECT_EQ(Text("", "CameraFolderPath"), "/mine");
    EXPECT_EQ(Text("", "Version"), "6.9.0.2234");
    EXPECT_EQ(Text("", "LastProject"), "(missing)");
    Configuration::DeleteInstances();
    EXPECT_TRUE(exists(legacyFile_));
}

TEST_F(Settings, ComeBackAsTheTextsThatWereSaved)
{
    const std::string awkward = " $HOME\\caf\u00e9 \"x\"\n";
    for (const auto type : {Configuration::User, Configuration::Global}) {
        Configuration::SetValue("A/B", "Text", awkward, type);
        Configuration::SetValue("A/B", "Text", 5, type); // does not change the key's type
        Configuration::SetValue("", "Integer", -7, type);
        Configuration::SetValue("", "Float", 2.5, type);
        Configuration::SetValue("", "Boolean", false, type);
        int integer = 0;
        EXPECT_FALSE(Configuration::RetrieveValue("A/B", "Text", integer, type));
        EXPECT_TRUE(Configuration::RetrieveValue("", "Integer", integer, type));
        EXPECT_EQ(integer, -7);

        Configuration::DeleteInstances();
        EXPECT_FALSE(Configuration::RetrieveValue("", "Integer", integer, type));
        EXPECT_THAT((std::array{Text("a/b", "Text", type), Text("", "Integer", type), Text("", "Float", type),
                                Text("", "Boolean", type)}),
                    ElementsAre(awkward, "-7", "2.5", "0"));
    }
}

TEST_F(Settings, SkipValuesWithoutANameInTheirFile)
{
    // The toolkit asserts on such a line, which would greet the user with a failure box at each start.
    WriteFile(userFile_, "Version=1\n=orphan\n[Sub]\n  \t= another\n\f\v=and another\n! =marked\n" +
                             std::string("\0=zero\n", 7) + "Old\r=mac\r\nKey=b");
    EXPECT_EQ(Text("Sub", "Key"), "b");
    Configuration::DeleteInstances();
    EXPECT_THAT(ReadFile(userFile_), Not(HasSubstr("orphan")));
    EXPECT_EQ(Text("Sub", "Key"), "b");
}

TEST_F(Settings, HoldAValueGivenAlsoUnderTheMarkOnce)
{
    // The toolkit keeps both lines of a name, and reads the first for either.
    WriteFile(userFile_, "Version=1\n!Version=2\nKey=a\n!key=b\n");
    EXPECT_EQ(Text("", "Key"), "a");
    Configuration::DeleteInstances();
    const std::string saved = ReadFile(userFile_);
    EXPECT_THAT(saved, HasSubstr("Version=6.9.0.2234\n"));
    EXPECT_EQ(saved.find("Version="), saved.rfind("Version="));
    EXPECT_EQ(saved.find("ey=a\n"), saved.rfind("ey="));
}

TEST_F(Settings, GatherAGroupWhoseHeaderComesTwiceInTheirFile)
{
    // The toolkit asserts on a repeated header, in whatever case or spelling of the path.
    WriteFile(userFile_, "Version=1\n[Sub]\nA=1\n[Other]\nB=2\n[/sub/.]\nC=3\n[Other/..]\nTop=4\n");
    EXPECT_THAT((std::array{Text("Sub", "A"), Text("Sub", "C"), Text("Other", "B"), Text("", "Top")}),
                ElementsAre("1", "3", "2", "4"));
}

TEST_F(Settings, KeepAValueWhoseNameIsAPathInTheGroupItLeadsTo)
{
    // The toolkit would keep "/Version" as a name of its own, read it as a path, and save two versions.
    WriteFile(userFile_,
              "Version=1\n/Version=0\n/Top=1\n[Sub]\nA=1\n/Sub/B=2\nDeep/C=3\n../Up=4\n"
              "a\\/b=5\n/=gone\nx/..=gone\nx/!=gone\nx/ ;y=gone\n[sub/deep]\nD=6\n");
    const auto values = [this] {
        return std::array{Text("", "Top"), Text("Sub", "A"),   Text("Sub", "B"),      Text("Sub/Deep", "C"),
                          Text("", "Up"),  Text("Sub/A", "b"), Text("Sub/Deep", "D"), Text("Sub", "x")};
    };
    EXPECT_THAT(values(), ElementsAre("1", "1", "2", "3", "4", "5", "6", "(missing)"));
    Configuration::DeleteInstances();
    const std::string saved = ReadFile(userFile_);
    EXPECT_THAT(saved, Not(HasSubstr("gone")));
    EXPECT_EQ(saved.find("Version="), saved.rfind("Version="));
    EXPECT_THAT(values(), ElementsAre("1", "1", "2", "3", "4", "5", "6", "(missing)"));
    Configuration::DeleteInstances();
    EXPECT_EQ(ReadFile(userFile_), saved);
}

} // namespace
