#include "Tools/Curve.h"
#include "Tools/Exception.h"
#include "Tools/ObserverDP.h"
#include "Tools/Text.h"
#include "Tools/Utilities.h"
#include "support/studio/StudioTest.h"

#include <gmock/gmock.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace {

using namespace testing;
using namespace Zendrel::TessacqStudio::Tools;
using Testing::ReadFile;
using Testing::WriteFile;
namespace fs = std::filesystem;

struct ScriptedObserver final : Observer {
    explicit ScriptedObserver(std::function<void()> reaction) : react(std::move(reaction)) {}
    void Update(Broadcaster*) override { react(); }
    std::function<void()> react;
};

TEST(Observers, AreToldOnceEachInTheOrderOfJoining)
{
    Broadcaster subject;
    std::string order;
    ScriptedObserver a([&] { order += 'a'; }), b([&] { order += 'b'; }), late([&] { order += 'l'; });
    ScriptedObserver c([&] {
        order += 'c';
        subject.AddObserver(&late);
    });
    for (Observer* observer : {&a, &b, &c, &a})
        subject.AddObserver(observer);
    subject.RemoveObserver(&b);
    subject.RemoveObserver(&b);

    subject.NotifyObservers();
    subject.NotifyObservers(UpdateType::Refresh);
    EXPECT_EQ(order, "acl");
}

TEST(Texts, AreOrderedWithoutRegardToCase)
{
    const std::tuple<std::string, std::string, int> cases[] = {
        {"abc", "ABC", 0}, {"abc", "abd", -1}, {"b", "A", 1},  {"a", "B", -1},    {"ab", "abc", -1},
        {"", "", 0},       {"", "a", -1},      {"a", "_", -1}, {"\xE9", "A", -1},
    };
    for (const auto& [a, b, order] : cases) {
        EXPECT_EQ(cmp_nocase(a, b), order) << a << ' ' << b;
        EXPECT_EQ(cmp_nocase(b, a), -order) << b << ' ' << a;
    }
}

TEST(Texts, AreMadeFitForDisplay)
{
    std::string name = "_LUT__Data";
    ReplaceChars(name, "_", " ");
    EXPECT_EQ(name, " LUT  Data");
    EXPECT_EQ(FormatExceptionMessage("Oh", Exception("no")), "Oh\n\nError: \"no\".");
    EXPECT_EQ(FromWx(ToWx("\265C++")), "\u00b5C++");
    EXPECT_EQ(ToWx("\u00b5\u20ac").length(), 2u);
}

TEST(Texts, ThatAreNotUtf8ReadAsLatin1)
{
    // Values past U+10FFFF, surrogates and overlong forms: the toolkit would read them, and assert when
    // it writes the first back.
    for (const std::string_view text : {"\xf4\x90\x80\x80", "\xf7\xbf\xbf\xbf", "\xed\xa0\x80", "\xc0\xaf",
                                        "\xe0\x80\xaf", "\xf0\x8f\xbf\xbf", "a\xc3", "\xbf"}) {
        std::string latin1; // each byte as the character of that number, in UTF-8
        for (const char each : text) {
            const auto byte = static_cast<unsigned char>(each);
            latin1 += byte < 0x80 ? std::string(1, each)
                                  : std::string{static_cast<char>(0xc0 | byte >> 6),
                                                static_cast<char>(0x80 | (byte & 0x3f))};
        }
        EXPECT_EQ(FromWx(ToWx(text)), latin1) << testing::PrintToString(text);
    }
    for (const std::string_view text :
         {"\xf4\x8f\xbf\xbf", "\xed\x9f\xbf", "\xee\x80\x80", "\xc2\x80", "\x7f"})
        EXPECT_EQ(FromWx(ToWx(text)), text) << testing::PrintToString(text);
}

TEST(Memory, ComesZeroFilledAndANullBlockIsNoBlock)
{
    auto* block = static_cast<unsigned char*>(AllocateMemory(16));
    EXPECT_THAT(std::vector(block, block + 16), Each(0));
    FreeMemory(block);
    FreeMemory(nullptr);
}

TEST(Curves, PresentTheirSamplesAsPointsWithRanges)
{
    const int levels[] = {3, 9, -2};
    BufferCurve integers(levels, 3);
    EXPECT_THAT(std::vector({integers.GetXMin(), integers.GetXMax(), integers.GetYMin(), integers.GetYMax()}),
                ElementsAre(0, 3, -2, 9));
    double x = 0;
    double y = 0;
    integers.GetPoint(1, x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(1.0, 9.0));

    const float halves[] = {0.5f, 1.5f};
    BufferCurve floats(halves, 2);
    EXPECT_EQ(floats.GetPoint(1), (Curve::Point{1.0f, 1.5f}));
    BufferCurve sameRanges(halves, 2);
    EXPECT_NE(floats, sameRanges);
    sameRanges.GetPoint(1);
    EXPECT_EQ(floats, sameRanges);

    BufferCurve empty(levels, 0);
    EXPECT_THAT(std::vector({empty.GetXMax(), empty.GetYMin(), empty.GetYMax()}), Each(0));
}

class Files : public Testing::StudioTest {
protected:
    Files() { WriteFile(file_, "old"); }

    static std::string FailureOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const Exception& failure) {
            return failure.What();
        }
        return "nothing was thrown";
    }

    const fs::path file_ = root_.Home() / "file";
    const fs::path link_ = root_.Home() / "link";
};

TEST_F(Files, AreReadOnlyWhenNobodyMayWrite)
{
    for (const int mode : {0644, 0464, 0446}) {
        fs::permissions(file_, static_cast<fs::perms>(mode));
        EXPECT_FALSE(IsFileReadOnly(file_));
    }
    SetFileReadOnly(file_);
    EXPECT_TRUE(IsFileReadOnly(file_));

    fs::create_symlink(file_, link_);
    RemoveReadOnlyFile(link_);
    EXPECT_EQ(fs::status(file_).permissions(), static_cast<fs::perms>(0444));
    RemoveReadOnlyFile(file_);
    EXPECT_TRUE(fs::is_empty(root_.Home()));
}

TEST_F(Files, AreNamedInTheirFailures)
{
    EXPECT_EQ(FailureOf([] { SetFileReadOnly("/no/x"); }),
              "Unable to set read-only attribute on the \"/no/x\" file");
    EXPECT_EQ(FailureOf([] { IsFileReadOnly("/no/x"); }),
              "Unable to retrieve attributes for the \"/no/x\" file");
    EXPECT_EQ(FailureOf([] { RemoveReadOnlyFile("/no/x"); }),
              "Unable to remove read-only attribute on the \"/no/x\" file");
    EXPECT_EQ(FailureOf([&] { RemoveReadOnlyFile(root_.Home()); }),
              "Unable to remove the \"" + root_.Home().string() + "\" file");
}

TEST_F(Files, AreReplacedWholeOrNotAtAll)
{
    fs::permissions(file_, static_cast<fs::perms>(0660));
    fs::create_symlink(file_, link_);
    EXPECT_TRUE(ReplaceFileContent(link_, "new"));
    EXPECT_EQ(fs::status(file_).permissions(), static_cast<fs::perms>(0660));

    // As on a disk that fills up after two bytes.
    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    const rlimit tiny{2, usual.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    const bool replaced = ReplaceFileContent(file_, "newer");
    setrlimit(RLIMIT_FSIZE, &usual);

    EXPECT_FALSE(replaced);
    EXPECT_EQ(ReadFile(file_), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_.Home()), {}), 2);
}

TEST_F(Files, AreWholeWhenTheirWriterIsKilledMidway)
{
    // The way the studio saves its settings: one content after the other, until the writer is killed.
    const std::string contents[] = {std::string(4 << 20, 'a'), std::string(4 << 20, 'b')};
    for (const int delayMs : {0, 1, 2, 3, 5, 8, 13, 21}) {
        WriteFile(file_, "old");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int round = 0;; ++round)
                ReplaceFileContent(file_, contents[round % 2]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        const std::string text = ReadFile(file_);
        EXPECT_TRUE(text == "old" || text == contents[0] || text == contents[1])
            << text.size() << " bytes after a kill at " << delayMs << " ms";
    }
}

TEST_F(Files, LeaveNothingInTheTemporaryFolder)
{
    EXPECT_EQ(RetrieveTempDirectory(), (root_.Path() / "tmp/").string());
    EXPECT_TRUE(fs::is_empty(root_.Path() / "tmp"));
}

} // namespace
