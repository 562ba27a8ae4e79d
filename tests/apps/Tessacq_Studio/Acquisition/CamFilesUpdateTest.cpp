// The update of the camera files, below its dialog.
#include "Archive.h"

#include "Acquisition/CamFilesUpdateInfo.h"
#include "Acquisition/DownloadAndInstallCamFilesThread.h"
#include "Acquisition/DownloadFolder.h"
#include "Acquisition/DownloadStatus.h"
#include "Environment/Configuration.h"
#include "Tools/ThreadDeleter.h"
#include "Tools/Utilities.h"
#include "support/PermissionOverride.h"
#include "support/Wait.h"
#include "support/studio/StudioTest.h"
#include "web/WebServer.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <future>
#include <thread>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;
using Testing::WithoutPermissionOverride;
namespace ResponseType = WidgetsBase::ResponseType;

constexpr char kCannotRead[] = "error: Unable to read CamFiles archive (invalid/empty zip)";
constexpr char kCannotSave[] = "error: Unable to save file";

std::string Replace(std::string bytes, const std::string& from, const std::string& to)
{
    ReplaceChars(bytes, from, to);
    return bytes;
}

class CamFilesUpdateTest : public Testing::StudioTest, protected Tools::IDownloadObserver {
protected:
    CamFilesUpdateTest()
    {
        fs::create_directories(cameras_);
        root_.WriteConfiguration("[PARAMETERS]\nCAMERAS=" + cameras_.string() + "\n");
    }

    void Update(const Tools::DownloadProgressInfo& info) override
    {
        const std::lock_guard lock(mutex_);
        switch (info.status) {
        case DownloadStatus::Downloading: break;
        case DownloadStatus::Downloaded: reports_.push_back("downloaded"); break;
        case DownloadStatus::Installing:
            reports_.push_back(std::to_string(static_cast<int>(info.percent)));
            break;
        case DownloadStatus::Installed: reports_.push_back("installed"); break;
        case DownloadStatus::EraseQuestion:
            reports_.push_back(info.message.substr(0, info.message.find(" file has been modified.")) + "?");
            ++questionCount_;
            break;
        default: reports_.push_back("error: " + info.message);
        }
    }

    std::vector<std::string> TakeReports()
    {
        const std::lock_guard lock(mutex_);
        return std::exchange(reports_, {});
    }

    void WaitForQuestion()
    {
        ASSERT_TRUE(Testing::WaitUntil([this] { return questionCount_ > 0; }));
        --questionCount_;
    }

    std::vector<std::string> Extract(const std::string& archive,
                                     const std::vector<ResponseType::Value>& answers = {})
    {
        Testing::WriteFile(archive_, archive);
        CamFileExtractor extractor(archive_, cameras_, this);
        auto worker = std::async(std::launch::async, [&] { extractor.Extract(); });
        for (const ResponseType::Value answer : answers) {
            WaitForQuestion();
            extractor.SetEraseResponse(answer);
        }
        EXPECT_EQ(worker.wait_for(Testing::kPatience), std::future_status::ready);
        extractor.ResetObserver();
        return TakeReports();
    }

    DownloadAndInstallCamFilesThread* StartDownload()
    {
        return DownloadAndInstallCamFilesThread::StartDownload(server_.RootUrl() + "a.zip", archive_, this);
    }

    std::vector<std::string> DownloadAndInstall()
    {
        auto* thread = StartDownload();
        EXPECT_TRUE(Testing::WaitUntil([&] { return thread->IsFinished(); }));
        thread->ClearThread();
        return TakeReports();
    }

    /// Every file in and beside the cameras folder, as "path: text".
    std::vector<std::string> Files() const
    {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(machine_.Path())) {
            if (!entry.is_directory())
                files.push_back(entry.path().lexically_relative(cameras_).string() + ": " +
                                Testing::ReadFile(entry));
        }
        std::ranges::sort(files);
        return files;
    }

    void Modify(const std::string& name)
    {
        fs::remove(cameras_ / name);
        Testing::WriteFile(cameras_ / name, "mine");
    }

    Testing::TemporaryDirectory machine_;
    Testing::TemporaryDirectory www_;
    const fs::path cameras_ = machine_ / "cameras";
    const fs::path archive_ = root_.Path() / "archive.zip";
    Sim::WebServer server_{www_.Path()};

private:
    std::mutex mutex_;
    std::vector<std::string> reports_;
    std::atomic<int> questionCount_ = 0;
};

TEST_F(CamFilesUpdateTest, InstallsReadOnlyFilesAndAsksOnlyAboutModifiedOnes)
{
    std::vector<std::string> names = {"Chêne/", "Chêne/deep/"};
    while (names.size() < 45)
        names.push_back("Chêne/deep/" + std::to_string(names.size()) + ".cam");
    Testing::WriteFile(www_ / "a.zip", MakeArchive(names));

    for (int run = 0; run < 2; ++run)
        EXPECT_THAT(DownloadAndInstall(), ElementsAre("downloaded", "0", "44", "88", "installed"));
    EXPECT_EQ(Files().size(), 43u);
    EXPECT_EQ(Testing::ReadFile(cameras_ / names[44]), "new " + names[44]);
    EXPECT_EQ(fs::status(cameras_ / names[44]).permissions(), fs::perms(0444));

    Modify(names[30]);
    auto* thread = StartDownload();
    WaitForQuestion();
    EXPECT_TRUE(thread->IsInstalling());
    EXPECT_FALSE(thread->Suspend());
    thread->SetEraseResponse(ResponseType::Yes);
    EXPECT_TRUE(Testing::WaitUntil([&] { return thread->IsFinished(); }));
    thread->ClearThread();
    EXPECT_THAT(TakeReports(),
                ElementsAre("downloaded", "0", "44", "The " + names[30] + "?", "88", "installed"));
    EXPECT_EQ(Testing::ReadFile(cameras_ / names[30]), "new " + names[30]);
}

TEST_F(CamFilesUpdateTest, AnswersDecideWhichModifiedFilesGo)
{
    const struct {
        std::vector<ResponseType::Value> answers;
        std::vector<std::string> files;
    } cases[] = {
        {{ResponseType::No, ResponseType::Yes, ResponseType::NoResponse}, {"a: mine", "b: new b", "c: mine"}},
        {{ResponseType::Yes, ResponseType::NoToAll}, {"a: new a", "b: mine", "c: mine"}},
        {{ResponseType::No, ResponseType::YesToAll}, {"a: mine", "b: new b", "c: new c"}},
    };
    for (const auto& c : cases) {
        for (const char* name : {"a", "b", "c"})
            Modify(name);
        EXPECT_EQ(Extract(MakeArchive({"a", "b", "c"}), c.answers).size(), 2 + c.answers.size());
        EXPECT_EQ(Files(), c.files);
    }
}

TEST_F(CamFilesUpdateTest, ModifiedFilesStayWhenNobodyCanBeAsked)
{
    Modify("a");
    Modify("b");
    Testing::WriteFile(www_ / "a.zip", MakeArchive({"a", "b", "c"}));
    auto* thread = StartDownload();
    WaitForQuestion();
    thread->ClearThread();
    Tools::ThreadDeleter::WaitForAll();
    EXPECT_THAT(Files(), ElementsAre("a: mine", "b: mine", "c: new c"));
    EXPECT_EQ(TakeReports().back(), "The a?");
}

TEST_F(CamFilesUpdateTest, BadArchiveLeavesTheOldFilesWhole)
{
    Testing::WriteFile(cameras_ / "old", "kept");
    Tools::SetFileReadOnly(cameras_ / "old");
    const std::string old = MakeArchive({"old"});
    const std::pair<std::string, std::string> cases[] = {
        {"not a zip", kCannotRead},
        {MakeArchive({}), kCannotRead},
        {old.substr(0, old.size() / 2), kCannotRead},
        {Replace(old, "new old", "bad crc"), kCannotRead},
        {Replace(MakeArchive({"a/", "b/"}), "PK\1\2", "PK??"), kCannotRead},
        {Replace(MakeArchive({"up/x.cam"}), "up/", "../"), kCannotSave},
        {Replace(MakeArchive({"a/", "a/up/up/x.cam"}), "up/", "../"), kCannotSave},
        {Replace(MakeArchive({"up/folder/"}), "up/", "../"), kCannotSave},
        {MakeArchive({"no/folder.cam"}),
         std::string(kCannotSave) + "\n" + (cameras_ / "no").string() + ": No such file or directory"},
        {MakeArchive({"old/folder/"}),
         "error: Unable to create directory\n" + (cameras_ / "old/folder").string() + ": Not a directory"},
    };
    for (const auto& [archive, report] : cases) {
        EXPECT_THAT(Extract(archive), ElementsAre("0", report));
        EXPECT_THAT(Files(), ElementsAre("old: kept"));
    }
    EXPECT_FALSE(fs::exists(machine_ / "folder"));

    CamFileExtractor(machine_ / "missing.zip", cameras_, this).Extract();
    EXPECT_THAT(TakeReports(), ElementsAre("0", "error: Unable to open CamFiles archive"));
}

TEST_F(CamFilesUpdateTest, AFolderThatCannotBeWrittenIsNamedWithTheReasonAndKeepsItsFiles)
{
    Testing::WriteFile(cameras_ / "a.cam", "old");
    Tools::SetFileReadOnly(cameras_ / "a.cam");
    Testing::WriteFile(archive_, MakeArchive({"a.cam", "b.cam"}));
    fs::permissions(cameras_, fs::perms(0555));
    {
        const WithoutPermissionOverride asUser;
        CamFileExtractor(archive_, cameras_, this).Extract();
    }
    fs::permissions(cameras_, fs::perms(0755));
    EXPECT_THAT(TakeReports(), ElementsAre("0", std::string(kCannotSave) + "\n" + cameras_.string() +
                                                    ": Permission denied"));
    EXPECT_THAT(Files(), ElementsAre("a.cam: old"));
}

TEST_F(CamFilesUpdateTest, AStudioKilledWhileInstallingLeavesEveryFileWhole)
{
    const std::vector<std::string> names = {"a", "b", "c"};
    const std::string paddings[] = {std::string(2 << 20, '.'), std::string(2 << 20, '#')};
    const fs::path archives[] = {machine_ / "dots.zip", machine_ / "hashes.zip"};
    for (int each = 0; each < 2; ++each)
        Testing::WriteFile(archives[each], MakeArchive(names, paddings[each]));

    for (const int delayMs : {0, 1, 2, 3, 5, 8, 13, 21}) {
        for (const std::string& name : names) {
            fs::remove(cameras_ / name);
            Testing::WriteFile(cameras_ / name, "old");
            Tools::SetFileReadOnly(cameras_ / name);
        }
        // The child installs one archive after the other until it is killed.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int round = 0;; ++round)
                CamFileExtractor(archives[round % 2], cameras_, nullptr).Extract();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, nullptr, 0), child);

        for (const std::string& name : names) {
            const std::string text = Testing::ReadFile(cameras_ / name);
            EXPECT_TRUE(text == "old" || text == "new " + name + paddings[0] ||
                        text == "new " + name + paddings[1])
                << name << " holds " << text.size() << " bytes after a kill at " << delayMs << " ms";
        }
    }
}

TEST_F(CamFilesUpdateTest, AbsoluteNameStaysUnderTheFolder)
{
    Extract(Replace(MakeArchive({"#x.cam"}), std::string("\0#x", 3), std::string("\0/x", 3)));
    EXPECT_THAT(Files(), ElementsAre("x.cam: new #x.cam"));
}

TEST_F(CamFilesUpdateTest, FailedDownloadFinishesTheThread)
{
    EXPECT_THAT(DownloadAndInstall(), ElementsAre("error: Download error(22): HTTP error"));
}

TEST_F(CamFilesUpdateTest, NeedsACamerasFolder)
{
    root_.WriteConfiguration("[PARAMETERS]\n");
    Testing::WriteFile(www_ / "a.zip", MakeArchive({"a"}));
    EXPECT_THAT(DownloadAndInstall(),
                ElementsAre("downloaded", "error: Could not retrieve Tessacq cameras folder"));
}

TEST_F(CamFilesUpdateTest, CancelAfterTheTransferStillPreventsTheInstallation)
{
    // The transfer cannot begin until its file, a pipe, has a reader.
    Testing::WriteFile(www_ / "a.zip", MakeArchive({"a"}));
    ASSERT_EQ(mkfifo(archive_.c_str(), 0600), 0);
    auto* thread = StartDownload();
    ASSERT_TRUE(thread->Suspend());
    Testing::ReadFile(archive_);
    EXPECT_TRUE(Testing::WaitUntil([&] { return TakeReports() == std::vector<std::string>{"downloaded"}; }));
    thread->Cancel();
    EXPECT_TRUE(Testing::WaitUntil([&] { return thread->IsFinished(); }));
    thread->ClearThread();
    EXPECT_THAT(TakeReports(), IsEmpty());
    EXPECT_THAT(Files(), IsEmpty());
}

TEST_F(CamFilesUpdateTest, MarkerIsComparedWithTheDescription)
{
    const fs::path description = root_.Path() / "info.xml";
    Testing::WriteFile(description,
                       "<CamFileArchive><Location>u</Location><Date>2010/10/15</Date><Size>1.5</Size>"
                       "</CamFileArchive>");
    CamFilesUpdateInfo first;
    first.UpdateData(description);
    EXPECT_EQ(first.GetUpdateDesc().size + first.GetUpdateDesc().location, "1.5u");
    EXPECT_EQ(first.GetAvailableUpdateInfo(), "Available update: 2010/10/15");
    CamFilesUpdateInfo::InitializeValue();
    EXPECT_EQ(CamFilesUpdateInfo().GetLastInstalledUpdateStatus(), "No CamFile installed");
    first.StoreUpdateDate();
    EXPECT_EQ(first.GetLastInstalledDate(), "NeverUpdated");

    CamFilesUpdateInfo second;
    second.UpdateData(description);
    EXPECT_EQ(second.GetAvailableUpdateInfo(), "Latest update already installed");
    EXPECT_EQ(second.GetLastInstalledUpdateStatus(), "Last installed CamFiles update: 2010/10/15");
    second.UpdateData(archive_);
    EXPECT_EQ(second.GetUpdateDesc().location, "");

    // The texts stand as the server wrote them: a trailing blank makes another update.
    Testing::WriteFile(description,
                       "<CamFileArchive><Date>2010/10/15 </Date><Size> 1.5</Size>"
                       "<Location>\n u v\n</Location></CamFileArchive>");
    second.UpdateData(description);
    EXPECT_EQ(second.GetUpdateDesc().date + "|" + second.GetUpdateDesc().size + "|" +
                  second.GetUpdateDesc().location,
              "2010/10/15 | 1.5|\n u v\n");
    EXPECT_EQ(second.GetAvailableUpdateInfo(), "Available update: 2010/10/15 ");
}

TEST_F(CamFilesUpdateTest, AnInstalledUpdateStaysInstalledAfterARestart)
{
    // Bytes that are not UTF-8 are read as Latin-1, as the store reads them back after the restart.
    const fs::path description = root_.Path() / "info.xml";
    for (const char* declaration : {"", R"(<?xml version="1.0" encoding="ISO-8859-1"?>)"}) {
        Testing::WriteFile(description, std::string(declaration) +
                                            "<CamFileArchive><Location>u</Location><Date>2010/10/15 \xe9\xff"
                                            "</Date><Size>1.5</Size></CamFileArchive>");
        CamFilesUpdateInfo installed;
        installed.UpdateData(description);
        installed.StoreUpdateDate();
        Environment::Configuration::DeleteInstances();

        CamFilesUpdateInfo next;
        next.UpdateData(description);
        EXPECT_TRUE(next.IsLastUpdateInstalled()) << next.GetLastInstalledDate();
    }
}

TEST_F(CamFilesUpdateTest, DownloadsGoToAPrivateFolder)
{
    const fs::path folder = fs::path(GetDownloadPath("a.zip")).parent_path();
    EXPECT_EQ(folder.parent_path(), root_.Path() / "tmp");
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(GetDownloadPath("b.xml"), folder / "b.xml");
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
