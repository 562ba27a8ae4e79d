// The dialog of the I/O lines of the installed boards.
#pragma once

#include "Tools/ObserverDP.h"
#include "WidgetsBase/MainTimer.h"
#include "WidgetsBase/SingleDialog.h"
#include "WidgetsBase/WindowHelpers.h"

#include <wx/dialog.h>

#include <memory>

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxStaticText;

namespace Zendrel::TessacqStudio::Acquisition {
class TqIOInfo;
}

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class InputOutputPanel;

/// "Input / Output Control": the input and the output lines of the board chosen at the top. The
/// states are read again on "Refresh", at each tick while "Automatic" is ticked, and after each change.
/// One instance, modeless; closing it only hides it. GUI thread only.
class InputOuputControlDLG : public wxDialog,
                             public Tools::Observer,
                             public WidgetsBase::TimerObserver,
                             public WidgetsBase::WindowResources,
                             public WidgetsBase::SingleDialog<InputOuputControlDLG> {
public:
    static constexpr char kClassName[] = "InputOuputControlDLG";
    static constexpr wxWindowID kDialogId = 10000;
    static constexpr wxWindowID kInputPanelId = 10001;
    static constexpr wxWindowID kOutputPanelId = 10002;
    static constexpr wxWindowID kAutomaticId = 10003;
    static constexpr wxWindowID kRefreshId = 10004;
    static constexpr wxWindowID kBoardChoiceId = 10005;

    InputOuputControlDLG() = default;
    ~InputOuputControlDLG() override;

    using Tools::Observer::Update;
    using wxDialog::Update;
    /// Refreshes both panels while the dialog is shown. `source` is the control that made a change.
    void Update(Tools::Broadcaster* source) override;
    void OnTimer() override;

    /// Shows the boards under the names that the system configuration has now, as after a rename.
    /// Does nothing before the dialog is made.
    static void ShowBoardNames();

    InputOutputPanel* GetInputPanel() const { return inputPanel_; }
    InputOutputPanel* GetOutputPanel() const { return outputPanel_; }

private:
    friend class WidgetsBase::SingleDialog<InputOuputControlDLG>;

    explicit InputOuputControlDLG(wxWindow* parent);
    bool Create(wxWindow* parent);
    void CreateControls();
    void InitControls();
    void InitConnectorLists();
    void Reset();
    /// Said when the chosen board has no I/O line on either side.
    void ShowNoLinesNote();
    /// Keeps the dialog within the work area of its screen; the trees scroll for what no longer fits.
    void FitToScreen();

    void OnBoardSelected(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnRefreshUI(wxUpdateUIEvent& event);
    void OnShow(wxShowEvent& event);

    wxComboBox* boardChoice_ = nullptr;
    wxButton* refreshButton_ = nullptr;
    wxCheckBox* automaticCheckBox_ = nullptr;
    wxStaticText* noLinesNote_ = nullptr;
    wxStaticText* noInputsNote_ = nullptr;
    wxStaticText* noOutputsNote_ = nullptr;
    wxStaticText* inputCaption_ = nullptr;
    InputOutputPanel* inputPanel_ = nullptr;
    wxStaticText* outputCaption_ = nullptr;
    InputOutputPanel* outputPanel_ = nullptr;
    std::unique_ptr<TqIOInfo> inputInfo_;
    std::unique_ptr<TqIOInfo> outputInfo_;

    wxDECLARE_DYNAMIC_CLASS(InputOuputControlDLG);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
