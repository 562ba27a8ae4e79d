#include "Environment/Configuration.h"

#include "support/studio/StudioTest.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <clocale>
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
    // Some editors start a file with a byte-order mark.
    for (const std::string mark : {"", "\xef\xbb\xbf"}) {
        WriteFile(userFile_, mark + "Version=1\nCameraFolderPath=/mine\n");
        WriteFile(legacyFile_, "LastProject=a\n");
        EXPECT_EQ(Text("", "CameraFolderPath"), "/mine");
        EXPECT_EQ(Text("", "Version"), "6.9.0.2234");
        EXPECT_EQ(Text("", "LastProject"), "(missing)");
        Configuration::DeleteInstances();
        EXPECT_TRUE(exists(legacyFile_));
        EXPECT_EQ(ReadFile(userFile_), "CameraFolderPath=/mine\nVersion=6.9.0.2234\n");
    }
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
                                     "\u3000Lead=skipped in some locales\n"
                                     "\u00a0Lead=not a name\n"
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
        "[a/../b]", "[/c]", "[d] junk", "[]", "[e", "\f[f]", "\u3000[g]", " \t[h\0]"sv,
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

TEST_F(Settings, KeepNamesAndGroupsBeyondAscii)
{
    // The file that the studio saves after reading its own file of the keys alone. After reading each
    // file below, it must save the same.
    const auto savedWith = [this](const std::string& group, const std::string& name,
                                  const std::string& value) {
        remove(userFile_);
        Configuration::SetValue("", "Root", "r", Configuration::User);
        Configuration::SetValue("Before", "B", "1", Configuration::User);
        Configuration::SetValue(group, name, value, Configuration::User);
        Configuration::SetValue("After", "A", "2", Configuration::User);
        Configuration::DeleteInstances();
        // Read once more, and saved with its keys in the order of a file that was read.
        EXPECT_EQ(Text(group, name), value);
        Configuration::DeleteInstances();
        return ReadFile(userFile_);
    };
    struct Case {
        std::string lines, group, name, value;
    };
    const Case cases[] = {
        {"[Gr\u00fc\u00dfe]\nN\u00e4me=v\u00e4lue\n", "Gr\u00fc\u00dfe", "N\u00e4me", "v\u00e4lue"},
        {"[Gr\u00fc\u00dfe/Stra\u00dfe]\nKey=1\n", "Gr\u00fc\u00dfe/Stra\u00dfe", "Key", "1"},
        {"[\u65e5\u672c]\n\u540d\u524d=\u5024\n", "\u65e5\u672c", "\u540d\u524d", "\u5024"},
        {"[\U0001f600]\n\\\u00e4\\\u00df=escaped\n", "\U0001f600", "\u00e4\u00df", "escaped"},
        {"[\u3000a\u3000]\nb\u00a0c\u3000 =blanks inside\n", "\u3000a\u3000", "b\u00a0c\u3000",
         "blanks inside"},
        {"[\u00c9t\u00e9]\n\\\u3000Lead=escaped blank\n", "\u00c9t\u00e9", "\u3000Lead", "escaped blank"},
        // A file in Latin-1; a line of it does not make the UTF-8 of the others Latin-1 too.
        {"[K\xe4se]\nN\xe4me=v\xe4lue\n", "K\u00e4se", "N\u00e4me", "v\u00e4lue"},
        {"; K\xe4se\n[Gr\u00fc\u00dfe]\nN\u00e4me=v\u00e4lue\n", "Gr\u00fc\u00dfe", "N\u00e4me",
         "v\u00e4lue"},
    };
    for (const auto& [lines, group, name, value] : cases) {
        const std::string expected = savedWith(group, name, value);
        WriteFile(userFile_, "Version=1\nRoot=r\n[Before]\nB=1\n" + lines + "[After]\nA=2\n");
        EXPECT_EQ(Text(group, name), value) << lines;
        Configuration::DeleteInstances();
        EXPECT_EQ(ReadFile(userFile_), expected) << lines;
        EXPECT_EQ(Text(group, name), value) << lines;
        Configuration::DeleteInstances();
        EXPECT_EQ(ReadFile(userFile_), expected) << lines;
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

TEST_F(Settings, GatherAGroupBeyondAsciiWhoseHeaderComesTwice)
{
    // The studio runs in the user's locale, where the toolkit also takes the letters beyond ASCII for
    // small ones of another case.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    WriteFile(userFile_, "Version=1\n[Gr\u00dc\u00dfe]\nA=1\n[gr\u00fc\u00dfe]\nB=2\n");
    const std::array texts{Text("Gr\u00dc\u00dfe", "A"), Text("Gr\u00dc\u00dfe", "B")};
    std::setlocale(LC_CTYPE, before.c_str());
    EXPECT_THAT(texts, ElementsAre("1", "2"));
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
