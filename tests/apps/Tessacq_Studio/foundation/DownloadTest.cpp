#include "Tools/DownloadEvent.h"
#include "Tools/FileDownloadThread.h"
#include "Tools/GlobalOptions.h"
#include "Tools/HTTPDownloader.h"
#include "Tools/ThreadDeleter.h"
#include "support/Wait.h"
#include "support/studio/StudioTest.h"
#include "web/WebServer.h"

#include <gmock/gmock.h>
#include <wx/app.h>

#include <thread>

namespace {

using namespace testing;
using namespace Testing;
using namespace Zendrel::TessacqStudio::Tools;

/// Hands the reports to the main thread, as the studio's dialogs do.
class Reports final : public wxEvtHandler, public IDownloadObserver {
public:
    Reports()
    {
        Bind(DOWNLOAD_STATUS_EVENT,
             [this](DownloadEvent& event) { all_.push_back(event.GetProgressInfo()); });
    }

    void Update(const DownloadProgressInfo& info) override { wxQueueEvent(this, new DownloadEvent(info)); }

    const std::vector<DownloadProgressInfo>& All()
    {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        return all_;
    }

    long CountOf(int status) { return std::ranges::count(All(), status, &DownloadProgressInfo::status); }
    bool SawData() { return !All().empty() && All().back().downloadedMB > 0; }

private:
    std::vector<DownloadProgressInfo> all_;
};

class Download : public StudioTest {
protected:
    Download()
    {
        for (int i = 0; i < 1'500'000; ++i)
            body_ += static_cast<char>(i % 251);
        WriteFile(site_ / "big.zip", body_);
    }

    std::string Url(const std::string& path) const { return server_.RootUrl() + path; }

    std::string body_;
    TemporaryDirectory site_;
    Sim::WebServer server_{site_.Path()};
    const std::string target_ = root_.Path() / "target";
    Reports reports_;
};

TEST_F(Download, ReportsProgressThenSuccessAndStoresTheBody)
{
    FileDownloadThread* thread = FileDownloadThread::StartDownload(Url("big.zip"), target_, &reports_);
    ASSERT_TRUE(
        WaitUntil([&] { return reports_.CountOf(DOWNLOAD_DONE) + reports_.CountOf(DOWNLOAD_ERROR); }));
    thread->ClearThread();

    std::vector<DownloadProgressInfo> progress = reports_.All();
    EXPECT_THAT(progress.back(), FieldsAre(DOWNLOAD_DONE, 100.0, 0.0, 0.0, Url("big.zip"), ""));
    progress.pop_back();
    EXPECT_THAT(progress.back(), FieldsAre(DOWNLOAD_IN_PROGRESS, 100.0, 1.5, 1.5, Url("big.zip"), ""));
    for (const DownloadProgressInfo& report : progress) {
        EXPECT_EQ(report.status, DOWNLOAD_IN_PROGRESS);
        EXPECT_NEAR(report.percent, 100 * report.downloadedMB / 1.5, 1e-9);
    }
    EXPECT_TRUE(ReadFile(target_) == body_);
}

TEST_F(Download, EndsEachFailureWithOneErrorReport)
{
    WriteFile(site_ / "cut.zip", body_);
    WriteFile(site_ / "small.txt", "fits in the stream's buffer");
    server_.HangUp("cut.zip", 1000);
    server_.AnswerWithStatus("moved.zip", 302, Url("big.zip"));

    const struct {
        std::string url, file, message;
    } cases[] = {
        {Url("missing.zip"), target_, "Download error(22): HTTP error"},
        {Url("moved.zip"), target_, "Download error(22): HTTP error"},
        {Url("cut.zip"), target_, "Download error(18): Partial file"},
        {Url("big.zip"), "/dev/full", "Download error(23): Write error"},
        {Url("small.txt"), "/dev/full", "Download error(23): Write error"},
        {"file://" + (site_ / "big.zip").string(), target_, "Download error code: 1"},
        {"", target_, "Download error(3): Malformed URL"},
        {Url("big.zip"), root_.Path() / "no/such/folder", ""},
    };
    for (const auto& [url, file, message] : cases) {
        Reports reports;
        EXPECT_FALSE(HTTPDownloader(url, &reports).DownloadFile(file)) << url;
        EXPECT_THAT(reports.All().back(), FieldsAre(DOWNLOAD_ERROR, 0.0, 0.0, 0.0, url, message));
        EXPECT_EQ(reports.CountOf(DOWNLOAD_ERROR) + reports.CountOf(DOWNLOAD_DONE), 1) << url;
    }
    EXPECT_THAT(server_.Requests(),
                ElementsAre("missing.zip", "moved.zip", "cut.zip", "big.zip", "small.txt"));
}

TEST_F(Download, CanBeAbandonedWhileTheServerIsSilent)
{
    server_.Stall("big.zip", 1000);
    FileDownloadThread* thread = FileDownloadThread::StartDownload(Url("big.zip"), target_, &reports_);
    ASSERT_TRUE(WaitUntil([&] { return reports_.SawData(); }));

    thread->ClearThread();
    const std::size_t reportCount = reports_.All().size();
    ThreadDeleter::WaitForAll();
    EXPECT_THAT(reports_.All(), SizeIs(reportCount));
}

TEST_F(Download, ReportsACancelAsAWriteError)
{
    server_.Stall("big.zip", 1000);
    HTTPDownloader downloader(Url("big.zip"), &reports_);
    std::thread worker([&] { EXPECT_FALSE(downloader.DownloadFile(target_)); });
    EXPECT_TRUE(WaitUntil([&] { return reports_.SawData(); }));
    downloader.Cancel();
    worker.join();
    EXPECT_EQ(reports_.All().back().message, "Download error(23): Write error");
}

TEST_F(Download, FromTheStandInSeesPagesFilledInAndNothingOutsideItsFolder)
{
    WriteFile(site_ / "inner/Info.asp", "<a>@ROOT_URL@big.zip</a>");
    const Sim::WebServer inner(site_ / "inner");
    EXPECT_TRUE(HTTPDownloader(inner.RootUrl() + "Info.asp", nullptr).DownloadFile(target_));
    EXPECT_EQ(ReadFile(target_), "<a>" + inner.RootUrl() + "big.zip</a>");

    EXPECT_FALSE(HTTPDownloader(inner.RootUrl() + "..%2Fbig.zip", nullptr).DownloadFile(target_));
    EXPECT_EQ(ReadFile(target_), "");
}

TEST_F(Download, ComesFromTheChosenServer)
{
    const ScopedEnvironment production("TESSACQ_CAMFILE_SERVER", "http://here:1");
    const ScopedEnvironment test("TESSACQ_CAMFILE_TEST_SERVER", std::nullopt);
    EXPECT_EQ(GlobalOptions::GetWebsiteServer(), "http://here:1/");
    GlobalOptions::UseTestServer = true;
    EXPECT_THAT(GlobalOptions::GetWebsiteServer(),
                AllOf(StartsWith("http"), EndsWith("/"), Ne("http://here:1/")));
}

} // namespace
