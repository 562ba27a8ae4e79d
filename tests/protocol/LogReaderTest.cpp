#include "protocol/LogReader.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>

namespace {

namespace fs = std::filesystem;
using Protocol::kMaxLogReadBytes;
using Protocol::LogLink;
using Protocol::LogReader;

void Append(const fs::path& log, const std::string& text)
{
    std::ofstream(log, std::ios::app | std::ios::binary) << text;
}

TEST(LogReader, ReadsWhatTheLogGainedSinceItWasMade)
{
    const Testing::TemporaryDirectory folder;
    const fs::path log = folder / "Tessacq.log";
    const LogReader notYetMade(log, LogLink::Refused);
    Testing::WriteFile(log, "before\n");
    const LogReader reader(log, LogLink::Refused);
    EXPECT_EQ(reader.Read()->lines, "");

    Append(log, "first \x1B\\x1B\nsecond");
    EXPECT_EQ(reader.Read()->lines, "first \x1B\\x1B\nsecond");
    EXPECT_EQ(reader.Read()->unreadBytes, 0u);
    EXPECT_EQ(notYetMade.Read()->lines, "before\nfirst \x1B\\x1B\nsecond");

    // Made smaller, it has gained nothing.
    Testing::WriteFile(log, "");
    EXPECT_EQ(reader.Read()->lines, "");
}

// Past the limit, the lines that fit are read whole and the rest is counted.
TEST(LogReader, ReadsWholeLinesUpToItsLimit)
{
    const Testing::TemporaryDirectory folder;
    const fs::path log = folder / "Tessacq.log";
    const LogReader reader(log, LogLink::Refused);
    const std::string line(99, 'a');
    std::string lines;
    while (lines.size() + 100 <= kMaxLogReadBytes)
        lines += line + "\n";
    Append(log, lines + line + "\n" + "rest");
    const auto gain = reader.Read();
    EXPECT_EQ(gain->lines, lines);
    EXPECT_EQ(gain->unreadBytes, 104u);

    const LogReader afterwards(log, LogLink::Refused);
    Append(log, std::string(kMaxLogReadBytes + 1, 'b'));
    EXPECT_EQ(afterwards.Read()->lines, "");
    EXPECT_EQ(afterwards.Read()->unreadBytes, kMaxLogReadBytes + 1);
}

// Whatever took the log's place is not read: a FIFO without a writer would keep an open that waits for
// one from its end, so the read is given a writer if it has not returned in time.
TEST(LogReader, ReadsNothingButARegularFileAndNeverWaits)
{
    const Testing::TemporaryDirectory folder;
    const fs::path log = folder / "Tessacq.log";
    Testing::WriteFile(folder / "elsewhere.log", "elsewhere\n");
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); }},
        {"a link to a file", [&] { fs::create_symlink(folder / "elsewhere.log", log); }},
        {"a folder", [&] { fs::create_directory(log); }},
    };
    for (const auto& [what, make] : cases) {
        fs::remove_all(log);
        make();
        auto read = std::async(std::launch::async, [&] { return LogReader(log, LogLink::Refused).Read(); });
        const bool inTime = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        const int writer = inTime ? -1 : open(log.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_TRUE(inTime) << what;
        EXPECT_EQ(read.get(), std::nullopt) << what;
        if (writer >= 0)
            close(writer);
    }
}

// An installed log may be a link to where its folder is kept; the reader that is told to follows it.
TEST(LogReader, ReadsThroughALinkOnlyWhenToldTo)
{
    const Testing::TemporaryDirectory folder;
    const fs::path log = folder / "Tessacq.log";
    Testing::WriteFile(folder / "elsewhere.log", "before\n");
    fs::create_symlink(folder / "elsewhere.log", log);
    const LogReader following(log, LogLink::Followed);
    const LogReader refusing(log, LogLink::Refused);
    Append(folder / "elsewhere.log", "after\n");
    EXPECT_EQ(following.Read()->lines, "after\n");
    EXPECT_EQ(refusing.Read(), std::nullopt);
}

} // namespace
