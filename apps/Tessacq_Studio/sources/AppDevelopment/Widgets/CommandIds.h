// The commands of the menus, the tool bar and the context menus, and the studio's own events.
#pragma once

#include <wx/event.h>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

constexpr int ID_Source_New = 6000;
constexpr int ID_Source_Recent = 6001;
constexpr int ID_Source_SetActive = 6002;
constexpr int ID_Source_SetIdle = 6003;
constexpr int ID_Source_Trigger = 6004;
constexpr int ID_Source_AllActive = 6005;
constexpr int ID_Source_AllIdle = 6006;
constexpr int ID_Source_SaveImage = 6007;
constexpr int ID_Source_SaveAllImages = 6008;
constexpr int ID_View_PropDialog = 6009;
constexpr int ID_View_PropSidebar = 6010;
constexpr int ID_View_DisplayType = 6011;
constexpr int ID_View_SplitVertical = 6012;
constexpr int ID_View_SplitHorizontal = 6013;
constexpr int ID_View_Zoom = 6014;
constexpr int ID_View_ActualSize = 6015;
constexpr int ID_View_ZoomText = 6016;
constexpr int ID_View_ZoomSpin = 6017;
constexpr int ID_Tools_BoardInfo = 6018;
constexpr int ID_Tools_IOControl = 6019;
constexpr int ID_Tools_UpdateCamFiles = 6020;
constexpr int ID_Window_Tile = 6021;
constexpr int ID_Help_Help = 6022;
constexpr int ID_Help_AutoNavigation = 6025;
constexpr int ID_Help_About = 6026;
constexpr int ID_Recent_Open = 6027;
constexpr int ID_Recent_Delete = 6028;
constexpr int ID_Recent_Rename = 6029;
constexpr int ID_BoardInfo_Context = 6030;
/// Plus a DisplayType.
constexpr int ID_View_DisplayTypeBase = 6031;
/// Plus a DrawType.
constexpr int ID_Source_SaveImageBase = 6051;

/// Queued by a document on its window when its source has news.
extern const wxEventType KWT_EVT_UPDATE;
/// Bound by the main frame; nothing sends it.
extern const wxEventType KWT_EVT_HELP_WINDOW_INITIALIZED;

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
