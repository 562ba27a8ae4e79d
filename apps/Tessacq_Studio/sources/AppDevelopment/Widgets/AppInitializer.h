#pragma once

#include <wx/app.h>
#include <wx/list.h>
#include <wx/string.h>

class wxDocument;
class wxView;

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

class AnalysisDoc;
class MainFrame;
class wcuDocManager;

/// The studio's application object: start-up in OnInit, shutdown in OnExit, and the place where the
/// rest of the studio finds the main frame and the documents. GUI thread only.
///
/// What the studio keeps is static, so that the steps of the start-up also serve a program that runs
/// the toolkit with an application object of its own.
class AppInitializer : public wxApp {
public:
    AppInitializer() = default;

    /// Answers the version switch before the toolkit needs a display.
    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInit() override;
    int OnExit() override;
    int FilterEvent(wxEvent&) override { return -1; }

    /// Null before the frame is made and after OnExit. The frame destroys itself.
    static MainFrame* GetMainFrame() { return mainFrame_; }
    static wcuDocManager* GetDocManager() { return docManager_; }
    static wxList& GetDocumentsList();
    static int GetDocumentCount();
    /// A new document of the one template, with its view and hidden window; null on failure.
    static AnalysisDoc* CreateDocument();
    static void CloseDocuments();
    static wxView* GetCurrentView();
    static wxDocument* GetCurrentDocument();

    /// True when the version was printed: the studio then ends at once.
    bool ProcessCmdLine();
    static bool InitXMLLibrary();
    /// The document manager with the one template.
    static void InitDocManager();
    static void InitImageLibrary();
    static bool InitTessacqLibrary();
    static void InitTessacqLogFile();
    static void InitMainFrame();
    static bool LoadUserSettings();
    static void InitHelpController() {}
    /// What OnExit undoes, in its order.
    static void Shutdown();
    static void DeleteDocManager();
    /// Called by the main frame as it goes.
    static void ForgetMainFrame(const MainFrame* frame);

    /// The command-line switches, parsed by the toolkit's rules. False when the line is refused.
    struct CommandLine {
        bool version = false;
        bool privateUsage = false;
        bool testServer = false;
        wxString projectFile;
    };
    static bool ParseCommandLine(int argc, wxChar** argv, CommandLine& line);

    /// Kept, and read by nothing.
    wxString m_pProjectFileToOpen;

private:
    static inline wcuDocManager* docManager_ = nullptr;
    static inline MainFrame* mainFrame_ = nullptr;
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets

wxDECLARE_APP(Zendrel::TessacqStudio::AppDevelopment::Widgets::AppInitializer);
