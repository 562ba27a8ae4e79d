// Saving the picture of a deep camera from the studio's menu, over the real driver on a simulated Corrin,
// driven through the X server as a user drives the studio.
#include "Acquisition/CameraSource.h"
#include "Acquisition/DisplayManager.h"
#include "Acquisition/SourceCreationInfo.h"
#include "Acquisition/SourceManager.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "AppDevelopment/WindowFactory.h"
#include "Imavio.h"
#include "WidgetsBase/ChooserDialog.h"
#include "support/BuildPaths.h"
#include "support/sim/SimulatedSystem.h"
#include "support/studio/GuiTest.h"
#include "support/studio/ScriptedDriver.h"
#include "support/studio/ShellTest.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <wx/filedlg.h>

#include <tessacq_params.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {
namespace {

using testing::HasSubstr;

/// The studio over the real driver, on a Corrin whose camera gives 12-bit samples in two bytes each.
class SaveImageOnMachineTest : public Testing::ShellTest {
protected:
    SaveImageOnMachineTest() : ShellTest({"corrin"}) {}

    /// The shell as at start-up, with the deep camera's source open; answers its document.
    AnalysisDoc* OpenDeepSource()
    {
        StartShell();
        Acquisition::CameraSourceCreationInfo info;
        info.driverIndex_ = 0;
        info.connector_ = "X";
        info.camFile_ = "FreeRun1024Deep.cam";
        info.colorFormat_ = "Y16";
        WindowFactory::CreateWindows(info, true);
        Pump();
        return Documents().empty() ? nullptr : Documents().back();
    }

    /// Set Active, and once a picture has come, Set Idle: New, Recent, then the one that is enabled.
    static void TakePicture(AnalysisDoc& document)
    {
        ChooseFromMenu(0, "alt+s", {"Down", "Down", "Return"});
        ASSERT_TRUE(PumpUntil([&] { return document.IsActive(); }));
        ASSERT_TRUE(
            PumpUntil([&] { return document.GetSourceManager()->GetDisplayManager()->IsImageAvailable(); }));
        ChooseFromMenu(0, "alt+s", {"Down", "Down", "Return"});
        ASSERT_TRUE(PumpUntil([&] { return document.GetSourceManager()->IsImageSavable(); }));
    }

    /// What the file dialog offered: its filter and the name in its field.
    struct Offer {
        int filter = -1;
        std::string name;
    };

    /// Save Image As, Luminance: New, Recent, Set Active, All Active, All Idle, Save Image As, and the first
    /// image that it offers, the only one; then types `name` into the file dialog, or takes the name that
    /// it offers. A message box that follows is answered OK.
    Offer SaveLuminanceAs(const std::optional<std::string>& name, bool answered)
    {
        Offer offer;
        OperateDialog([&](wxDialog& dialog) {
            offer.filter = dynamic_cast<wxFileDialog&>(dialog).GetFilterIndex();
            GtkWidget* chooser = WidgetsBase::FindChooser(dialog.GetHandle());
            Focus(&dialog);
            gchar* shown = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
            offer.name = shown ? shown : "";
            g_free(shown);
            if (name) {
                SendInput({"key", "ctrl+a"});
                SendInput({"type", "--delay", "20", (root_.Path() / *name).string()});
            }
            SendInput({"key", "Return"});
            EXPECT_TRUE(PumpUntil([&] { return !dialog.IsModal(); })) << "the file dialog did not end";
        });
        if (answered)
            AnswerDialog(wxID_OK);
        ChooseFromMenu(0, "alt+s", {"Down", "Down", "Down", "Down", "Down", "Right", "Return"});
        // The dialog goes once its chooser is done, and the main frame, its parent, must not go first.
        EXPECT_TRUE(PumpUntil([] { return !WidgetsBase::ChoosersAreGoing(); }));
        return offer;
    }
};

constexpr int kTiffFilter = 2;

TEST_F(SaveImageOnMachineTest, ADeepPictureIsOfferedAsTiffAndAFormatThatCannotHoldItSaysWhy)
{
    AnalysisDoc* document = OpenDeepSource();
    ASSERT_NE(document, nullptr);
    TakePicture(*document);

    struct Refusal {
        const char* name;
        std::vector<std::string> says;
    };
    const Refusal refusals[] = {
        {"picture.bmp", {"A BMP file cannot hold 16-bit grey pixels", "Save it as TIFF (.tif)"}},
        {"picture.jpg", {"A JPEG file cannot hold 16-bit grey pixels", "Save it as TIFF (.tif)"}},
        {"picture.png", {"\"" + (root_.Path() / "picture.png").string() + "\"", ".bmp, .jpg, .tif"}},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const size_t shown = ShownDialogs().size();
        EXPECT_EQ(SaveLuminanceAs(refusal.name, true).filter, kTiffFilter);
        ASSERT_TRUE(PumpUntil([&] { return ShownDialogs().size() == shown + 2; }));
        for (const std::string& part : refusal.says)
            EXPECT_THAT(ShownDialogs().back().text, HasSubstr(part));
        EXPECT_FALSE(std::filesystem::exists(root_.Path() / refusal.name));
    }

    // The name alone takes the offered format, and so does the offered name.
    EXPECT_EQ(SaveLuminanceAs("picture", false).filter, kTiffFilter);
    EXPECT_TRUE(std::filesystem::exists(root_.Path() / "picture.tif"));
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(root_.Path());
    const Offer offer = SaveLuminanceAs(std::nullopt, false);
    std::filesystem::current_path(workingFolder);
    EXPECT_THAT(offer.name, testing::StartsWith(document->GetSource()->boardIdentifier_ + " - "));
    EXPECT_THAT(offer.name, testing::EndsWith(".tif"));
    const std::filesystem::path saved = root_.Path() / offer.name;
    ASSERT_TRUE(std::filesystem::exists(saved));
    ZImage<ZBW16> picture;
    short fileType = -1;
    ASSERT_EQ(ZLoadImage(&picture, saved.c_str(), fileType), Z_OK);
    EXPECT_EQ(std::pair(picture.GetWidth(), picture.GetHeight()),
              std::pair(document->GetWidth(), document->GetHeight()));
    const std::lock_guard lock(document->GetSourceManager()->GetLock());
    const auto* samples =
        static_cast<const uint16_t*>(document->GetSource()->currentSurface_.Get<void*>(TQ_SurfaceAddr));
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const uint16_t* row = samples + static_cast<ptrdiff_t>(y) * picture.GetWidth();
        ASSERT_TRUE(std::equal(row, row + picture.GetWidth(), picture.GetImagePtr(0, y),
                               [](uint16_t sample, ZBW16 pixel) { return sample == pixel.Value; }))
            << "row " << y;
    }
}

} // namespace
} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
