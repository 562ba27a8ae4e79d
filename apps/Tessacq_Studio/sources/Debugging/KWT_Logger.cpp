#include "Debugging/KWT_Logger.h"

#include "Debugging/LogTrace.h"
#include "Tools/Text.h"
#include "WidgetsBase/ChooserDialog.h"

#include <wx/filedlg.h>

#include <utility>

namespace Zendrel::TessacqStudio::Debugging {
namespace {

constexpr int kInfoLevel = 3;

constexpr const char* kLevelNames[] = {"Error",        "Warning", "Info",   "Exception",
                                       "User Actions", "Low",     "Medium", "High"};

/// A "Category" entry is no mask: it names the sub-menu of the masks before it.
constexpr const char* kTraceMasks[] = {
    "Project Management",
    "Application Startup/Cleanup",
    "Application Configuration",
    "Window Creation/Cleanup",
    "Window Activation",
    "Event Handling",
    "Observer - Broadcaster",
    "Callback Updates",
    "Documentation",
    "System Performance",
    "Plot Window",
    "Category.Common",
    "TQ - System information",
    "TQ - Creation Wizard",
    "TQ - Open Dialog",
    "TQ - Source Creation/Cleanup",
    "TQ - Source State",
    "TQ - Source Acquisitions",
    "TQ - Parameters",
    "Category.Tessacq",
    "Qel - Drawing",
    "Category.Qel",
};

constexpr struct {
    const char* label;
    const char* mask;
} kToolkitTraceMasks[] = {
    {"wxTRACE_MemAlloc", "memalloc"},
    {"wxTRACE_Messages", "messages"},
    {"wxTRACE_ResAlloc", "resalloc"},
    {"wxTRACE_RefCount", "refcount"},
};

bool IsGroup(const wxString& entry)
{
    return entry.Contains("Category");
}

wxString TraceMaskOf(const wxEvent& event)
{
    return kTraceMasks[event.GetId() - KWT_Logger::kFirstTraceMask];
}

wxString ToolkitMaskOf(const wxEvent& event)
{
    return kToolkitTraceMasks[event.GetId() - KWT_Logger::kFirstToolkitMask].mask;
}

void AllowTraceMask(const wxString& mask, bool allowed)
{
    wxLog::RemoveTraceMask(mask);
    if (allowed)
        wxLog::AddTraceMask(mask);
}

wxMenu* NewLevelsMenu()
{
    auto* menu = new wxMenu;
    int id = KWT_Logger::kTraceLevels;
    for (const char* name : kLevelNames)
        menu->AppendRadioItem(++id, name);
    return menu;
}

void AppendMaskGroups(wxMenu& menu)
{
    auto group = std::make_unique<wxMenu>();
    int id = KWT_Logger::kFirstTraceMask;
    for (const wxString entry : kTraceMasks) {
        if (IsGroup(entry))
            menu.Append(id++, entry.AfterLast('.'),
                        std::exchange(group, std::make_unique<wxMenu>()).release());
        else
            group->AppendCheckItem(id++, entry);
    }
}

wxMenu* NewToolkitMasksMenu()
{
    auto* menu = new wxMenu;
    int id = KWT_Logger::kFirstToolkitMask;
    for (const auto& entry : kToolkitTraceMasks)
        menu->AppendCheckItem(id++, entry.label);
    return menu;
}

} // namespace

KWT_Logger* KWT_Logger::GetInstance()
{
    if (!m_pInstance)
        m_pInstance = new KWT_Logger;
    return m_pInstance;
}

void KWT_Logger::DeleteInstance()
{
    delete std::exchange(m_pInstance, nullptr);
}

KWT_Logger::KWT_Logger() : m_pLogGUI(wxLog::GetActiveTarget())
{
    using Self = KWT_Logger;
    Bind(wxEVT_MENU, &Self::OnFlush, this, kFlush);
    Bind(wxEVT_MENU, &Self::OnShowActiveMasks, this, kShowActiveMasks);
    BindRange(kLogToConsole, kLogToWindow - kLogToConsole + 1, &Self::OnLogTarget,
              &Self::OnLogTargetUpdateUI);
    BindRange(kVerbose, 1, &Self::OnVerbose, &Self::OnVerboseUpdateUI);
    BindRange(kTraceLevels + 1, std::size(kLevelNames), &Self::OnTraceLevel, &Self::OnTraceLevelUpdateUI);
    BindRange(kFirstTraceMask, std::size(kTraceMasks), &Self::OnTraceMask, &Self::OnTraceMaskUpdateUI);
    BindRange(kFirstToolkitMask, std::size(kToolkitTraceMasks), &Self::OnwxTraceMask,
              &Self::OnwxTraceMaskUpdateUI);
}

KWT_Logger::~KWT_Logger()
{
    if (m_pLogGUI || currentTarget_ == kLogToFile)
        wxLog::SetActiveTarget(m_pLogGUI);
}

void KWT_Logger::BindRange(int firstId, int count, void (KWT_Logger::*onCommand)(wxCommandEvent&),
                           void (KWT_Logger::*onUpdate)(wxUpdateUIEvent&))
{
    Bind(wxEVT_MENU, onCommand, this, firstId, firstId + count - 1);
    Bind(wxEVT_UPDATE_UI, onUpdate, this, firstId, firstId + count - 1);
}

void KWT_Logger::InitMenuItems(wxMenuBar* menuBar)
{
    auto* menu = new wxMenu;
    menu->AppendRadioItem(kLogToConsole, "Log to console");
    menu->AppendRadioItem(kLogToFile, "Log to file");
    menu->AppendRadioItem(kLogToWindow, "Log to window")->Enable(false);
    menu->AppendSeparator();
    menu->Append(kFlush, "Flush");
    menu->AppendCheckItem(kVerbose, "Verbose");
    menu->Append(kTraceLevels, "Trace level", NewLevelsMenu());
    menu->AppendSeparator();
    menu->Append(kShowActiveMasks, "Show active masks");
    menu->AppendSeparator();
    AppendMaskGroups(*menu);
    menu->AppendSeparator();
    menu->Append(kToolkitMasks, "wxWindows", NewToolkitMasksMenu());
    menuBar->Append(menu, "Logging");
}

void KWT_Logger::AskForLogFile()
{
    const auto dialog = WidgetsBase::MakeChooser<wxFileDialog>(
        nullptr, "Save to log file", "", "TessacqStudio.log", "*.log", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog->ShowModal() != wxID_OK)
        return;
    m_pFile = std::make_unique<wxFFile>(dialog->GetPath(), "w");
    m_pLogStderr = std::make_unique<KWT_LogStderr>(m_pFile->fp());
}

void KWT_Logger::OnLogTarget(wxCommandEvent& event)
{
    wxLog* target = nullptr;
    if (event.GetId() == kLogToConsole) {
        target = m_pLogGUI;
    } else if (event.GetId() == kLogToFile) {
        if (!m_pLogStderr)
            AskForLogFile();
        target = m_pLogStderr.get();
    }

    if (target) {
        wxLog::SetActiveTarget(target);
        currentTarget_ = event.GetId();
    }
}

void KWT_Logger::OnLogTargetUpdateUI(wxUpdateUIEvent& event)
{
    event.Check(event.GetId() == currentTarget_);
}

void KWT_Logger::OnFlush(wxCommandEvent&)
{
    wxLog::FlushActive();
}

void KWT_Logger::OnVerbose(wxCommandEvent& event)
{
    wxLog::SetVerbose(event.IsChecked());
}

void KWT_Logger::OnVerboseUpdateUI(wxUpdateUIEvent& event)
{
    event.Check(wxLog::GetVerbose());
}

void KWT_Logger::OnShowActiveMasks(wxCommandEvent&)
{
    const wxArrayString& masks = wxLog::GetTraceMasks();
    const std::string list = masks.empty() ? "none" : Tools::FromWx(wxJoin(masks, ','));
    Debugging::LogTrace("Application Configuration", kInfoLevel, "Active trace masks: %s", list.c_str());
}

void KWT_Logger::OnTraceLevel(wxCommandEvent& event)
{
    m_n32TraceLevel = event.GetId() - kTraceLevels;
}

void KWT_Logger::OnTraceLevelUpdateUI(wxUpdateUIEvent& event)
{
    event.Check(event.GetId() - kTraceLevels == m_n32TraceLevel);
}

void KWT_Logger::OnTraceMask(wxCommandEvent& event)
{
    AllowTraceMask(TraceMaskOf(event), event.IsChecked());
}

void KWT_Logger::OnTraceMaskUpdateUI(wxUpdateUIEvent& event)
{
    if (!IsGroup(TraceMaskOf(event)))
        event.Check(wxLog::IsAllowedTraceMask(TraceMaskOf(event)));
}

void KWT_Logger::OnwxTraceMask(wxCommandEvent& event)
{
    AllowTraceMask(ToolkitMaskOf(event), event.IsChecked());
}

void KWT_Logger::OnwxTraceMaskUpdateUI(wxUpdateUIEvent& event)
{
    event.Check(wxLog::IsAllowedTraceMask(ToolkitMaskOf(event)));
}

} // namespace Zendrel::TessacqStudio::Debugging
