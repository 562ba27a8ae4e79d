#include "AppDevelopment/Widgets/AppInitializer.h"

#include "Acquisition/SystemConfig.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "AppDevelopment/Widgets/AnalysisView.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "AppDevelopment/Widgets/wcuDocManager.h"
#include "Environment/Configuration.h"
#include "Environment/UserSettingsFile.h"
#include "Imavio.h"
#include "Resources/IconCollection.h"
#include "Resources/ResourceManager.h"
#include "Tools/GlobalOptions.h"
#include "Tools/Text.h"
#include "Tools/XMLText.h"
#include "WidgetsBase/MainTimer.h"
#include "WidgetsBase/MessageDialog.h"
#include "WidgetsBase/wxDCAdapter.h"
#include "binding/Configuration.h"
#include "core/Exception.h"
#include "core/Library.h"
#include "tessacq_params.h"

#include <wx/cmdline.h>
#include <wx/display.h>
#include <wx/docview.h>
#include <wx/valtext.h>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cstdio>
#include <cstdlib>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

namespace {

constexpr char kStudioName[] = "Tessacq Studio";

void ShowStartupError(const wxString& text)
{
    WidgetsBase::MessageDialog(nullptr, text, kStudioName, wxOK | wxICON_ERROR | wxCENTRE).ShowModal();
}

} // namespace

bool AppInitializer::ParseCommandLine(int argc, wxChar** argv, CommandLine& line)
{
    static const wxCmdLineEntryDesc cmdLineDesc[] = {
        {wxCMD_LINE_SWITCH, "v", "version", "show program version", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_SWITCH, nullptr, "tamsel", nullptr, wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_SWITCH, nullptr, "test-server", nullptr, wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_PARAM, nullptr, nullptr, "project file", wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_OPTIONAL},
        wxCMD_LINE_DESC_END,
    };
    wxCmdLineParser parser(cmdLineDesc, argc, argv);
    // The toolkit's own report of a refused line goes nowhere: the studio starts all the same.
    wxLogNull quiet;
    if (parser.Parse(false) != 0)
        return false;
    line.version = parser.Found("version");
    line.privateUsage = parser.Found("tamsel");
    line.testServer = parser.Found("test-server");
    if (parser.GetParamCount() == 1)
        line.projectFile = parser.GetParam(0);
    return true;
}

bool AppInitializer::Initialize(int& argc, wxChar** argv)
{
    if (CommandLine line; ParseCommandLine(argc, argv, line) && line.version) {
        std::printf("%s %s\n", kStudioName, Environment::kStudioVersion);
        std::fflush(stdout);
        std::exit(EXIT_SUCCESS);
    }
    WidgetsBase::UseX11Backend();
    return wxApp::Initialize(argc, argv);
}

bool AppInitializer::ProcessCmdLine()
{
    CommandLine line;
    if (!ParseCommandLine(argc, argv, line))
        return false;
    if (line.version) {
        std::printf("%s %s\n", kStudioName, Environment::kStudioVersion);
        return true;
    }
    if (line.privateUsage)
        Tools::GlobalOptions::PrivateUsage = true;
    if (line.testServer)
        Tools::GlobalOptions::UseTestServer = true;
    m_pProjectFileToOpen = line.projectFile;
    return false;
}

bool AppInitializer::OnInit()
{
    if (ProcessCmdLine())
        return false;
    if (!InitXMLLibrary())
        return false;

    InitDocManager();
    InitImageLibrary();
    if (!InitTessacqLibrary())
        return false;
    // The 2 ms timer of every source would otherwise make each control ask the driver as often.
    wxUpdateUIEvent::SetUpdateInterval(100);
    InitMainFrame();
    LoadUserSettings();
    wxValidator::SuppressBellOnError(false);
    return true;
}

void AppInitializer::InitDocManager()
{
    docManager_ = new wcuDocManager(0, true);
    new wxDocTemplate(docManager_, "Image", "*.bmp", "", "bmp", "Image", "Image View", CLASSINFO(AnalysisDoc),
                      CLASSINFO(AnalysisView), wxTEMPLATE_VISIBLE);
}

void AppInitializer::InitImageLibrary()
{
    ZInternalDllMain(0, Z_PROCESS_ATTACH, nullptr);
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    Zendrel::Imavio::Initialize();
}

bool AppInitializer::InitXMLLibrary()
{
    try {
        xercesc::XMLPlatformUtils::Initialize();
    } catch (const xercesc::XMLException& exception) {
        ShowStartupError(wxString::Format("Could not initialize XML library: %s",
                                          Tools::ToWx(Tools::FromXml(exception.getMessage()))));
        return false;
    }
    return true;
}

bool AppInitializer::InitTessacqLibrary()
{
    try {
        Acquisition::SystemConfig::GetInstance()->MakeConfig();
        InitTessacqLogFile();
        return true;
    } catch (const Zendrel::Exception& exception) {
        ShowStartupError("Tessacq initialization failed!\n\nError: \"" + Tools::ToWx(exception.What()) +
                         "\"");
        return false;
    }
}

void AppInitializer::InitTessacqLogFile()
{
    std::string installFolder;
    if (!Environment::Configuration::RetrieveValue("", "INSTALLDIR", installFolder,
                                                   Environment::Configuration::Machine))
        return;
    const std::string path = installFolder + "/bin/Tessacq.log";
    Zendrel::Tessacq::Config.SetParam(TQ_ErrorLog, path.c_str());
}

void AppInitializer::InitMainFrame()
{
    const wxRect area = wxGetClientDisplayRect();
    const wxPoint position(area.x == 0 ? 50 : 20, area.y == 0 ? 50 : 20);
    const wxSize size(area.width - 100, area.height - 150);
    mainFrame_ = new MainFrame(docManager_, nullptr, kStudioName, position, size, wxDEFAULT_FRAME_STYLE);
    if (wxTheApp)
        wxTheApp->SetTopWindow(mainFrame_);
    mainFrame_->ShowMainFrame();
}

bool AppInitializer::LoadUserSettings()
{
    return Environment::UserSettingsFile::GetInstance()->LoadUserSettings();
}

int AppInitializer::OnExit()
{
    Shutdown();
    return 0;
}

void AppInitializer::DeleteDocManager()
{
    delete docManager_;
    docManager_ = nullptr;
}

void AppInitializer::ForgetMainFrame(const MainFrame* frame)
{
    if (mainFrame_ == frame)
        mainFrame_ = nullptr;
}

void AppInitializer::Shutdown()
{
    DeleteDocManager();
    Environment::UserSettingsFile::DeleteInstance();
    Environment::Configuration::DeleteInstances();
    Acquisition::SystemConfig::DeleteInstance();
    Resources::ResourceManager::DeleteInstance();
    Resources::IconCollection::DeleteInstance();
    WidgetsBase::MainTimer::DeleteInstance();
    mainFrame_ = nullptr;
    Zendrel::Imavio::Terminate();
    ZInternalDllMain(0, Z_PROCESS_DETACH, nullptr);
    xercesc::XMLPlatformUtils::Terminate();
}

wxList& AppInitializer::GetDocumentsList()
{
    return docManager_->GetDocuments();
}

int AppInitializer::GetDocumentCount()
{
    return docManager_ ? static_cast<int>(docManager_->GetDocuments().GetCount()) : 0;
}

AnalysisDoc* AppInitializer::CreateDocument()
{
    return docManager_ ? dynamic_cast<AnalysisDoc*>(docManager_->CreateDocument("", wxDOC_NEW)) : nullptr;
}

void AppInitializer::CloseDocuments()
{
    if (docManager_)
        docManager_->CloseDocuments(true);
}

wxView* AppInitializer::GetCurrentView()
{
    return docManager_ ? docManager_->GetCurrentView() : nullptr;
}

wxDocument* AppInitializer::GetCurrentDocument()
{
    return docManager_ ? docManager_->GetCurrentDocument() : nullptr;
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
