// The shipped library on a machine without boards.
#include "protocol/FilterRequests.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/PermissionOverride.h"
#include "support/PrivateRoot.h"
#include "support/Wait.h"
#include "support/driver/RecordingHost.h"
#include "tessacq_params.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

namespace Testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class SharedLibrary : public ::testing::Test {
protected:
    PrivateRoot root_;
    RecordingHost host_{{}};
    int32_t value_ = -1;
    char text_[200] = "";
};

TEST_F(SharedLibrary, OpensWithoutBoardsCountsOpensAndLeavesNothingBehind)
{
    ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
    ASSERT_EQ(TqOpenDriver("again"), TQ_OK);
    EXPECT_EQ(TqCloseDriver(), TQ_OK);

    EXPECT_EQ(TqGetParamInt(TQ_CONFIGURATION, 0xF8000, &value_), TQ_OK);
    EXPECT_EQ(value_, 0);
    EXPECT_EQ(TqGetParamStr(TQ_CONFIGURATION, 0x188001, text_, sizeof text_), TQ_OK);
    EXPECT_STREQ(text_, "No Board Found");
    EXPECT_EQ(TqGetParamStr(TQ_CONFIGURATION, TQ_ErrorDesc + 16, text_, sizeof text_), TQ_OK);
    EXPECT_STREQ(text_, "Unknown error");
    EXPECT_EQ(TqGetParamStr(TQ_CONFIGURATION, TQ_ErrorDesc + 26, text_, sizeof text_), TQ_OUT_OF_BOUND);

    TqHandle surface = 0;
    EXPECT_EQ(TqCreate(TQ_DEFAULT_SURFACE_HANDLE, &surface), TQ_OK);
    EXPECT_EQ(TqCloseDriver(), TQ_OK);
    EXPECT_EQ(TqGetParamInt(surface, TQ_sctxt, &value_), TQ_BAD_PARAMETER);
    EXPECT_TRUE(std::filesystem::is_empty(root_.Path() / "tmp"));
}

/// The statuses that the public header declares, read from it, so that one added later counts too.
std::map<std::string, int32_t> DeclaredStatuses()
{
    std::ifstream header(SourceDirectory() / "driver/include/tessacq.h");
    std::stringstream text;
    text << header.rdbuf();
    const std::string all = text.str();
    const size_t begin = all.find("typedef int32_t TqStatus;");
    const std::string block = all.substr(begin, all.find("};", begin) - begin);
    const std::regex status(R"((TQ_[A-Z_]+) = (-?[0-9]+))");
    std::map<std::string, int32_t> statuses;
    for (std::sregex_iterator it(block.begin(), block.end(), status), end; it != end; ++it)
        statuses[(*it)[1]] = std::stoi((*it)[2]);
    return statuses;
}

TEST_F(SharedLibrary, EveryDeclaredStatusHasATextOfItsOwn)
{
    ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
    const auto statuses = DeclaredStatuses();
    ASSERT_GT(statuses.size(), 20u);
    std::map<std::string, std::string> owners;
    for (const auto& [name, status] : statuses) {
        ASSERT_EQ(TqGetParamStr(TQ_CONFIGURATION, TQ_ErrorDesc - status, text_, sizeof text_), TQ_OK) << name;
        EXPECT_STRNE(text_, "Unknown error") << name;
        const auto [owner, isNew] = owners.emplace(text_, name);
        EXPECT_TRUE(isNew) << name << " says what " << owner->second << " says";
    }
    EXPECT_EQ(TqCloseDriver(), TQ_OK);
}

TEST_F(SharedLibrary, OpensAgainThroughTheDeviceHostThatIsNamedThen)
{
    const RecordingHost filter{{"/dev/unitqfilter0"}};
    {
        const ScopedEnvironment unusable("TESSACQ_DEVICE_HOST", (root_.Path() / "none.so").string());
        ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
        EXPECT_EQ(filter.LiveObjectCount(), 0u);
        EXPECT_EQ(TqCloseDriver(), TQ_OK);
    }
    ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
    // The filter device file, which stays open with the driver.
    EXPECT_EQ(filter.LiveObjectCount(), 1u);
    EXPECT_EQ(TqCloseDriver(), TQ_OK);
    EXPECT_EQ(filter.LiveObjectCount(), 0u);
}

TEST_F(SharedLibrary, MisuseGetsAStatus)
{
    TqHandle handle = 0;
    TqCallbackInfo signal{};
    EXPECT_EQ(TqCreate(TQ_CHANNEL, &handle), TQ_SERVICE_ERROR);
    EXPECT_EQ(TqGetParamInt(TQ_CONFIGURATION, TQ_BoardCount, &value_), TQ_BAD_PARAMETER);
    EXPECT_EQ(TqCloseDriver(), TQ_SERVICE_ERROR);

    ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
    for (const TqStatus status : {TqCreate(TQ_CHANNEL, nullptr), TqCreateNm(nullptr, &handle),
                                  TqGetParamInt(TQ_CONFIGURATION, TQ_BoardCount, nullptr),
                                  TqGetParamNmInt(TQ_CONFIGURATION, nullptr, &value_),
                                  TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, nullptr),
                                  TqGetParamStr(TQ_CONFIGURATION, TQ_ErrorDesc, nullptr, 9),
                                  TqGetParamInfo(TQ_CONFIGURATION, TQ_BoardCount, nullptr),
                                  TqEnumerateParameters(TQ_CONFIGURATION, nullptr, nullptr)})
        EXPECT_EQ(status, TQ_BAD_PARAMETER);

    TqHandle live = 0;
    ASSERT_EQ(TqCreate(TQ_CHANNEL, &handle), TQ_OK);
    ASSERT_EQ(TqDelete(handle), TQ_OK);
    ASSERT_EQ(TqCreate(TQ_CHANNEL, &live), TQ_OK);
    for (const TqHandle bad : {handle, live | 0x10000, TQ_BOARD, TQ_CHANNEL, 0u, 0x40000007u, 0x20000001u}) {
        EXPECT_EQ(TqGetParamInt(bad, TQ_DriverIndex, &value_), TQ_BAD_PARAMETER) << bad;
        EXPECT_EQ(TqDelete(bad), TQ_INVALID_HANDLE) << bad;
        EXPECT_EQ(TqWaitSignal(bad, 1, 0, &signal), TQ_INVALID_HANDLE) << bad;
    }
    EXPECT_EQ(TqSetParamInt(live, TQ_DriverIndex, 0), TQ_NO_BOARD_FOUND);
    EXPECT_EQ(TqCreate(0x80000000 | 13, &handle), TQ_NOT_SUPPORTED);
    EXPECT_EQ(TqCreate(0x80000000 | 45, &handle), TQ_NOT_SUPPORTED);
    EXPECT_EQ(TqCreate(0x80000000 | 46, &handle), TQ_INVALID_HANDLE);
    EXPECT_EQ(TqCloseDriver(), TQ_OK);
}

TEST_F(SharedLibrary, KeepsWhatALogThatCannotBeWrittenRefusesForTheFirstThatTakesIt)
{
    namespace fs = std::filesystem;
    ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
    const fs::path later = root_.Path() / "later/Tessacq.log";
    const fs::path log = root_.Path() / "Tessacq.log";
    EXPECT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, later.c_str()), TQ_OK);
    EXPECT_EQ(TqSetParamNmInt(TQ_CONFIGURATION, "BoardCount", 1), TQ_NOT_SUPPORTED);
    // Once its folder is there, the named log takes what it refused.
    fs::create_directory(later.parent_path());
    EXPECT_EQ(TqSetParamNmInt(TQ_CONFIGURATION, "BoardCount", 2), TQ_NOT_SUPPORTED);
    EXPECT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, (root_.Path() / "no/such/folder").c_str()), TQ_OK);
    EXPECT_EQ(TqSetParamNmInt(TQ_CONFIGURATION, "BoardCount", 3), TQ_NOT_SUPPORTED);
    EXPECT_EQ(TqSetParamNmInt(TQ_CONFIGURATION, "BoardCount", 4), TQ_NOT_SUPPORTED);
    EXPECT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);
    EXPECT_EQ(TqCloseDriver(), TQ_OK);

    const auto refusal = [](int value) {
        return "set BoardCount of 0x20000000 to " + std::to_string(value) +
               ": Operation not supported (-7)\n";
    };
    const std::string first = ReadFile(later);
    EXPECT_LT(first.find(refusal(1)), first.find(refusal(2)));
    EXPECT_NE(first.find(refusal(2)), std::string::npos);
    const std::string second = ReadFile(log);
    EXPECT_LT(second.find(refusal(3)), second.find(refusal(4)));
    EXPECT_NE(second.find(refusal(4)), std::string::npos);
    EXPECT_THAT(second, Not(HasSubstr(refusal(2))));
}

// A log that takes no line, or loses them while it is written, would leave a program without a word of
// why it fails. A device is no log, even one that opens.
TEST_F(SharedLibrary, ALogThatCannotBeWrittenSaysSoOnceAndItsLinesGoToStandardErrorAndStayKept)
{
    namespace fs = std::filesystem;
    fs::create_directory(root_.Path() / "folder.log");
    const std::tuple<fs::path, std::string, std::string> cases[] = {
        {"/nonexistent-dir/x.log", "/nonexistent-dir/x.log", "No such file or directory"},
        {root_.Path() / "folder.log", (root_.Path() / "folder.log").string(), "Is a directory"},
        {"/dev/full", "/dev/full", "it is not a regular file"},
        {root_.Path() / "no\x1B[2J\a/x.log", (root_.Path() / "no\\x1B[2J\\x07/x.log").string(),
         "No such file or directory"},
    };
    const auto countOf = [](const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    };
    const auto refusal = [](int value) {
        return "set BoardCount of 0x20000000 to " + std::to_string(value) +
               ": Operation not supported (-7)\n";
    };
    const fs::path log = root_.Path() / "Tessacq.log";
    for (const auto& [path, shown, reason] : cases) {
        ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, path.c_str()), TQ_OK) << shown;
        EXPECT_EQ(TqSetParamNmInt(TQ_CONFIGURATION, "BoardCount", 1), TQ_NOT_SUPPORTED);
        EXPECT_EQ(TqSetParamNmInt(TQ_CONFIGURATION, "BoardCount", 2), TQ_NOT_SUPPORTED);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(countOf(errors, "libTessacq: the log " + shown + " cannot be written (" + reason + ")"), 1u)
            << errors;
        EXPECT_EQ(countOf(errors, "libTessacq: " + refusal(1)), 1u) << errors;
        EXPECT_EQ(countOf(errors, "libTessacq: " + refusal(2)), 1u) << errors;
        EXPECT_EQ(errors.find_first_of("\x1B\a"), std::string::npos) << errors;

        // A log that can be written takes them, and standard error hears no more.
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);
        EXPECT_EQ(TqSetParamNmInt(TQ_CONFIGURATION, "BoardCount", 3), TQ_NOT_SUPPORTED);
        EXPECT_EQ(TqCloseDriver(), TQ_OK);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << shown;
        const std::string written = fs::exists(log) ? ReadFile(log) : "";
        EXPECT_LT(written.find(refusal(1)), written.find(refusal(2))) << shown;
        EXPECT_LT(written.find(refusal(2)), written.find(refusal(3))) << shown;
        EXPECT_NE(written.find(refusal(3)), std::string::npos) << shown;
        fs::remove(log);
    }
}

/// Runs `call` on a thread of its own, which meets file permissions as a user does. When it has not
/// returned in time, a reader holds `fifo` open until it does, which lets a writer that waits for one go
/// on, so that the test fails instead of hanging.
bool ReturnsInTime(const std::filesystem::path& fifo, const std::function<void()>& call)
{
    std::atomic<bool> hasReturned = false;
    std::thread caller([&] {
        const WithoutPermissionOverride asAUser;
        call();
        hasReturned = true;
    });
    const bool inTime = WaitUntil([&] { return hasReturned.load(); }, std::chrono::seconds(10));
    if (!inTime)
        std::filesystem::permissions(fifo, std::filesystem::perms::owner_read,
                                     std::filesystem::perm_options::add);
    const int reader = inTime ? -1 : open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    caller.join();
    if (reader >= 0)
        close(reader);
    return inTime;
}

// A FIFO opened to write waits for a reader, and a device may block or keep nothing: neither is a log.
// One that its user may only write is opened to write alone, which waits for a reader unless told not to:
// one that may also be read never waits.
TEST_F(SharedLibrary, AFifoAsTheLogIsRefusedWithoutWaitingForAReader)
{
    namespace fs = std::filesystem;
    const fs::path installation = root_.Path() / "opt/tessacq";
    fs::create_directories(installation / "bin");
    const fs::path named = root_.Path() / "named.log";
    const fs::path installed = installation / "bin/Tessacq.log";
    for (const fs::path& fifo : {named, installed}) {
        ASSERT_EQ(mkfifo(fifo.c_str(), 0), 0);
        // Past the mask of the process.
        ASSERT_EQ(chmod(fifo.c_str(), 0220), 0);
    }
    root_.WriteConfiguration("[PARAMETERS]\nINSTALLDIR=" + installation.string() + "\n");

    ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
    ::testing::internal::CaptureStderr();
    TqHandle channel = 0;
    TqStatus created = TQ_OK;
    const bool createdInTime = ReturnsInTime(named, [&] {
        // Naming it writes what the open logged.
        EXPECT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, named.c_str()), TQ_OK);
        created = TqCreateNm("NOSUCH_VID1", &channel);
    });
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(createdInTime) << "TqCreateNm waited for a reader of its log";
    EXPECT_EQ(created, TQ_INSTANCE_NOT_FOUND);
    EXPECT_THAT(errors,
                HasSubstr("the log " + named.string() + " cannot be written (it is not a regular file)"));
    EXPECT_THAT(errors, HasSubstr("TqCreateNm 'NOSUCH_VID1': Object instance not found (-10)\n"));
    EXPECT_EQ(TqCloseDriver(), TQ_OK);

    // The installation's log, which takes what a failed open logged.
    RecordingHost filter{{"/dev/unitqfilter0"}};
    filter.Answer(IOCTL_TQ_FILTER_GET_BOARD_COUNT, {1});
    filter.Answer(IOCTL_TQ_FILTER_GET_BOARD_TYPES, {6});
    ::testing::internal::CaptureStderr();
    TqStatus opened = TQ_OK;
    const bool openedInTime = ReturnsInTime(installed, [&] { opened = TqOpenDriver(nullptr); });
    errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(openedInTime) << "TqOpenDriver waited for a reader of its log";
    EXPECT_EQ(opened, TQ_NO_MORE_RESOURCES);
    EXPECT_THAT(errors, HasSubstr("TqOpenDriver: No More Resources (-5)\n"));
}

// A write that a full file system cuts leaves a part of a line. The next line, once there is room,
// starts on a line of its own rather than running on from that part. A limit on the size of a file
// cuts the write at a chosen byte.
TEST_F(SharedLibrary, ALineAfterOneThatAFullDiskCutStartsOnALineOfItsOwn)
{
    const std::filesystem::path log = root_.Path() / "Tessacq.log";
    ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
    ASSERT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);
    EXPECT_EQ(TqSetParamNmInt(TQ_CONFIGURATION, "BoardCount", 1), TQ_NOT_SUPPORTED);
    const auto fullAt = static_cast<rlim_t>(std::filesystem::file_size(log) + 30);

    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    const auto savedAction = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = fullAt;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(TqSetParamNmInt(TQ_CONFIGURATION, "BoardCount", 2), TQ_NOT_SUPPORTED);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, savedAction);
    EXPECT_THAT(errors, HasSubstr("cannot be written (File too large)"));
    ASSERT_EQ(std::filesystem::file_size(log), fullAt) << "the limit cut the line";

    EXPECT_EQ(TqSetParamNmInt(TQ_CONFIGURATION, "BoardCount", 3), TQ_NOT_SUPPORTED);
    EXPECT_EQ(TqCloseDriver(), TQ_OK);
    std::istringstream lines(ReadFile(log));
    std::vector<std::string> written;
    for (std::string line; std::getline(lines, line);)
        written.push_back(line);
    ASSERT_GE(written.size(), 4u);
    const auto last = written.end() - 4;
    EXPECT_THAT(last[0], HasSubstr("to 1: Operation not supported (-7)"));
    EXPECT_THAT(last[1], Not(HasSubstr("(-7)"))) << "the part of the line that was cut";
    // The cut line is kept, and comes again whole.
    const std::string stamp = "[-0-9]+ [:0-9]+ \\[[0-9]+\\] set BoardCount of 0x20000000 ";
    EXPECT_THAT(last[2], ::testing::MatchesRegex(stamp + "to 2: .*"));
    EXPECT_THAT(last[3], ::testing::MatchesRegex(stamp + "to 3: .*"));
}

// Waiting mends none of these, and anyone may plant a link in a shared temporary folder: the open fails
// at once, and says which file and why.
TEST_F(SharedLibrary, AKeyFileOfTheCommonMemoryThatCannotBeUsedFailsTheOpenAtOnceAndSaysWhy)
{
    namespace fs = std::filesystem;
    const fs::path folder = root_.Path() / "tmp";
    const fs::path segment = folder / "shmTESSACQ_COMMON_MEMORY";
    const fs::path mutex = folder / "semTESSACQ_COMMON_MEMORY_MUTEX";
    const struct {
        const char* what;
        std::function<void()> make;
        std::string logged;
    } cases[] = {
        {"a link", [&] { fs::create_symlink("/etc/passwd", segment); },
         "the key file " + segment.string() + " is a link to /etc/passwd"},
        {"no folder", [&] { fs::remove_all(folder); },
         "the key file " + mutex.string() + " cannot be made in its folder (No such file or directory)"},
        {"a folder closed to the user",
         [&] { fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec); },
         "the key file " + mutex.string() + " cannot be made in its folder (Permission denied)"},
    };
    for (const auto& [what, make, logged] : cases) {
        make();
        ::testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        TqStatus opened = TQ_OK;
        {
            const WithoutPermissionOverride asAUser;
            opened = TqOpenDriver(nullptr);
        }
        const auto took = std::chrono::steady_clock::now() - start;
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(opened, TQ_SERVICE_ERROR) << what;
        EXPECT_LT(took, std::chrono::seconds(2)) << what;
        EXPECT_THAT(errors, HasSubstr("libTessacq: the common memory cannot be used: " + logged +
                                      ": Tessacq service error (-25)\n"))
            << what;

        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove(segment);
    }
    ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK) << "once it is mended";
    EXPECT_EQ(TqCloseDriver(), TQ_OK);
}

TEST_F(SharedLibrary, BuildsPathsFromTheConfigurationFile)
{
    EXPECT_EQ(TqBuildFilePath(TQ_PATH_HARD, nullptr, "a", "hfm", text_, sizeof text_), TQ_INTERNAL_ERROR);
    root_.WriteConfiguration(
        "[Other]\r\nCAMERAS=/no\r\n[Parameters]\r\n;HARD=/no\r\n hard = /opt/hard/ \r\n");
    EXPECT_EQ(TqBuildFilePath(TQ_PATH_HARD, "sub", "a", "hfm", text_, 20), TQ_OK);
    EXPECT_STREQ(text_, "/opt/hard/sub/a.hfm");
    EXPECT_EQ(TqBuildFilePath(TQ_PATH_HARD, "sub", "a", "hfm", text_, 19), TQ_OVERFLOW);
    EXPECT_EQ(TqBuildFilePath(TQ_PATH_CAMERAS, nullptr, "a", "cam", text_, sizeof text_), TQ_INTERNAL_ERROR);
}

TEST_F(SharedLibrary, LogsWhatKeepsAFolderFromTheConfigurationFile)
{
    namespace fs = std::filesystem;
    const fs::path file = root_.Path() / "etc/tessacq.conf";
    std::string noise(4096, '\0');
    uint32_t state = 1;
    for (char& byte : noise)
        byte = static_cast<char>((state = state * 1103515245 + 12345) >> 24);

    const struct {
        const char* what;
        std::function<void()> make;
        std::string logged;
    } cases[] = {
        {"missing", [] {}, "cannot be read (No such file or directory)"},
        {"a folder", [&] { fs::create_directory(file); }, "cannot be read (Is a directory)"},
        {"empty", [&] { root_.WriteConfiguration(""); }, "is empty"},
        {"unreadable",
         [&] {
             root_.WriteConfiguration("[PARAMETERS]\nHARD=/opt/hard\n");
             fs::permissions(file, fs::perms::none);
         },
         "cannot be read (Permission denied)"},
        {"random bytes", [&] { root_.WriteConfiguration(noise); }, "has no section [PARAMETERS]"},
        {"without the key", [&] { root_.WriteConfiguration("[PARAMETERS]\nCAMERAS=/c\n"); },
         "has no key HARD in its section [PARAMETERS]"},
        {"with an empty key", [&] { root_.WriteConfiguration("[Parameters]\nHARD=\n"); },
         "names no folder for HARD"},
    };
    const fs::path log = root_.Path() / "Tessacq.log";
    const auto expectLogged = [&](const std::string& what, const std::string& logged) {
        const std::string written = fs::exists(log) ? ReadFile(log) : "";
        EXPECT_THAT(written, HasSubstr("the configuration file " + file.string() + " " + logged +
                                       ": Internal Error (-4)\n"))
            << what;
        fs::remove(log);
    };
    for (const auto& [what, make, logged] : cases) {
        fs::remove_all(file);
        make();
        {
            // The models are looked for in the folder of HARD while the driver opens, before any
            // program can name its log.
            const WithoutPermissionOverride asAUser;
            ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK) << what;
        }
        ASSERT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);
        expectLogged(std::string(what) + ", while opening", logged);
        {
            const WithoutPermissionOverride asAUser;
            EXPECT_EQ(TqBuildFilePath(TQ_PATH_HARD, nullptr, "a", "hfm", text_, sizeof text_),
                      TQ_INTERNAL_ERROR)
                << what;
        }
        expectLogged(what, logged);
        EXPECT_EQ(TqCloseDriver(), TQ_OK);
    }
}

TEST_F(SharedLibrary, KeepsTheLatestLinesUntilALogIsNamed)
{
    const std::filesystem::path log = root_.Path() / "Tessacq.log";
    const auto lineCount = [&] {
        const std::string text = std::filesystem::exists(log) ? ReadFile(log) : "";
        return static_cast<size_t>(std::ranges::count(text, '\n'));
    };
    // A folder without models, so that opening logs only the families whose boards are not looked for.
    root_.WriteConfiguration("[PARAMETERS]\nHARD=" + (root_.Path() / "etc").string() + "\n");
    ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
    ASSERT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);
    EXPECT_EQ(TqCloseDriver(), TQ_OK);
    const size_t openingCount = lineCount();
    std::filesystem::remove(log);

    ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
    for (int value = 1; value <= 1000; ++value)
        EXPECT_EQ(TqSetParamNmInt(TQ_CONFIGURATION, "BoardCount", value), TQ_NOT_SUPPORTED);
    ASSERT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);
    EXPECT_EQ(TqSetParamNmInt(TQ_CONFIGURATION, "BoardCount", 1001), TQ_NOT_SUPPORTED);
    EXPECT_EQ(TqCloseDriver(), TQ_OK);

    std::istringstream lines(ReadFile(log));
    std::vector<std::string> written;
    for (std::string line; std::getline(lines, line);)
        written.push_back(line);
    ASSERT_GE(written.size(), 3u);
    EXPECT_THAT(written.front(),
                ::testing::EndsWith("] " + std::to_string(openingCount + 1000 - (written.size() - 2)) +
                                    " earlier lines were dropped: no log has taken them"));
    EXPECT_THAT(written[1], HasSubstr("to " + std::to_string(1000 - (written.size() - 3)) + ":"));
    EXPECT_THAT(written[written.size() - 2], HasSubstr("to 1000: Operation not supported (-7)"));
    EXPECT_THAT(written.back(), HasSubstr("to 1001: Operation not supported (-7)"));
    EXPECT_LT(written.size(), 500u) << "the lines kept are bounded";
}

TEST_F(SharedLibrary, AnOpenThatFailsLeavesWhyInTheLogOfTheInstallation)
{
    namespace fs = std::filesystem;
    const fs::path installation = root_.Path() / "opt/tessacq";
    RecordingHost filter{{"/dev/unitqfilter0"}};
    // A card of a type that the library lacks ends the open. Card types are single bits, so two bits are
    // no card's type, whatever boards are added.
    filter.Answer(IOCTL_TQ_FILTER_GET_BOARD_COUNT, {1});
    filter.Answer(IOCTL_TQ_FILTER_GET_BOARD_TYPES, {6});
    root_.WriteConfiguration("[PARAMETERS]\nINSTALLDIR=" + installation.string() + "\n");

    // Without its bin folder the lines wait for a log that can be written.
    ASSERT_EQ(TqOpenDriver(nullptr), TQ_NO_MORE_RESOURCES);
    fs::create_directories(installation / "bin");
    ASSERT_EQ(TqOpenDriver(nullptr), TQ_NO_MORE_RESOURCES);
    // No log can be named without an open driver.
    EXPECT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, (root_.Path() / "elsewhere.log").c_str()),
              TQ_BAD_PARAMETER);

    const std::string both = ReadFile(installation / "bin/Tessacq.log");
    const std::string why =
        "the filter's card 0 has the card type 6, which the library does not know: "
        "neither it nor a card after it gets a board: No More Resources (-5)\n";
    EXPECT_THAT(both, HasSubstr("TqOpenDriver: No More Resources (-5)\n"));
    ASSERT_THAT(both, HasSubstr(why));
    EXPECT_NE(both.find(why, both.find(why) + 1), std::string::npos) << "both opens are there";

    fs::remove(installation / "bin/Tessacq.log");
    ASSERT_EQ(TqOpenDriver(nullptr), TQ_NO_MORE_RESOURCES);
    const std::string third = ReadFile(installation / "bin/Tessacq.log");
    EXPECT_EQ(third.find(why), third.rfind(why)) << "what was written is not written again";
    EXPECT_FALSE(fs::exists(root_.Path() / "elsewhere.log"));
}

TEST_F(SharedLibrary, AnOpenThatFailsWithoutALogToWriteSaysWhyOnStandardErrorOnce)
{
    namespace fs = std::filesystem;
    RecordingHost filter{{"/dev/unitqfilter0"}};
    filter.Answer(IOCTL_TQ_FILTER_GET_BOARD_COUNT, {1});
    filter.Answer(IOCTL_TQ_FILTER_GET_BOARD_TYPES, {6});
    const std::string why = "the filter's card 0 has the card type 6";
    const auto countOf = [](const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    };

    const fs::path installation = root_.Path() / "opt/tessacq";
    for (const std::string& configuration : {std::string("[PARAMETERS]\nHARD=/opt/hard\n"),
                                             "[PARAMETERS]\nINSTALLDIR=" + installation.string()}) {
        root_.WriteConfiguration(configuration);
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(TqOpenDriver(nullptr), TQ_NO_MORE_RESOURCES);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(countOf(errors, why), 1u) << configuration << errors;
        EXPECT_EQ(countOf(errors, "TqOpenDriver: No More Resources (-5)\n"), 1u) << configuration;
    }
    ::testing::internal::CaptureStderr();
    fs::create_directories(installation / "bin");
    ASSERT_EQ(TqOpenDriver(nullptr), TQ_NO_MORE_RESOURCES);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a log that can be written takes them";
    EXPECT_EQ(countOf(ReadFile(installation / "bin/Tessacq.log"), why), 3u)
        << "stderr showed them, and kept them";
}

// What a program passes in may hold any byte; the log names it, and a terminal that shows the log takes
// no control from it.
TEST_F(SharedLibrary, TheLogNamesWhatACallerAskedForWithItsControlBytesEscaped)
{
    const std::filesystem::path log = root_.Path() / "Tessacq.log";
    ASSERT_EQ(TqOpenDriver(nullptr), TQ_OK);
    ASSERT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);
    TqHandle channel = 0;
    const std::pair<TqStatus, const char*> calls[] = {
        {TqCreateNm("NOSUCH_VID1", &channel), "TqCreateNm 'NOSUCH_VID1': Object instance not found (-10)\n"},
        {TqCreateNm("\x1B]2;x\a", &channel),
         "TqCreateNm '\\x1B]2;x\\x07': Object instance not found (-10)\n"},
        {TqCreateNm("CHANNEL_NOSUCH", &channel), "TqCreateNm 'CHANNEL_NOSUCH': Invalid Value (-13)\n"},
        {TqSetParamNmStr(TQ_CONFIGURATION, "No\x1B[2JSuch",
                         "\x9B"
                         "31m"),
         "set No\\x1B[2JSuch of 0x20000000 to \\x9B31m: Bad Parameter (-2)\n"},
    };
    EXPECT_EQ(TqCloseDriver(), TQ_OK);

    const std::string written = std::filesystem::exists(log) ? ReadFile(log) : "";
    for (const auto& [status, logged] : calls) {
        EXPECT_NE(status, TQ_OK) << logged;
        EXPECT_THAT(written, HasSubstr(logged));
    }
    EXPECT_EQ(written.find_first_of("\x1B\a\x9B"), std::string::npos) << written;
}

TEST_F(SharedLibrary, ExportsTheApiAndNothingElse)
{
    const ProgramResult nm =
        RunProgram({"nm", "-D", "--defined-only", "-j", BuildDirectory() / "lib/libTessacq.so"});
    const std::string header = ReadFile(SourceDirectory() / "driver/include/tessacq.h");
    ASSERT_THAT(nm.output, HasSubstr("TqOpenDriver\n"));
    std::istringstream symbols(nm.output);
    for (std::string symbol; symbols >> symbol;)
        EXPECT_NE(header.find("TQ_API TqStatus " + symbol + "("), std::string::npos) << symbol;
}

TEST_F(SharedLibrary, TheExampleSaysThatThereIsNoBoard)
{
    const ScopedEnvironment noHost("TESSACQ_DEVICE_HOST", std::nullopt);
    const ProgramResult grab =
        RunProgram({BuildDirectory() / "bin/tessacq-grab", "15", "X", "PAL.cam", "1", "out"});
    EXPECT_EQ(grab.status, 1);
    EXPECT_THAT(grab.errors, HasSubstr("No Board Found"));
}

} // namespace
} // namespace Testing
