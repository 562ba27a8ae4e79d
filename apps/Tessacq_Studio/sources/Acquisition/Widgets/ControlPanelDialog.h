// The properties dialog: the pages of the active source's settings.
#pragma once

#include "Tools/ObserverDP.h"
#include "WidgetsBase/ControlPanelDialogBase.h"
#include "WidgetsBase/SingleDialog.h"

class wxListEvent;

namespace Zendrel::TessacqStudio::Acquisition {
class SourceManager;
struct SourceItemInfo;
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class LUTPanel;
class SHCPanel;
class SourceControlPanel;
class WBOPanel;

/// "Properties": the pages of one source (Source, and where the source has them Shading Correction,
/// White Balance and Lookup Table), one shown at a time. One instance for the program, pointed at the
/// active source by the documents. Its observers hear when the shown page changes and when it closes.
/// GUI thread only.
class ControlPanelDialog : public WidgetsBase::ControlPanelDialogBase,
                           public Tools::Broadcaster,
                           public WidgetsBase::SingleDialog<ControlPanelDialog> {
public:
    static constexpr char kClassName[] = "ControlPanelDialog";
    static constexpr wxWindowID kLUTPageId = 10000;
    static constexpr wxWindowID kWBOPageId = 10004;
    static constexpr wxWindowID kSHCPageId = 10010;

    /// Whether the white-balance page is the one on screen.
    static bool IsWhiteBalanceDisplayed();
    /// Empties the dialog, hides it and forgets it; it goes with its parent.
    static void CloseInstance();

    using ControlPanelDialogBase::Update;
    /// Shows the pages of `manager`, which must outlive its use here; null leaves the dialog empty.
    void Update(SourceManager* manager);
    /// No page, no entry, the bare title, and no source.
    void Reset();

    SourceManager* GetSourceManager() const { return sourceManager_; }
    /// Names the source in the title again, as after a change of its name.
    void ShowSourceName();
    wxListView* GetPageList() const { return categoryList_; }
    SourceControlPanel* GetSourcePage() const { return sourcePage_; }
    SHCPanel* GetShadingPage() const { return shadingPage_; }
    LUTPanel* GetLookupTablePage() const { return lookupTablePage_; }
    WBOPanel* GetWhiteBalancePage() const { return whiteBalancePage_; }

    void RemoveMainPanel() override;

protected:
    void HandleOnAllSettings(wxCommandEvent& event) override;
    void HandleOnHelp(wxCommandEvent& event) override;

private:
    friend class WidgetsBase::SingleDialog<ControlPanelDialog>;

    explicit ControlPanelDialog(wxWindow* parent);
    ~ControlPanelDialog() override;

    void UpdateAnalysisItems();
    /// Builds the page of the selected entry. A driver error is shown, and leaves no page.
    void CreateMainPanel();
    void BuildPage(const SourceItemInfo& item);
    void FitPage();
    const SourceItemInfo* SelectedItem() const;

    void OnItemSelected(wxListEvent& event);
    void OnUpdateButtons(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);

    SourceManager* sourceManager_ = nullptr;
    SourceControlPanel* sourcePage_ = nullptr;
    SHCPanel* shadingPage_ = nullptr;
    LUTPanel* lookupTablePage_ = nullptr;
    WBOPanel* whiteBalancePage_ = nullptr;
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
