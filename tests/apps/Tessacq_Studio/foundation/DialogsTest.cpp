#include "../ChooserWatch.h"
#include "Environment/Configuration.h"
#include "Tools/Exception.h"
#include "WidgetsBase/ChooserDialog.h"
#include "WidgetsBase/EraseDialog.h"
#include "WidgetsBase/FileBrowsePanel.h"
#include "WidgetsBase/FileDialog.h"
#include "WidgetsBase/MessageDialog.h"
#include "WidgetsBase/wcuMessageDialogCheck.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include <optional>

namespace {

using namespace testing;
using namespace Zendrel::TessacqStudio;
using namespace Zendrel::TessacqStudio::WidgetsBase;
using Dialogs = Testing::GuiTest;

TEST_F(Dialogs, MessageBoxesCarryTheStudiosCaptionAndAnswerTheButton)
{
    OperateDialog([](wxDialog& box) { Click(Find(&box, wxID_NO)); });
    EXPECT_EQ(ShowMessage(Frame(), "Sure?", wxYES_NO | wxICON_QUESTION), wxID_NO);

    OperateDialog([](wxDialog& box) {
        Screenshot(&box, "exception");
        Click(Find(&box, wxID_OK));
    });
    EXPECT_EQ(ShowExceptionMessage("It failed.", Tools::Exception("\265C++")), wxID_OK);
    EXPECT_THAT(ShownDialogs().back(), FieldsAre("Tessacq Studio", "It failed.\n\nError: \"\u00b5C++\".",
                                                 wxICON_EXCLAMATION | wxOK | wxCENTRE));
}

TEST_F(Dialogs, EraseQuestionTellsEveryAnswerApart)
{
    const struct {
        bool forAll;
        wxWindowID button; ///< wxID_NONE closes the window
        int response;
    } cases[] = {{false, wxID_YES, 0},
                 {true, wxID_YES, 1},
                 {false, wxID_NO, 2},
                 {true, wxID_NO, 3},
                 {true, wxID_NONE, 4}};
    for (const auto& each : cases) {
        OperateDialog([&](wxDialog& dialog) {
            if (each.forAll)
                Click(Find(&dialog, "Do this for all remaining conflicts"));
            Screenshot(&dialog, "erase");
            if (each.button == wxID_NONE)
                dialog.Close();
            else
                Click(Find(&dialog, each.button));
        });
        EXPECT_EQ(EraseDialog::ShowDialog(nullptr, "Replace R&D.cam?"), each.response);
        EXPECT_EQ(ShownDialogs().back().text, "Replace R&D.cam?");
    }
}

TEST_F(Dialogs, StartupQuestionReportsItsCheckBox)
{
    wcuMessageDialogCheck question(nullptr, "Fetch the camera files now?");
    EXPECT_TRUE(question.ShowAtStartup());
    OperateDialog([](wxDialog& dialog) {
        Screenshot(&dialog, "startup-question");
        Click(Find(&dialog, "Show this message at startup"));
        Click(Find(&dialog, "Yes"));
    });
    EXPECT_EQ(question.ShowModal(), wxID_OK);
    EXPECT_FALSE(question.ShowAtStartup());

    OperateDialog([](wxDialog& dialog) { Click(Find(&dialog, "No")); });
    EXPECT_EQ(question.ShowModal(), wxID_CANCEL);
}

class FileDialogs : public Testing::GuiTest {
protected:
    FileDialogs()
    {
        Testing::WriteFile(picture_, "");
        Testing::WriteFile(vanishing_, "");
    }

    /// The next file dialog accepts `path`. With `vanish` the file is deleted once it is chosen.
    void Choose(const std::string& path, bool vanish = false)
    {
        OperateDialog([=](wxDialog& dialog) {
            auto& chooser = dynamic_cast<wxFileDialog&>(dialog);
            // The chooser may still be reading its folder, under a busy cursor; when it is done it rebuilds
            // the list and loses a file chosen before.
            EXPECT_TRUE(PumpUntil(
                [&] { return !gdk_window_get_cursor(gtk_widget_get_window(chooser.GetHandle())); }));
            chooser.SetPath(path);
            EXPECT_TRUE(PumpUntil([&] { return chooser.GetCurrentlySelectedFilename() == path; }));
            if (vanish)
                std::filesystem::remove(path);
            chooser.EndModal(wxID_OK);
        });
    }

    const std::string folder_ = root_.Home() / "pictures";
    const std::string picture_ = folder_ + "/a.bmp";
    const std::string vanishing_ = folder_ + "/b.jpg";
};

TEST_F(FileDialogs, StartInTheProjectFolderUntilOneWasShown)
{
    EXPECT_EQ(FileDialog::RetrieveDefaultDirectory(false), wxGetCwd());
    using Configuration = Zendrel::TessacqStudio::Environment::Configuration;
    Configuration::SetValue("", "ProjectFolderPath", folder_, Configuration::User);
    EXPECT_EQ(FileDialog::RetrieveDefaultDirectory(false), folder_);

    wxFileName file("unchanged");
    AnswerDialog(wxID_CANCEL);
    EXPECT_EQ(FileDialog::Show(nullptr, "Open", file, static_cast<FileFilter::Type>(6), true), wxID_CANCEL);
    EXPECT_EQ(file.GetFullPath(), "unchanged");
    EXPECT_EQ(FileDialog::RetrieveDefaultDirectory(false), wxGetCwd());
}

// GTK keeps its list of recent files, and its bookmarks, in folders that it learns once in a process. A
// file dialog watches them; in a test's own home they would come back after the test removed it.
TEST_F(FileDialogs, LeaveTheToolkitsOwnFilesOutOfTheTestsFolder)
{
    gchar* recentFiles = nullptr;
    g_object_get(gtk_recent_manager_get_default(), "filename", &recentFiles, nullptr);
    ASSERT_NE(recentFiles, nullptr);
    const std::string recent = recentFiles;
    g_free(recentFiles);
    const std::string test = root_.Path().string() + "/";
    EXPECT_FALSE(recent.starts_with(test)) << recent;
    EXPECT_FALSE(std::string(g_get_user_config_dir()).starts_with(test)) << g_get_user_config_dir();
    EXPECT_FALSE(std::string(g_get_user_cache_dir()).starts_with(test)) << g_get_user_cache_dir();
}

TEST_F(FileDialogs, AskAgainUntilTheFileToOpenExists)
{
    wxFileName file;
    Choose(vanishing_, true);
    AnswerDialog(wxID_OK);
    Choose(picture_);
    EXPECT_EQ(FileDialog::Show(Frame(), "Open", file, FileFilter::ImageFiles, true, "", folder_), wxID_OK);
    EXPECT_EQ(file.GetFullPath(), picture_);
    EXPECT_THAT(ShownDialogs().at(1), FieldsAre("Tessacq Studio", "Invalid filename !", wxOK));

    OperateDialog([&](wxDialog& dialog) {
        EXPECT_TRUE(
            PumpUntil([&] { return dynamic_cast<wxFileDialog&>(dialog).GetPath().StartsWith(folder_); }));
        dialog.EndModal(wxID_OK);
    });
    EXPECT_EQ(FileDialog::Show(Frame(), "Save", file, FileFilter::ImageFiles, false, "new.tif", folder_),
              wxID_OK);
    EXPECT_EQ(file.GetFullPath(), folder_ + "/new.tif");
}

TEST_F(FileDialogs, ReplaceTheListOnlyByExistingFiles)
{
    Zendrel::Imavio::Utils::Vector<std::string> files;
    files.Add("earlier");
    for (const int answer : {wxID_OK, wxID_OK, wxID_CANCEL})
        AnswerDialog(answer);
    EXPECT_EQ(FileDialog::Show(Frame(), "Open", files, FileFilter::ImageFiles, folder_), wxID_CANCEL);
    EXPECT_EQ(files[0], "earlier");
    EXPECT_THAT(ShownDialogs().at(1),
                FieldsAre("Tessacq Studio", "Invalid filename !", wxICON_EXCLAMATION | wxOK));

    Choose(picture_);
    EXPECT_EQ(FileDialog::Show(Frame(), "Open", files, FileFilter::ImageFiles, folder_), wxID_OK);
    ASSERT_EQ(files.NbItems(), 1);
    EXPECT_EQ(files[0], picture_);
}

TEST_F(FileDialogs, FillTheBrowsePanelUnlessCancelled)
{
    auto* panel = new FileBrowsePanel(Frame(), wxID_ANY);
    panel->Init("", "x.bmp", "*.bmp", wxFD_OPEN, "Picture :", "Pick one");
    Show(panel);
    AnswerDialog(wxID_CANCEL);
    Click(Find(panel, "..."));
    EXPECT_EQ(panel->GetPath(), wxGetCwd() + "/x.bmp");

    Choose(picture_);
    Click(Find(panel, "..."));
    EXPECT_EQ(panel->GetPath(), picture_);
    Screenshot(panel, "file-browse");
}

// A save dialog's chooser looks at the proposed name a moment after it was set, and a folder that it still
// loads keeps it after it was destroyed: it must not go before it has looked.
TEST_F(FileDialogs, GoOnlyOnceTheToolkitHasDoneWhatItQueuedForThem)
{
    GtkWidget* widget = nullptr;
    bool hasLooked = false;
    {
        const auto chooser = MakeChooser<wxFileDialog>(Frame(), "Save", folder_, "x.log", "*.log", wxFD_SAVE);
        widget = GTK_WIDGET(g_object_ref(FindChooser(chooser->GetHandle())));
        const auto looked = +[](GtkWidget*, bool* flag) { *flag = true; };
        g_signal_connect(widget, "selection-changed", G_CALLBACK(looked), &hasLooked);
    }
    EXPECT_TRUE(PumpUntil([&] { return hasLooked; }));
    g_signal_handlers_disconnect_by_data(widget, &hasLooked);
    g_object_unref(widget);
}

TEST_F(FileDialogs, OfFoldersGoOnlyOnceTheToolkitHasDoneWhatItQueuedForThem)
{
    std::optional<Testing::ChooserWatch> watch;
    {
        const auto chooser = MakeChooser<wxDirDialog>(Frame(), "Folder", folder_);
        watch.emplace(*chooser);
        watch->QueueWork();
    }
    EXPECT_TRUE(PumpUntil([&] { return watch->gone; }));
    EXPECT_FALSE(watch->leftWork);
}

} // namespace
