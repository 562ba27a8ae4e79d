// What the tests of the shell share: the scripted driver under a main frame, its documents and the
// user's settings file.
#pragma once

#include "Acquisition/SourceCreationInfo.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "Environment/UserSettingsFile.h"
#include "support/studio/GuiTest.h"
#include "support/studio/ScriptedDriver.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

namespace Script = Testing::Script;

/// A standard camera on a connector of the scripted video board.
Acquisition::CameraSourceCreationInfo VideoCamera(const char* connector = "VID1");
/// An area-scan camera on connector A of the scripted colour board.
Acquisition::CameraSourceCreationInfo AreaCamera();

class ShellBench : public Testing::GuiTest {
protected:
    ShellBench();
    ~ShellBench() override;
    void TearDown() override;

    /// The document manager, the main frame and the settings, as at start-up.
    void StartShell();
    /// Closes the main frame as the user does, which writes the settings.
    void CloseShell();

    static Environment::UserSettingsFile& Settings() { return *Environment::UserSettingsFile::GetInstance(); }
    static std::vector<AnalysisDoc*> Documents();
    /// Opens a source as the wizard's Finish does. Answers its document.
    AnalysisDoc* OpenNewSource(Acquisition::CameraSourceCreationInfo info);
    /// Delivers one frame to the channel and waits until the document has drawn it.
    void DeliverFrame(AnalysisDoc* document, int planeCount = 1, int bytesPerPixel = 3);

    std::filesystem::path DefaultSettingsPath() const;
    /// The settings file as it is on the disk now.
    std::string SettingsText() const;

    Testing::ScriptedDriver driver_;
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
