#include "AppDevelopment/Widgets/MenuBarFactory.h"

#include "AppDevelopment/Widgets/CommandIds.h"
#include "Tools/Text.h"

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

using Acquisition::DisplayType;
using Acquisition::DrawType;

const wxEventType KWT_EVT_UPDATE = wxNewEventType();
const wxEventType KWT_EVT_HELP_WINDOW_INITIALIZED = wxNewEventType();

wxIMPLEMENT_DYNAMIC_CLASS(MenuBar, wxMenuBar);

namespace {

wxMenu* CreateSourceMenu(bool mainFrameOnly)
{
    auto* menu = new wxMenu;
    menu->Append(ID_Source_New, "&New...\tCtrl+N", "Create a new source");
    menu->Append(ID_Source_Recent, "&Recent...", "Recent sources");
    menu->AppendSeparator();
    if (!mainFrameOnly) {
        menu->Append(ID_Source_SetActive, "Set Active", "Set source active");
        menu->Append(ID_Source_SetIdle, "Set Idle", "Set source idle");
        menu->Append(ID_Source_Trigger, "Generate Trigger", "Generate a software trigger");
        menu->AppendSeparator();
        menu->Append(ID_Source_AllActive, "All Active", "Set all sources active");
        menu->Append(ID_Source_AllIdle, "All Idle", "Set all sources idle");
        menu->AppendSeparator();
        menu->Append(ID_Source_SaveImage, "Save Image As",
                     MenuBarFactory::CreateSaveImageMenu(DrawType::GetValues()),
                     "Save current image to file");
        menu->AppendSeparator();
    }
    menu->Append(wxID_EXIT, "E&xit", "Quit Tessacq Studio");
    return menu;
}

wxMenu* CreateViewMenu()
{
    auto* menu = new wxMenu;
    menu->AppendCheckItem(ID_View_PropDialog, "Properties Dialog", "Show properties dialog");
    menu->AppendCheckItem(ID_View_PropSidebar, "Properties Sidebar", "Show properties sidebar");
    menu->AppendSeparator();
    menu->Append(ID_View_DisplayType, "Display Type",
                 MenuBarFactory::CreateDisplayTypeMenu(DisplayType::GetValues()), "Choose display type");
    menu->AppendSeparator();
    menu->AppendCheckItem(ID_View_Zoom, "Enable zoom", "Enable zoom tool");
    menu->Append(ID_View_ActualSize, "Actual Size", "Restore to actual size");
    return menu;
}

wxMenu* CreateToolsMenu()
{
    auto* menu = new wxMenu;
    menu->AppendCheckItem(ID_Tools_BoardInfo, "Board Information", "Show the board information dialog");
    menu->AppendCheckItem(ID_Tools_IOControl, "Input/Output Control",
                          "Show the Input/Output control dialog ");
    menu->AppendSeparator();
    menu->Append(ID_Tools_UpdateCamFiles, "Update CamFiles...", "Show the CamFiles Update dialog ");
    return menu;
}

} // namespace

MenuBar* MenuBarFactory::CreateMenuBar(bool mainFrameOnly)
{
    auto* bar = new MenuBar;
    bar->Append(CreateSourceMenu(mainFrameOnly), "&Source");
    if (!mainFrameOnly)
        bar->Append(CreateViewMenu(), "&View");
    bar->Append(CreateToolsMenu(), "&Tools");
    auto* window = new wxMenu;
    window->Append(ID_Window_Tile, "Tile", "Tile windows");
    bar->Append(window, "&Window");
    auto* help = new wxMenu;
    help->Append(ID_Help_About, "&About Tessacq Studio", "Display the Tessacq Studio about box");
    bar->Append(help, "&Help");
    return bar;
}

wxMenu* MenuBarFactory::CreateDisplayTypeMenu(const std::vector<DisplayType::Type>& types)
{
    auto* menu = new wxMenu;
    for (const DisplayType::Type type : types)
        menu->AppendCheckItem(ID_View_DisplayTypeBase + type, Tools::ToWx(DisplayType::GetText(type)), "");
    menu->AppendSeparator();
    menu->AppendCheckItem(ID_View_SplitVertical, "Split Vertically", "Split display area vertically");
    menu->AppendCheckItem(ID_View_SplitHorizontal, "Split Horizontally", "Split display area horizontally");
    return menu;
}

wxMenu* MenuBarFactory::CreateSaveImageMenu(const std::vector<DrawType::Type>& types)
{
    auto* menu = new wxMenu;
    for (const DrawType::Type type : types) {
        if (type == DrawType::RedPlane)
            menu->AppendSeparator();
        menu->Append(ID_Source_SaveImageBase + type, Tools::ToWx(DrawType::GetText(type)) + "...", "");
    }
    menu->AppendSeparator();
    menu->Append(ID_Source_SaveAllImages, "All...", "");
    return menu;
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
