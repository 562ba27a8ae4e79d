// The studio's shell over the real driver on a simulated machine, for tests that drive it as a user does.
#pragma once

#include "Acquisition/SystemConfig.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "Environment/Configuration.h"
#include "Environment/UserSettingsFile.h"
#include "Tools/GlobalOptions.h"
#include "support/BuildPaths.h"
#include "support/sim/SimulatedSystem.h"
#include "support/studio/DriverSearchPath.h"
#include "support/studio/GuiTest.h"
#include "support/studio/ScriptedDriver.h"

#include <cstring>
#include <string>
#include <vector>

namespace Testing {

/// The machine with `boards` and the driver are there before the studio's configuration is read, and go
/// after the windows, their documents and their sources. The first start's question is answered, since it
/// is a test of its own.
class ShellTest : public GuiTest {
protected:
    using AnalysisDoc = Zendrel::TessacqStudio::AppDevelopment::Widgets::AnalysisDoc;
    using AppInitializer = Zendrel::TessacqStudio::AppDevelopment::Widgets::AppInitializer;

    static void SetUpTestSuite()
    {
        if (const int error = StartAgainWithDriverSearchPath())
            FAIL() << "cannot start again: " << std::strerror(error);
    }

    explicit ShellTest(const std::vector<std::string>& boards) : machine_(boards)
    {
        using Zendrel::TessacqStudio::Environment::Configuration;
        Configuration::SetValue("", "CamFileUpdateDate", "NoneInstalled", Configuration::User);
        Zendrel::TessacqStudio::Acquisition::SystemConfig::GetInstance()->MakeConfig();
    }
    ~ShellTest() override
    {
        Zendrel::TessacqStudio::Environment::UserSettingsFile::DeleteInstance();
        Zendrel::TessacqStudio::Acquisition::SystemConfig::DeleteInstance();
        Zendrel::TessacqStudio::Tools::GlobalOptions::Exiting = false;
    }
    void TearDown() override
    {
        if (auto* frame = AppInitializer::GetMainFrame()) {
            frame->Close(true);
            EXPECT_TRUE(PumpUntil([] { return AppInitializer::GetMainFrame() == nullptr; }));
        }
        AppInitializer::DeleteDocManager();
        Zendrel::TessacqStudio::Environment::UserSettingsFile::GetInstance()->Close();
        GuiTest::TearDown();
    }

    /// The document manager, the main frame and the settings, as at start-up; the frame has the focus.
    static void StartShell()
    {
        AppInitializer::InitDocManager();
        AppInitializer::InitMainFrame();
        Zendrel::TessacqStudio::Environment::UserSettingsFile::GetInstance()->LoadUserSettings();
        Focus(AppInitializer::GetMainFrame());
    }

    /// The open documents, oldest first.
    static std::vector<AnalysisDoc*> Documents()
    {
        std::vector<AnalysisDoc*> documents;
        for (wxObject* each : AppInitializer::GetDocumentsList())
            documents.push_back(dynamic_cast<AnalysisDoc*>(each));
        return documents;
    }

    using GuiTest::ChooseFromMenu;
    /// ChooseFromMenu on the main frame.
    static void ChooseFromMenu(size_t index, const std::string& mnemonic, std::vector<std::string> keys)
    {
        ChooseFromMenu(AppInitializer::GetMainFrame(), index, mnemonic, std::move(keys));
    }

    SimulatedSystem machine_;
    DriverLibrary driver_{BuildDirectory() / "lib" / "libTessacq.so"};
};

} // namespace Testing
