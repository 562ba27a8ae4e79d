#include "Debugging/KWT_Logger.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>
#include <wx/filedlg.h>

namespace {

using namespace testing;
using Zendrel::TessacqStudio::Debugging::KWT_Logger;

class Logging : public Testing::GuiTest {
protected:
    Logging()
    {
        KWT_Logger::GetInstance()->InitMenuItems(bar_);
        Frame()->SetMenuBar(bar_);
        Frame()->PushEventHandler(KWT_Logger::GetInstance());
        Show(Frame());
    }

    void TearDown() override
    {
        Frame()->PopEventHandler();
        KWT_Logger::DeleteInstance();
        EXPECT_EQ(wxLog::GetActiveTarget(), console_);
        GuiTest::TearDown();
    }

    void Choose(const char* label) { Frame()->ProcessCommand(bar_->FindMenuItem("Logging", label)); }

    bool IsChecked(const char* label)
    {
        bar_->GetMenu(0)->UpdateUI(Frame()->GetEventHandler());
        return bar_->IsChecked(bar_->FindMenuItem("Logging", label));
    }

    wxLog* const console_ = wxLog::GetActiveTarget();
    wxMenuBar* const bar_ = new wxMenuBar;
};

TEST_F(Logging, MenuSetsLevelMasksAndVerbosity)
{
    std::string outline;
    for (const wxMenuItem* item : bar_->GetMenu(0)->GetMenuItems()) {
        const wxMenu* subMenu = item->GetSubMenu();
        outline += item->GetItemLabelText().utf8_string() +
                   (subMenu ? ':' + std::to_string(subMenu->GetMenuItemCount()) : "") + '|';
    }
    EXPECT_EQ(outline,
              "Log to console|Log to file|Log to window||Flush|Verbose|Trace level:8||Show active masks||"
              "Common:11|Tessacq:7|Qel:1||wxWindows:4|");
    EXPECT_FALSE(bar_->IsEnabled(KWT_Logger::kLogToWindow));
    EXPECT_TRUE(IsChecked("Error"));

    for (const char* label :
         {"High", "Verbose", "TQ - Parameters", "wxTRACE_RefCount", "Flush", "Show active masks"})
        Choose(label);
    EXPECT_EQ(KWT_Logger::GetTraceLevel(), 8);
    EXPECT_TRUE(wxLog::GetVerbose());
    EXPECT_THAT(wxLog::GetTraceMasks(), ElementsAre("TQ - Parameters", "refcount"));

    Choose("TQ - Parameters");
    wxLog::RemoveTraceMask("refcount");
    EXPECT_THAT(wxLog::GetTraceMasks(), IsEmpty());
    EXPECT_FALSE(IsChecked("wxTRACE_RefCount"));
}

TEST_F(Logging, GoesToAFileThatIsAskedForOnce)
{
    AnswerDialog(wxID_CANCEL);
    Choose("Log to file");
    EXPECT_TRUE(IsChecked("Log to console"));

    const std::string path = root_.Home() / "studio.log";
    OperateDialog([&](wxDialog& dialog) {
        auto& chooser = dynamic_cast<wxFileDialog&>(dialog);
        chooser.SetPath(path);
        EXPECT_TRUE(PumpUntil([&] { return chooser.GetPath() == path; }));
        chooser.EndModal(wxID_OK);
    });
    Choose("Log to file");
    wxLogWarning("first");
    Choose("Log to console");
    EXPECT_EQ(wxLog::GetActiveTarget(), console_);
    Choose("Log to file");
    wxLogMessage("second");
    EXPECT_THAT(Testing::ReadFile(path), MatchesRegex("[0-9:APM ]+: Warning: first\n[0-9:APM ]+: second\n"));
}

} // namespace
