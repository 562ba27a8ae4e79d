#pragma once

#include "Debugging/KWT_LogStderr.h"

#include <wx/event.h>
#include <wx/ffile.h>
#include <wx/menu.h>

#include <cstdarg>
#include <memory>

namespace Zendrel::TessacqStudio::Debugging {

/// A debugging aid: a "Logging" menu that controls the toolkit's log. The studio does not attach it. To
/// do so, call InitMenuItems and push the logger onto the frame's event handlers; pop it before
/// DeleteInstance.
class KWT_Logger : public wxEvtHandler {
public:
    enum MenuId {
        kLogToConsole = 20000,
        kLogToFile = 20001,
        kLogToWindow = 20002,
        kShowActiveMasks = 20003,
        kFlush = 20004,
        kVerbose = 20005,
        kToolkitMasks = 20006,
        kFirstToolkitMask = 20007,
        kTraceLevels = 20012, ///< level n follows at kTraceLevels + n
        kFirstTraceMask = 20200
    };

    static KWT_Logger* GetInstance();
    /// Goes back to the log target that was active at the start, and closes the log file.
    static void DeleteInstance();

    /// Has no effect, like Debugging::LogTrace.
    static void LogTrace(const char* /*category*/, int /*level*/, const char* /*format*/, std::va_list) {}

    /// From 1, errors only, to 8.
    static int GetTraceLevel() { return m_n32TraceLevel; }

    /// Appends the menu to the bar.
    void InitMenuItems(wxMenuBar* menuBar);

private:
    KWT_Logger();
    ~KWT_Logger() override;

    void BindRange(int firstId, int count, void (KWT_Logger::*onCommand)(wxCommandEvent&),
                   void (KWT_Logger::*onUpdate)(wxUpdateUIEvent&));
    void AskForLogFile();

    void OnLogTarget(wxCommandEvent& event);
    void OnLogTargetUpdateUI(wxUpdateUIEvent& event);
    void OnFlush(wxCommandEvent& event);
    void OnVerbose(wxCommandEvent& event);
    void OnVerboseUpdateUI(wxUpdateUIEvent& event);
    void OnShowActiveMasks(wxCommandEvent& event);
    void OnTraceLevel(wxCommandEvent& event);
    void OnTraceLevelUpdateUI(wxUpdateUIEvent& event);
    void OnTraceMask(wxCommandEvent& event);
    void OnTraceMaskUpdateUI(wxUpdateUIEvent& event);
    void OnwxTraceMask(wxCommandEvent& event);
    void OnwxTraceMaskUpdateUI(wxUpdateUIEvent& event);

    static inline KWT_Logger* m_pInstance = nullptr;
    static inline int m_n32TraceLevel = 1;

    wxLog* const m_pLogGUI; ///< borrowed; may be null
    std::unique_ptr<wxFFile> m_pFile;
    std::unique_ptr<KWT_LogStderr> m_pLogStderr;
    int currentTarget_ = kLogToConsole;
};

} // namespace Zendrel::TessacqStudio::Debugging
