// The command lines of the programs that ship: help, usage errors, and failures that name their cause.
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace Testing {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr int kUsageError = 2;

std::string Program(const char* name)
{
    return BuildDirectory() / "bin" / name;
}

/// Runs the program through the shell after `setting`, such as "ulimit -f 2" or "umask 027".
ProgramResult RunAfter(const std::string& setting, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"sh", "-c", setting + " && exec \"$@\"", "sh"});
    return RunProgram(arguments);
}

/// Each name in the folder with the content of its file, or what it is when it is no regular file. It
/// opens no FIFO, and a file that goes while it looks counts as empty.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        std::string& content = contents[entry.path().filename()];
        if (entry.is_symlink()) {
            content = "link to " + std::filesystem::read_symlink(entry.path()).string();
        } else if (!entry.is_regular_file()) {
            content = "no regular file";
        } else {
            std::ostringstream bytes;
            bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
            content = bytes.str();
        }
    }
    return contents;
}

/// The names whose content differs between two looks at a folder, or that only one of them holds.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after)
{
    std::vector<std::string> changed;
    for (const auto& [name, content] : before)
        if (!after.contains(name) || after.at(name) != content)
            changed.push_back(name);
    for (const auto& [name, content] : after)
        if (!before.contains(name))
            changed.push_back(name);
    return changed;
}

constexpr char kSmallModel[] = "channel model;\ninteger A;\n";
// Compiles to more than the 1 KiB that "ulimit -f 2" lets a file grow to.
constexpr char kLargeModel[] = "channel model;\ninteger A[64];\n";

TEST(CommandLine, HelpGoesToTheOutputAndWrongArgumentsAreUsageErrors)
{
    for (const char* name : {"tessacq-grab", "tessacq-modelc"}) {
        const ProgramResult help = RunProgram({Program(name), "--help"});
        EXPECT_EQ(help.status, 0) << name << help.errors;
        EXPECT_THAT(help.output, StartsWith(std::string("Usage: ") + name + " ")) << name;
        EXPECT_THAT(help.errors, IsEmpty()) << name;
    }

    const std::vector<std::vector<std::string>> wrong = {
        {Program("tessacq-grab")},
        {Program("tessacq-grab"), "--frames", "0", "VID1", "PAL.cam", "3", "out.ppm"},
        {Program("tessacq-grab"), "0", "VID1", "PAL.cam", "3abc", "out.ppm"},
        {Program("tessacq-grab"), "0", "VID1", "PAL.cam", "0", "out.ppm"},
        {Program("tessacq-grab"), "0", "VID1", "PAL.cam", "-2", "out.ppm"},
        {Program("tessacq-grab"), "0", "VID1", "PAL.cam", "", "out.ppm"},
        {Program("tessacq-grab"), "0", "VID1", "PAL.cam", "99999999999", "out.ppm"},
        {Program("tessacq-modelc")},
        {Program("tessacq-modelc"), "--frobnicate", "a.qpm", "a.qpx"},
        {Program("tessacq-modelc"), "-x", "a.qpm", "a.qpx"},
    };
    for (const std::vector<std::string>& arguments : wrong) {
        const ProgramResult result = RunProgram(arguments);
        const std::string line = arguments.size() > 4 ? arguments[4] : "";
        EXPECT_EQ(result.status, kUsageError) << arguments[0] << ' ' << line << result.errors;
        EXPECT_THAT(result.errors, HasSubstr("Usage: ")) << arguments[0] << ' ' << line;
        EXPECT_THAT(result.output, IsEmpty());
    }
    EXPECT_THAT(RunProgram(wrong[2]).errors, HasSubstr("'3abc'"));
}

TEST(CommandLine, TheExampleNamesTheCallAndTheValueThatFailed)
{
    const TemporaryDirectory folder;
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"7", "VID1", "PAL.cam", "1"}, "TqSetParamStr(TQ_DriverIndex, \"7\"): No Board Found"},
        {{"0", "VID1", "Missing.cam", "1"}, "TqSetParamStr(TQ_CamFile, \"Missing.cam\"): File not found"},
    };
    for (const auto& [arguments, message] : cases) {
        std::vector<std::string> command = {Program("tessacq-sim"), "--boards", "wardel",
                                            Program("tessacq-grab")};
        command.insert(command.end(), arguments.begin(), arguments.end());
        command.push_back(folder / "frame.ppm");
        const ProgramResult result = RunProgram(command);
        EXPECT_EQ(result.status, 1) << message;
        EXPECT_THAT(result.errors, StartsWith(std::string("tessacq-grab: ") + message));
    }

    // A picture that cannot be saved names its path and the reason.
    const ProgramResult result =
        RunProgram({Program("tessacq-sim"), "--boards", "wardel", Program("tessacq-grab"), "0", "VID1",
                    "PAL.cam", "1", folder / "no folder/frame.ppm"});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, StartsWith("tessacq-grab: " + (folder / "no folder/frame.ppm").string() +
                                          ": No such file or directory"));
}

TEST(CommandLine, TheModelCompilerRefusesADeepFormulaWithItsLine)
{
    const TemporaryDirectory folder;
    for (const std::string& formula :
         {std::string(3000, '(') + "1" + std::string(3000, ')'), std::string(100000, '-') + "1"}) {
        WriteFile(folder / "Deep.qpm", "channel model;\n\ninteger A { value " + formula + "; }\n");
        const ProgramResult result =
            RunProgram({Program("tessacq-modelc"), folder / "Deep.qpm", folder / "Deep.qpx"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, (folder / "Deep.qpm").string() + ":3: the formula is nested too deeply\n");
    }
}

TEST(CommandLine, TheModelCompilerSaysWhyItCannotReadASource)
{
    const TemporaryDirectory folder;
    const std::filesystem::path huge = folder / "Huge.qpm";
    WriteFile(huge, "");
    // Sparse: it takes no room on the disk, but reading it whole would take 64 GiB of memory.
    std::filesystem::resize_file(huge, uint64_t{64} << 30);
    std::filesystem::create_directory(folder / "Folder.qpm");

    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"Huge.qpm", "68719476736 bytes, more than the 67108864 that are read whole"},
        {"Folder.qpm", "Is a directory"},
        {"Missing.qpm", "No such file or directory"},
    };
    for (const auto& [name, reason] : cases) {
        const ProgramResult result =
            RunProgram({Program("tessacq-modelc"), folder / name, folder / "Out.qpx"});
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_EQ(result.errors, (folder / name).string() + ": cannot be read: " + reason + "\n");
    }

    // A control character in a name is shown, not sent to the terminal; a character in UTF-8 reads as
    // it is. 0x9B starts a control sequence, alone or as U+009B.
    const std::pair<std::string, std::string> names[] = {
        {"Odd\x1B[2J.qpm", "Odd\\x1B[2J.qpm"},
        {"no\x9B"
         "2J\x1B.qpm",
         "no\\x9B2J\\x1B.qpm"},
        {"no\xC2\x9B"
         "2J.qpm",
         "no\\xC2\\x9B2J.qpm"},
        {"Mod\xC3\xA8le \xE2\x80\x94 \xC3.qpm", "Mod\xC3\xA8le \xE2\x80\x94 \\xC3.qpm"},
    };
    for (const auto& [name, shown] : names) {
        const ProgramResult result =
            RunProgram({Program("tessacq-modelc"), folder / name, folder / "Out.qpx"});
        EXPECT_EQ(result.errors, (folder / shown).string() + ": cannot be read: No such file or directory\n");
    }
}

TEST(CommandLine, TheModelCompilerSaysWhyItCannotWriteItsOutput)
{
    const TemporaryDirectory folder;
    WriteFile(folder / "Small.qpm", "channel model;\ninteger A;\n");
    const std::string missing = folder / "no folder/Out.qpx";
    const struct {
        std::string dependencyFile;
        std::string output;
        std::string message;
    } cases[] = {
        {"", missing, missing + ": cannot be written: No such file or directory"},
        {"", folder.Path(), folder.Path().string() + ": cannot be written: Is a directory"},
        {"", "/dev/full", "/dev/full: cannot be written: No space left on device"},
        {missing, folder / "Out.qpx", missing + ": cannot be written: No such file or directory"},
    };
    for (const auto& [dependencyFile, output, message] : cases) {
        std::vector<std::string> command = {Program("tessacq-modelc"), folder / "Small.qpm", output};
        if (!dependencyFile.empty())
            command.insert(command.begin() + 1, {"-d", dependencyFile});
        const ProgramResult result = RunProgram(command);
        EXPECT_EQ(result.status, 1) << message;
        EXPECT_EQ(result.errors, message + "\n");
    }
}

TEST(CommandLine, TheModelCompilerLeavesItsOutputsAsTheyWereWhenOneCannotBeWritten)
{
    const TemporaryDirectory folder;
    WriteFile(folder / "Small.qpm", kSmallModel);
    WriteFile(folder / "Large.qpm", kLargeModel);
    const std::string large = folder / "Large.qpm";
    const std::string output = folder / "Out.qpx";
    const std::string rule = folder / "Out.d";
    ASSERT_EQ(RunProgram({Program("tessacq-modelc"), "-d", rule, folder / "Small.qpm", output}).status, 0);
    const auto before = Contents(folder.Path());

    const std::string missing = folder / "no folder/Out.d";
    const struct {
        const char* setting;
        std::string dependencyFile;
        std::string message;
    } cases[] = {
        {"ulimit -f 2", rule, output + ": cannot be written: File too large"},
        {"true", missing, missing + ": cannot be written: No such file or directory"},
        {"true", "/dev/full", "/dev/full: cannot be written: No space left on device"},
    };
    for (const auto& [setting, dependencyFile, message] : cases) {
        const ProgramResult result =
            RunAfter(setting, {Program("tessacq-modelc"), "-d", dependencyFile, large, output});
        EXPECT_EQ(result.status, 1) << message;
        EXPECT_EQ(result.errors, message + "\n");
        EXPECT_THAT(Changed(before, Contents(folder.Path())), IsEmpty()) << message;
    }
}

TEST(CommandLine, TheModelCompilerEndedBySignalLeavesItsOutputsAsTheyWere)
{
    const TemporaryDirectory folder;
    WriteFile(folder / "Small.qpm", kSmallModel);
    WriteFile(folder / "Out.qpx", "the model before");
    ASSERT_EQ(mkfifo((folder / "Rule.d").c_str(), 0600), 0);
    const auto before = Contents(folder.Path());

    // Nobody reads the pipe that the rule goes to, so the compiler waits there with the model written.
    ChildProcess compiler(
        {Program("tessacq-modelc"), "-d", folder / "Rule.d", folder / "Small.qpm", folder / "Out.qpx"});
    ASSERT_TRUE(WaitUntil([&] { return Contents(folder.Path()) != before; }));
    compiler.Signal(SIGTERM);
    EXPECT_EQ(compiler.WaitFor(), 128 + SIGTERM);
    EXPECT_THAT(Changed(before, Contents(folder.Path())), IsEmpty());
}

// A termination that comes between the moves of the outputs into their places waits for the last of them.
TEST(CommandLine, TheModelCompilerEndedBySignalWhileItsOutputsMoveLeavesThemAllNew)
{
    const TemporaryDirectory folder;
    WriteFile(folder / "Small.qpm", kSmallModel);
    WriteFile(folder / "Out.qpx", "the model before");
    WriteFile(folder / "Out.d", "the rule before");
    const auto before = Contents(folder.Path());

    // The address sanitizer would refuse a library loaded ahead of its own.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const ProgramResult result = RunProgram(
        {"env", std::string("LD_PRELOAD=") + SIGNAL_AFTER_FIRST_RENAME,
         "ASAN_OPTIONS=" + std::string(sanitizerOptions ? sanitizerOptions : "") +
             ":verify_asan_link_order=0",
         Program("tessacq-modelc"), "-d", folder / "Out.d", folder / "Small.qpm", folder / "Out.qpx"});
    EXPECT_EQ(result.status, 128 + SIGTERM) << result.errors;
    EXPECT_THAT(Changed(before, Contents(folder.Path())), testing::ElementsAre("Out.d", "Out.qpx"));
}

// A user's output in a folder that takes no new file from that user is written where it is; the model and
// its rule are then whole once the run ends. A new output there is refused as before.
TEST(CommandLine, TheModelCompilerWritesInPlaceWhereTheFolderRefusesANewFile)
{
    const TemporaryDirectory folder;
    WriteFile(folder / "Small.qpm", kSmallModel);
    ASSERT_EQ(RunProgram({Program("tessacq-modelc"), folder / "Small.qpm", folder / "Expected.qpx"}).status,
              0);
    const std::filesystem::path shut = folder / "shut";
    std::filesystem::create_directory(shut);
    WriteFile(shut / "Out.qpx", "the model before, longer than the model that takes its place");
    WriteFile(shut / "Out.d", "the rule before");
    std::filesystem::permissions(shut, std::filesystem::perms(0555));

    const auto compile = [&](const std::string& output) {
        // Root keeps no capability that passes over the folder's mode, as a user has none.
        std::vector<std::string> command;
        if (geteuid() == 0)
            command = {"setpriv", "--bounding-set=-all", "--inh-caps=-all"};
        command.insert(command.end(), {Program("tessacq-modelc"), "-d", shut / "Out.d", folder / "Small.qpm",
                                       shut / output});
        return RunProgram(command);
    };
    const ProgramResult result = compile("Out.qpx");
    const ProgramResult refused = compile("New.qpx");
    std::filesystem::permissions(shut, std::filesystem::perms(0755));

    EXPECT_EQ(result.status, 0) << result.errors;
    const auto contents = Contents(shut);
    EXPECT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents.at("Out.qpx"), Contents(folder.Path()).at("Expected.qpx"));
    EXPECT_EQ(contents.at("Out.d"),
              (shut / "Out.qpx").string() + ": " + (folder / "Small.qpm").string() + "\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors, (shut / "New.qpx").string() + ": cannot be written: Permission denied\n");
}

// The hidden temporary beside an output whose name takes all but a few of the bytes that a name may have.
TEST(CommandLine, TheModelCompilerWritesAnOutputWhoseNameIsAsLongAsANameMayBe)
{
    for (const size_t nameBytes : {248u, 255u}) {
        const TemporaryDirectory folder;
        WriteFile(folder / "Small.qpm", kSmallModel);
        const std::string model = std::string(nameBytes - 4, 'M') + ".qpx";
        const std::string rule = std::string(nameBytes - 2, 'R') + ".d";
        WriteFile(folder / model, "the model before");
        const ProgramResult result = RunProgram(
            {Program("tessacq-modelc"), "-d", folder / rule, folder / "Small.qpm", folder / model});
        EXPECT_EQ(result.status, 0) << nameBytes << result.errors;
        const auto contents = Contents(folder.Path());
        EXPECT_EQ(contents.size(), 3u) << nameBytes;
        EXPECT_NE(contents.at(model), "the model before") << nameBytes;
    }
}

TEST(CommandLine, TheModelCompilerKeepsTheModeAndTheLinkOfWhatItReplaces)
{
    const TemporaryDirectory folder;
    WriteFile(folder / "Small.qpm", kSmallModel);
    WriteFile(folder / "Kept.qpx", "the model before");
    std::filesystem::permissions(folder / "Kept.qpx", std::filesystem::perms(0604));
    WriteFile(folder / "Target.qpx", "the model before");
    std::filesystem::create_symlink("Target.qpx", folder / "Link.qpx");

    for (const char* output : {"New.qpx", "Kept.qpx", "Link.qpx"}) {
        const ProgramResult result = RunAfter("umask 027", {Program("tessacq-modelc"), "-d", folder / "New.d",
                                                            folder / "Small.qpm", folder / output});
        EXPECT_EQ(result.status, 0) << output << result.errors;
    }
    const auto mode = [&](const char* name) {
        return static_cast<int>(std::filesystem::status(folder / name).permissions());
    };
    EXPECT_EQ(mode("New.qpx"), 0640);
    EXPECT_EQ(mode("New.d"), 0640);
    EXPECT_EQ(mode("Kept.qpx"), 0604);
    const auto contents = Contents(folder.Path());
    EXPECT_EQ(contents.at("Kept.qpx"), contents.at("New.qpx"));
    EXPECT_EQ(contents.at("Target.qpx"), contents.at("New.qpx"));
    EXPECT_EQ(contents.at("Link.qpx"), "link to Target.qpx");
    // Nothing is left beside them.
    EXPECT_EQ(contents.size(), 6u);
}

/// Whether the first target of the rule is up to date, as make answers by its status: 0 when it is, 1 when
/// a source is newer or missing, 2 when make cannot read the rule. `recipe` gives every target a recipe,
/// without which make counts a target as up to date whatever its sources.
int MakeQuestion(const std::filesystem::path& folder, const std::filesystem::path& rule,
                 const std::filesystem::path& recipe)
{
    return RunProgram({"make", "-s", "-C", folder, "-q", "-r", "-f", rule, "-f", recipe}).status;
}

TEST(CommandLine, TheModelCompilersRuleNamesEachPathAsMakeReadsIt)
{
    const TemporaryDirectory folder;
    const std::string rule = folder / "Rule.d";
    const std::string recipe = folder / "Recipe.mk";
    WriteFile(recipe, "%:: ; @:\n");
    // From "ab" on, names that make would take as patterns, which match the folders before them. From
    // "~root" on, relative paths, where make would read the home folder that they name; the compiler and
    // make run in the test's folder.
    const struct {
        const char* folder;
        const char* output;
    } cases[] = {
        {"a b", "Model.qpx"},      {"a\tb", "Model.qpx"},  {"a#b", "Model.qpx"},   {"a$b", "Model.qpx"},
        {"a$(b)", "Model.qpx"},    {"a:b", "Model.qpx"},   {"a\\ b", "Model.qpx"}, {"a\\#b", "Model.qpx"},
        {"a\\:b", "M b.qpx"},      {"a\\", "Model.qpx\\"}, {"a,b", "Model|.qpx"},  {"ab", "Model.qpx"},
        {"a[b]", "Model.qpx"},     {"a*b", "Model.qpx"},   {"a?b", "Model.qpx"},   {"a\\b[c]", "M[1].qpx"},
        {"a\\[b] c", "M*.qpx\\"},  {"~root", "Model.qpx"}, {"~", "Model.qpx"},     {"~a*b", "Model.qpx"},
        {".//~root", "Model.qpx"},
    };
    for (const auto& [name, output] : cases) {
        SCOPED_TRACE(name);
        const bool isRelative = name[0] != 'a';
        const std::filesystem::path named = isRelative ? std::filesystem::path(name) : folder / name;
        const std::filesystem::path sub = folder / named;
        std::filesystem::create_directory(sub);
        WriteFile(sub / "Model.qpm", "channel model;\ninclude \"Part.qpi\";\n");
        WriteFile(sub / "Part.qpi", "integer A;\n");
        const ProgramResult result =
            RunAfter("cd '" + folder.Path().string() + "'",
                     {Program("tessacq-modelc"), "-d", rule, named / "Model.qpm", named / output});
        ASSERT_EQ(result.status, 0) << result.errors;
        // Each source, once it is newer than the model, has make build the model again.
        const auto built = std::filesystem::last_write_time(sub / output);
        const auto before = built - std::chrono::hours(2);
        std::filesystem::last_write_time(sub / output, built - std::chrono::hours(1));
        for (const char* source : {"Model.qpm", "Part.qpi"})
            std::filesystem::last_write_time(sub / source, before);
        EXPECT_EQ(MakeQuestion(folder.Path(), rule, recipe), 0);
        for (const char* source : {"Model.qpm", "Part.qpi"}) {
            std::filesystem::last_write_time(sub / source, built);
            EXPECT_EQ(MakeQuestion(folder.Path(), rule, recipe), 1) << source;
            std::filesystem::last_write_time(sub / source, before);
        }
        // Newer than every later model, so that a rule of those which names these has make build it.
        for (const char* source : {"Model.qpm", "Part.qpi"})
            std::filesystem::last_write_time(sub / source, built + std::chrono::hours(1));
    }
}

TEST(CommandLine, TheModelCompilerRefusesAPathThatMakeCannotName)
{
    const TemporaryDirectory folder;
    const std::string rule = folder / "Rule.d";
    const struct {
        const char* folder;
        const char* source;
        const char* output;
        const char* what;
        bool inSource; ///< rather than in the output, which is named first
    } cases[] = {
        {"a\nb", "Model.qpm", "Model.qpx", "a newline", false},
        {"a;b", "Model.qpm", "Model.qpx", "\";\"", false},
        {"a=b", "Model.qpm", "Model.qpx", "\"=\"", false},
        {"a", "Model|.qpm", "Model.qpx", "\"|\"", true},
        {"a", "Model.qpm", "Model%.qpx", "\"%\"", false},
        {"a", "Model\\", "Model.qpx", "a backslash at its end", true},
    };
    for (const auto& [name, source, output, what, inSource] : cases) {
        const std::filesystem::path sub = folder / name;
        std::filesystem::create_directories(sub);
        WriteFile(sub / source, kSmallModel);
        const auto before = Contents(sub);
        const ProgramResult result =
            RunProgram({Program("tessacq-modelc"), "-d", rule, sub / source, sub / output});
        EXPECT_EQ(result.status, 1) << what;
        const std::string named = inSource ? sub / source : sub / output;
        std::string shown;
        for (const char byte : named)
            shown += byte == '\n' ? std::string("\\x0A") : std::string(1, byte);
        EXPECT_EQ(result.errors, rule + ": cannot be written: make cannot name a file whose path holds " +
                                     what + ": " + shown + "\n");
        EXPECT_THAT(Changed(before, Contents(sub)), IsEmpty()) << what;
        EXPECT_FALSE(std::filesystem::exists(rule)) << what;
        std::filesystem::remove(sub / source);
    }
}

TEST(CommandLine, TheModelCompilerRefusesToWriteOverASource)
{
    const TemporaryDirectory folder;
    WriteFile(folder / "Part.qpi", "integer A;\n");
    WriteFile(folder / "Model.qpm", "channel model;\ninclude \"Part.qpi\";\n");
    std::filesystem::create_symlink("Model.qpm", folder / "Link.qpm");
    std::filesystem::create_hard_link(folder / "Model.qpm", folder / "Hard.qpm");
    std::filesystem::create_directory(folder / "sub");
    const auto before = Contents(folder.Path());

    const std::string model = folder / "Model.qpm";
    const std::string part = folder / "Part.qpi";
    const struct {
        std::string output;
        std::string dependencyFile;
        std::string source;
    } cases[] = {
        {model, "", model},
        {folder / "sub/../Model.qpm", "", model},
        {folder / "Link.qpm", "", model},
        {folder / "Hard.qpm", "", model},
        {part, "", part},
        {folder / "Out.qpx", model, model},
    };
    for (const auto& [output, dependencyFile, source] : cases) {
        std::vector<std::string> command = {Program("tessacq-modelc"), model, output};
        if (!dependencyFile.empty())
            command.insert(command.begin() + 1, {"-d", dependencyFile});
        const ProgramResult result = RunProgram(command);
        const std::string written = dependencyFile.empty() ? output : dependencyFile;
        EXPECT_EQ(result.status, 1) << written;
        EXPECT_EQ(result.errors, written + ": cannot be written: it is the source " + source + "\n");
        EXPECT_THAT(Changed(before, Contents(folder.Path())), IsEmpty()) << written;
    }
}

} // namespace
} // namespace Testing
