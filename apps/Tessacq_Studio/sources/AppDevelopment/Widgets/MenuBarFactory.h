#pragma once

#include "Acquisition/DisplayTypes.h"

#include <wx/menu.h>

#include <vector>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

class MenuBar : public wxMenuBar {
public:
    MenuBar() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(MenuBar);
};

/// Builds the menus. Each function hands its result to the caller.
class MenuBarFactory {
public:
    MenuBarFactory() = delete;

    /// `mainFrameOnly` leaves out the commands that act on a source.
    static MenuBar* CreateMenuBar(bool mainFrameOnly);
    static MenuBar* CreateFullMenuBar() { return CreateMenuBar(false); }
    static MenuBar* CreateMainFrameMenuBar() { return CreateMenuBar(true); }

    static wxMenu* CreateDisplayTypeMenu(const std::vector<Acquisition::DisplayType::Type>& types);
    static wxMenu* CreateSaveImageMenu(const std::vector<Acquisition::DrawType::Type>& types);
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
