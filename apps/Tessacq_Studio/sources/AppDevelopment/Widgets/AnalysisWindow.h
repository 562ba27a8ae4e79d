#pragma once

#include "Acquisition/DisplayTypes.h"
#include "Acquisition/Tessacq_Parameter.h"
#include "AppDevelopment/Widgets/wcuDocChildFrame.h"

#include <wx/laywin.h>

#include <map>
#include <memory>
#include <vector>

namespace Zendrel::TessacqStudio::Tools {
class Broadcaster;
}
namespace Zendrel::TessacqStudio::Acquisition {
class SourceManager;
}
namespace Zendrel::TessacqStudio::WidgetsBase {
class FixedSplitterWindow;
}

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

class AnalysisCanvas;
class AnalysisDoc;
class AnalysisView;
class SidebarPanel;

/// The frame of one source: one, two or four image zones, a properties sidebar on the right, a status
/// bar of five fields and a context menu. GUI thread only.
class AnalysisWindow : public wcuDocChildFrame {
public:
    static constexpr int kSidebarWidth = 140;

    AnalysisWindow(AnalysisDoc* document, AnalysisView* view, wxFrame* parent, wxWindowID id,
                   const wxString& title, const wxPoint& pos, const wxSize& size, long style);
    ~AnalysisWindow() override;

    /// 0 takes the source's default.
    void UpdateDisplayArea(Acquisition::DisplayType::Type type);
    const Acquisition::DisplayType::Type& GetDisplayType() const { return displayType_; }
    void SetSplitterOrientation(bool vertical);
    bool IsSplitVertically() const { return splitVertically_; }
    /// `whiteBalance` may be null.
    void InitializeSidebar(Acquisition::SourceManager* manager,
                           std::vector<Acquisition::Tessacq_Parameter>* primary,
                           std::vector<Acquisition::Tessacq_Parameter>* whiteBalance);
    void ShowSidebar(bool show);
    bool IsSidebarDisplayed() const { return RetrieveSidebarWidth() != 0; }
    int RetrieveSidebarWidth() const;
    bool IsWhiteBalanceDisplayed() const;
    void SetScrollbars(int width, int height);
    /// Fits the frame around an image of this zoomed size, within the main frame.
    void ResizeWindow(int width, int height);
    void AdjustScrollbars(const wxPoint& point, const wxSize& size);
    wxPoint RetrieveMiddle() const;
    /// Every zone but `origin` scrolls to (x, y).
    void ScrollZones(int x, int y, AnalysisCanvas* origin);
    /// Repaints every image zone. It hides the toolkit's Refresh on purpose: for this frame a repaint
    /// always means its zones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    void Refresh(bool erase);
#pragma GCC diagnostic pop
    void ResetBackgroundFlag();
    void ResetDocView();
    void CleanImageZones();
    bool HasZone(const AnalysisCanvas* zone) const;
    const std::map<Acquisition::DrawType::Type, AnalysisCanvas*>& GetZones() const
    {
        return zones_;
    }
    SidebarPanel* GetSidebar() const
    {
        return sidebar_;
    }

    bool Destroy() override;
    void DestroyWindow(Tools::Broadcaster* broadcaster);

private:
    void CreateSidebarWindow();
    void ReCreateImageZones();
    void LayoutWindows();
    AnalysisCanvas* AddZone(wxWindow* parent, Acquisition::DrawType::Type type, bool primary);
    std::vector<Acquisition::DrawType::Type> CurrentDrawTypes() const;

    void OnSize(wxSizeEvent& event);
    /// Gives each field of the status bar its room in the bar's present width.
    void FitStatusFields();
    void OnContextMenu(wxContextMenuEvent& event);
    void OnUpdate(wxCommandEvent& event);

    AnalysisDoc* document_;
    AnalysisView* view_;
    wxSashLayoutWindow* sidebarHolder_ = nullptr;
    SidebarPanel* sidebar_ = nullptr;
    int sidebarWidth_ = kSidebarWidth;
    int shownSidebarWidth_ = kSidebarWidth;
    wxLayoutAlgorithm layout_;
    std::unique_ptr<wxMenu> popupMenu_;
    WidgetsBase::FixedSplitterWindow* mainSplitter_ = nullptr;
    WidgetsBase::FixedSplitterWindow* leftSplitter_ = nullptr;
    WidgetsBase::FixedSplitterWindow* rightSplitter_ = nullptr;
    std::map<Acquisition::DrawType::Type, AnalysisCanvas*> zones_;
    bool splitVertically_ = true;
    Acquisition::DisplayType::Type displayType_ = static_cast<Acquisition::DisplayType::Type>(0);

    wxDECLARE_CLASS(AnalysisWindow);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
