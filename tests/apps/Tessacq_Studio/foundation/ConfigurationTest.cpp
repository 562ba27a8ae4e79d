#include "Environment/Configuration.h"

#include "support/studio/StudioTest.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>
#include <string_view>

namespace {

using namespace testing;
using namespace std::literals;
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

TEST_F(Settings, ReadOnlyTheLinesOfTheirGrammar)
{
    // The toolkit asserts on some of the dropped lines, which would greet the user with a failure box at
    // each start, and keeps others under names that it cannot read back.
    constexpr char kZeros[] = "[e]\nKey=\0zero\n\0=zero\n";
    WriteFile(userFile_, std::string("Version=1\n"
                                     "; a comment\n"
                                     "  # another\n"
                                     "\t\n"
                                     "Plain=1\n"
                                     "  Inner Blank \t= 2\n"
                                     "Esc\\=aped\\ end=3\n"
                                     "!Version=2\n"
                                     "=orphan\n"
                                     "\\ =blank name\n"
                                     "! =marked\n"
                                     "\\!Marked=escaped mark\n"
                                     "a\\ \\ =trimmed into a blank\n"
                                     "/Version=path\n"
                                     "Sub/Key=path\n"
                                     "a\\/b=escaped path\n"
                                     "caf\xc3\xa9=not ascii\n"
                                     "Tab\tName=tab\n"
                                     "no equals\n"
                                     "\f=form feed\n"
                                     "Old\r=mac\r\n"
                                     "[Sub]  ; a comment\n"
                                     "Key=b\n"
                                     "[Sub/Deep]\n"
                                     "Key=c\n"
                                     "[]\n"
                                     "After1=root header\n"
                                     "[a/../b]\n"
                                     "After2=dots\n"
                                     "[/c]\n"
                                     "After3=empty segment\n"
                                     "[d] junk\n"
                                     "After4=junk\n") +
                             std::string(kZeros, sizeof kZeros - 1));
    EXPECT_THAT((std::array{Text("", "Plain"), Text("", "Inner Blank"), Text("", "Esc=aped end"),
                            Text("Sub", "Key"), Text("Sub/Deep", "Key"), Text("", "Version")}),
                ElementsAre("1", "2", "3", "b", "c", "6.9.0.2234"));
    Configuration::DeleteInstances();
    // The values under a dropped header go with it. The toolkit saves names in order.
    const std::string expected =
        "Esc\\=aped\\ end=3\nInner\\ Blank=2\nPlain=1\nVersion=6.9.0.2234\n[Sub]\nKey=b\n[Sub/Deep]\nKey=c\n";
    EXPECT_EQ(ReadFile(userFile_), expected);
}

TEST_F(Settings, DropTheLinesUnderAHeaderThatTheyDrop)
{
    // Each is meant as a header, and the toolkit would assert on it, misread it or read it only in some
    // locales. What follows it belongs to that group: filed under the group before it, a key could take
    // the place of one that the studio relies on.
    constexpr std::string_view kHeaders[] = {
        "[a/../b]", "[/c]", "[d] junk", "[]", "[e", "\f[f]", " \t[h\0]"sv,
    };
    // The dropped lines repeat names of the groups around them, under the root and between two groups.
    const std::string dropped = "\nUserSettingsFile=/elsewhere\nRoot=2\nB=2\n\n; a comment\nA=3\n";
    for (const std::string_view header : kHeaders) {
        for (const std::string& lines :
             {"Version=1\nRoot=r\n" + std::string(header) + dropped + "[Before]\nB=1\n[After]\nA=4\n",
              "Version=1\nRoot=r\n[Before]\nB=1\n" + std::string(header) + dropped + "[After]\nA=4\n"}) {
            WriteFile(userFile_, lines);
            EXPECT_EQ(Text("", "UserSettingsFile"), "(missing)") << lines;
            Configuration::DeleteInstances();
            EXPECT_EQ(ReadFile(userFile_), "Root=r\nVersion=6.9.0.2234\n[After]\nA=4\n[Before]\nB=1\n")
                << lines;
        }
    }
}

TEST_F(Settings, GatherAGroupWhoseHeaderComesTwiceInTheirFile)
{
    // The toolkit asserts on a repeated header, in whatever case.
    WriteFile(userFile_, "Version=1\n[Sub]\nA=1\n[Other]\nB=2\n[SUB]\nC=3\n[sub/x]\nD=4\n[Sub/X]\nE=5\n");
    EXPECT_THAT((std::array{Text("Sub", "A"), Text("Sub", "C"), Text("Other", "B"), Text("Sub/X", "D"),
                            Text("sub/x", "E")}),
                ElementsAre("1", "3", "2", "4", "5"));
}

TEST_F(Settings, ReadBackWholeWhatTheyWrote)
{
    // Names and groups with every character that the toolkit escapes, and values that it quotes.
    const std::vector<std::array<std::string, 3>> keys = {
        {"", "Name With Blanks", " leading and trailing "},
        {"", "#;[x]=\"!\\", "\"quoted\" \\ \t\n\r"},
        {"", "a!b", "$HOME"},
        {"", "..", "."},
        {"Group With Blanks/[x]/a=b", "Key", "1"},
        {" lead/trail ", " ;lead", "2"},
        {"#g/;h/!i", "k", "3"},
    };
    for (const auto& [group, name, value] : keys)
        Configuration::SetValue(group, name, value, Configuration::User);
    // The file that was read saves its names in order, which the lines compared ignore.
    const auto savedLines = [this] {
        std::vector<std::string> lines;
        std::istringstream saved(ReadFile(userFile_));
        for (std::string line; std::getline(saved, line);)
            lines.push_back(line);
        std::ranges::sort(lines);
        return lines;
    };
    Configuration::DeleteInstances();
    const std::vector<std::string> saved = savedLines();
    for (const auto& [group, name, value] : keys)
        EXPECT_EQ(Text(group, name), value) << group << " " << name;
    Configuration::DeleteInstances();
    EXPECT_EQ(savedLines(), saved);
}

} // namespace
