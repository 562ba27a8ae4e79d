#include "ShellBench.h"

#include "Acquisition/CameraSource.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/SystemConfig.h"
#include "AppDevelopment/Widgets/AnalysisWindow.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "AppDevelopment/Widgets/wcuDocManager.h"
#include "AppDevelopment/WindowFactory.h"
#include "Environment/Configuration.h"
#include "Tools/GlobalOptions.h"
#include "support/Files.h"

#include <wx/display.h>
#include <wx/utils.h>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

using Environment::Configuration;

Acquisition::CameraSourceCreationInfo VideoCamera(const char* connector)
{
    Acquisition::CameraSourceCreationInfo info;
    info.boardIdentifier_ = "QUELT2_1001";
    info.connector_ = connector;
    info.camFile_ = "PAL.cam";
    info.colorFormat_ = "RGB24";
    info.video_ = true;
    return info;
}

Acquisition::CameraSourceCreationInfo AreaCamera()
{
    Acquisition::CameraSourceCreationInfo info;
    info.boardIdentifier_ = "FENN_2002";
    info.connector_ = "A";
    info.camFile_ = "/cameras/area.cam";
    return info;
}

ShellBench::ShellBench()
{
    // The first start's question is a test of its own.
    Configuration::SetValue("", "CamFileUpdateDate", "NoneInstalled", Configuration::User);
    Acquisition::SystemConfig::GetInstance()->MakeConfig();
}

ShellBench::~ShellBench()
{
    Environment::UserSettingsFile::DeleteInstance();
    Acquisition::SystemConfig::DeleteInstance();
    Tools::GlobalOptions::Exiting = false;
}

void ShellBench::TearDown()
{
    if (AppInitializer::GetMainFrame())
        CloseShell();
    AppInitializer::DeleteDocManager();
    Settings().Close();
    GuiTest::TearDown();
}

void ShellBench::StartShell()
{
    AppInitializer::InitDocManager();
    AppInitializer::InitMainFrame();
    Settings().LoadUserSettings();
    // Source windows take their size from the frame's, once the window manager has settled it.
    const wxRect area = wxGetClientDisplayRect();
    EXPECT_TRUE(PumpUntil([&] {
        return AppInitializer::GetMainFrame()->GetSize() == wxSize(area.width - 100, area.height - 150);
    }));
}

void ShellBench::CloseShell()
{
    AppInitializer::GetMainFrame()->Close(true);
    EXPECT_TRUE(PumpUntil([] { return AppInitializer::GetMainFrame() == nullptr; }));
    Tools::GlobalOptions::Exiting = false;
}

std::vector<AnalysisDoc*> ShellBench::Documents()
{
    std::vector<AnalysisDoc*> documents;
    if (AppInitializer::GetDocManager())
        for (wxObject* each : AppInitializer::GetDocumentsList())
            documents.push_back(dynamic_cast<AnalysisDoc*>(each));
    return documents;
}

AnalysisDoc* ShellBench::OpenNewSource(Acquisition::CameraSourceCreationInfo info)
{
    const size_t before = Documents().size();
    WindowFactory::CreateWindows(info, true);
    Pump();
    const std::vector<AnalysisDoc*> documents = Documents();
    return documents.size() > before ? documents.back() : nullptr;
}

void ShellBench::DeliverFrame(AnalysisDoc* document, int planeCount, int bytesPerPixel)
{
    const TqHandle channel = document->GetSource()->channel_.GetHandle();
    const int width = document->GetWidth(), height = document->GetHeight();
    std::vector<Script::Plane> planes;
    for (int plane = 0; plane < planeCount; ++plane) {
        const int pitchBytes = width * bytesPerPixel;
        planes.push_back(
            {std::vector<std::uint8_t>(static_cast<size_t>(pitchBytes) * height, 0x40 * (plane + 1)),
             pitchBytes});
    }
    ASSERT_NE(driver_->DeliverFrame(channel, planes), 0u);
    driver_->WaitForCallbacks();
    EXPECT_TRUE(PumpUntil([&] { return !document->IsUpdatePending(); }));
    Pump();
}

std::filesystem::path ShellBench::DefaultSettingsPath() const
{
    return std::filesystem::path(wxGetHomeDir().utf8_string()) /
           ".zendrel/tessacqstudio/TessacqStudio.settings";
}

std::string ShellBench::SettingsText() const
{
    wxString path;
    Configuration::RetrieveValue("", "UserSettingsFile", path, Configuration::User);
    return Testing::ReadFile(path.utf8_string());
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
