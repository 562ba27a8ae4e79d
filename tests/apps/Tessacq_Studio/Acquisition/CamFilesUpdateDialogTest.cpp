#include "Archive.h"

#include "Acquisition/CameraFactory.h"
#include "Acquisition/DownloadStatus.h"
#include "Acquisition/Widgets/CamFilesUpdateDialog.h"
#include "Tools/Utilities.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/studio/GuiTest.h"
#include "web/WebServer.h"

#include <gmock/gmock.h>
#include <wx/button.h>
#include <wx/stattext.h>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::ElementsAre;
using testing::StartsWith;
using Widgets::CamFilesUpdateDialog;

constexpr char kDescription[] = "CamFiles/CamFileArchive/v1/ArchiveInfo.asp";
constexpr char kOffer[] = "A new CamFiles update is available.\n\nDo you want to install it?";
constexpr char kCancelQuestion[] = "Cancel CamFiles update?";
constexpr char kSuccess[] = "The CamFiles were updated successfully.";
const std::string kDownloadFailed = "Download failed: check network connections!\n\n";

class CamFilesUpdateDialogTest : public Testing::GuiTest {
protected:
    CamFilesUpdateDialogTest()
    {
        root_.WriteConfiguration("[PARAMETERS]\nCAMERAS=" + cameras_.Path().string() + "\n");
        Testing::WriteFile(www_ / kDescription,
                           "<CamFileArchive><Date>2010/10/15</Date><Size>0.1</Size>"
                           "<Location>@ROOT_URL@a.zip</Location></CamFileArchive>");
        Testing::WriteFile(www_ / "a.zip", MakeArchive({"a.cam"}));
    }

    /// Lets the next dialog, the update's own, run by itself.
    void ExpectUpdateDialog()
    {
        OperateDialog([](wxDialog&) {});
    }

    /// Runs `operate` once the archive is being downloaded.
    void WhenDownloading(std::function<void(wxDialog&)> operate)
    {
        OperateDialog([operate](wxDialog& dialog) {
            auto* cancel = Find<wxButton>(&dialog, wxID_CANCEL);
            EXPECT_TRUE(PumpUntil([&] { return StatusLine(dialog).StartsWith("Downloading CamFiles: "); }));
            EXPECT_TRUE(PumpUntil([&] { return cancel->IsEnabled(); }));
            operate(dialog);
        });
    }

    static wxString StatusLine(wxDialog& dialog)
    {
        return Find<wxStaticText>(&dialog)->GetNextSibling()->GetLabel();
    }

    /// The texts of the boxes since the last call.
    std::vector<std::string> TakeBoxes()
    {
        std::vector<std::string> texts;
        for (; takenCount_ < ShownDialogs().size(); ++takenCount_) {
            if (ShownDialogs()[takenCount_].title != "CamFiles Update")
                texts.push_back(ShownDialogs()[takenCount_].text);
        }
        return texts;
    }

    static std::string Marker() { return CamFilesUpdateInfo().GetLastInstalledDate(); }

    Testing::TemporaryDirectory cameras_;
    Testing::TemporaryDirectory www_;
    Sim::WebServer server_{www_.Path()};
    Testing::ScopedEnvironment url_{"TESSACQ_CAMFILE_SERVER", server_.RootUrl()};
    size_t takenCount_ = 0;
};

TEST_F(CamFilesUpdateDialogTest, InstallsWhatTheUserAccepts)
{
    ExpectUpdateDialog();
    AnswerDialog(wxID_NO);
    CamFilesUpdateDialog::CheckForUpdatesAndDownload(nullptr);
    EXPECT_THAT(TakeBoxes(), ElementsAre(kOffer));
    EXPECT_EQ(Marker(), "NeverUpdated");

    ExpectUpdateDialog();
    AnswerDialog(wxID_YES);
    AnswerDialog(wxID_OK);
    CamFilesUpdateDialog::CheckForUpdatesAndDownload(nullptr);
    EXPECT_THAT(TakeBoxes(), ElementsAre(kOffer, kSuccess + ("\n\nThey are located in the \"" +
                                                             cameras_.Path().string() + "\" folder.")));
    EXPECT_EQ(Marker(), "2010/10/15");
    EXPECT_EQ(Testing::ReadFile(cameras_ / "a.cam"), "new a.cam");

    ExpectUpdateDialog();
    AnswerDialog(wxID_NO);
    CamFilesUpdateDialog::CheckForUpdatesAndDownload(nullptr);
    EXPECT_THAT(TakeBoxes(), ElementsAre(StartsWith("The current CamFiles update is already installed.")));
}

TEST_F(CamFilesUpdateDialogTest, AsksAboutAModifiedFileAndStaysOpenMeanwhile)
{
    Testing::WriteFile(cameras_ / "a.cam", "mine");
    ExpectUpdateDialog();
    OperateDialog([](wxDialog& question) {
        EXPECT_FALSE(question.GetParent()->Close());
        Click(Find<wxButton>(&question, "Yes"));
    });
    AnswerDialog(wxID_OK);
    AnswerDialog(wxID_OK);
    CamFilesUpdateDialog::StartAutoDownload(nullptr);
    EXPECT_THAT(TakeBoxes(), ElementsAre(StartsWith("The a.cam file has been modified."),
                                         "The update is under installation.\n\nPlease wait until completion.",
                                         StartsWith(kSuccess)));
    EXPECT_EQ(Testing::ReadFile(cameras_ / "a.cam"), "new a.cam");
}

TEST_F(CamFilesUpdateDialogTest, EachFailureShowsOneBoxAndCloses)
{
    const auto expectFailure = [this](const std::string& text) {
        ExpectUpdateDialog();
        AnswerDialog(wxID_OK);
        CamFilesUpdateDialog::StartAutoDownload(nullptr);
        EXPECT_THAT(TakeBoxes(), ElementsAre(text));
        EXPECT_EQ(Marker(), "NeverUpdated");
    };
    std::string archive = MakeArchive({"up/x.cam"});
    ReplaceChars(archive, "up/", "../");
    Testing::WriteFile(www_ / "a.zip", archive);
    expectFailure("Update installation failed:\nUnable to save file");
    server_.HangUp("a.zip", 10);
    expectFailure(kDownloadFailed + "Download error(18): Partial file");
    Testing::WriteFile(www_ / kDescription, "<html><body>Please sign in</body></html>");
    expectFailure(kDownloadFailed);
    server_.AnswerWithStatus(kDescription, 404);
    expectFailure(kDownloadFailed + "Download error(22): HTTP error");
}

TEST_F(CamFilesUpdateDialogTest, CheckCanBeClosedWithoutAQuestion)
{
    server_.Stall(kDescription, 1);
    OperateDialog([](wxDialog& dialog) {
        Pump();
        EXPECT_FALSE(Find<wxButton>(&dialog, wxID_CANCEL)->IsEnabled());
        EXPECT_TRUE(dialog.Close());
    });
    CamFilesUpdateDialog::CheckForUpdatesAndDownload(nullptr);
}

TEST_F(CamFilesUpdateDialogTest, DownloadIsCancelledOnlyOnYes)
{
    server_.Stall("a.zip", 10);
    WhenDownloading([](wxDialog& dialog) {
        Screenshot(&dialog, "camera-file-update");
        EXPECT_FALSE(dialog.Close());
        Click(Find<wxButton>(&dialog, wxID_CANCEL));
    });
    AnswerDialog(wxID_NO);
    AnswerDialog(wxID_YES);
    CamFilesUpdateDialog::StartAutoDownload(nullptr);
    EXPECT_THAT(TakeBoxes(), ElementsAre(kCancelQuestion, kCancelQuestion));
    EXPECT_EQ(Marker(), "NeverUpdated");
}

TEST_F(CamFilesUpdateDialogTest, FailureUnderTheCancelQuestionClosesAfterTheAnswer)
{
    server_.Stall("a.zip", 10);
    WhenDownloading([](wxDialog& dialog) { EXPECT_TRUE(dialog.Close()); });
    OperateDialog([this](wxDialog& question) {
        auto* dialog = static_cast<CamFilesUpdateDialog*>(question.GetParent());
        dialog->Update({.status = DownloadStatus::DownloadError, .message = "lost"});
        EXPECT_TRUE(PumpUntil([this] { return ShownDialogs().size() == 3; }));
        EXPECT_TRUE(dialog->IsModal());
        Click(Find<wxButton>(&question, wxID_NO));
    });
    AnswerDialog(wxID_OK);
    CamFilesUpdateDialog::StartAutoDownload(nullptr);
    EXPECT_THAT(TakeBoxes(), ElementsAre(kCancelQuestion, kDownloadFailed + "lost"));
}

TEST_F(CamFilesUpdateDialogTest, InstallsTheArchiveThatTheBuildPacks)
{
    const Testing::TemporaryDirectory shipped;
    for (const std::string maker : {"Pine", "ash", "Oak"}) {
        Testing::WriteFile(
            shipped / maker / "one/1.cam",
            "; Camera Manufacturer: " + maker + "\n; Model: M\n; Configuration: C\n; Board: any\n");
    }
    ASSERT_EQ(
        Testing::RunProgram({"cmake", "-DCAMERAS=" + shipped.Path().string(), "-DWWW=" + www_.Path().string(),
                             "-P", Testing::SourceDirectory() / "sim/www/PackCameras.cmake"})
            .status,
        0);
    ExpectUpdateDialog();
    AnswerDialog(wxID_OK);
    CamFilesUpdateDialog::StartAutoDownload(nullptr);
    EXPECT_THAT(Marker(), testing::MatchesRegex("[0-9]{4}/[0-9]{2}/[0-9]{2}"));

    std::vector<wxString> makers;
    for (const Camera& camera : CameraFactory::FindAllCameras(cameras_.Path().string(), 1))
        makers.push_back(camera.GetManufacturer());
    EXPECT_THAT(makers, ElementsAre("ash", "Oak", "Pine"));
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
