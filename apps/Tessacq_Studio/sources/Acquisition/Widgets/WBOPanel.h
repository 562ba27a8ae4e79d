// The "White Balance" page of the properties of a camera source.
#pragma once

#include "Acquisition/Widgets/ParamPanelBase.h"
#include "Acquisition/Widgets/TqControlInterface.h"
#include "WidgetsBase/WindowHelpers.h"

#include <wx/panel.h>

#include <array>

class wxButton;
class wxRadioButton;
class wxStaticText;

namespace Zendrel::TessacqStudio::Acquisition {
class CameraSource;
class SourceNode;
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class TqSpinCtrl;

/// The white-balance mode, the search area and the three gains. Every change is recorded in the
/// source's settings; while the mode measures the gains, they are read again once a second.
/// GUI thread only.
class WBOPanel : public wxPanel, public ParamPanelBase, public WidgetsBase::WindowResources {
public:
    static constexpr wxWindowID kOnceId = 10005;
    static constexpr wxWindowID kContinuousId = 10006;
    static constexpr wxWindowID kManualId = 10007;
    static constexpr wxWindowID kNoneId = 10014;
    static constexpr wxWindowID kDefaultId = 10032;

    WBOPanel();
    WBOPanel(wxWindow* parent, wxWindowID id, const wxString& caption = "WhiteBalance",
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption = "WhiteBalance",
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxTAB_TRAVERSAL);

    /// Binds the page. Both must outlive it; without a node nothing is recorded. A driver error passes
    /// to the caller.
    void Initialize(CameraSource* source, SourceNode* node);
    /// Stops following the node; call it before the page goes.
    void CleanBroadcaster();

    using ParamPanelBase::Update;
    using wxPanel::Update;
    void Update(Tools::Broadcaster* origin) override;
    void OnTimer() override;
    void InitControls() override {}

    /// The search area (X, Y, width, height), then the gains (red, green, blue).
    std::array<TqSpinCtrl*, 7> GetSpinControls() const;
    /// Once, Continuous, Manual, None.
    std::array<wxRadioButton*, 4> GetModeButtons() const;

private:
    void Init();
    void CreateControls();
    void UpdateWBOModeControl();

    void OnMethod(wxCommandEvent& event);
    void OnModeUI(wxUpdateUIEvent& event);
    void OnDefault(wxCommandEvent& event);
    void OnDefaultUI(wxUpdateUIEvent& event);

    wxRadioButton* onceButton_ = nullptr;
    wxRadioButton* continuousButton_ = nullptr;
    wxRadioButton* manualButton_ = nullptr;
    wxRadioButton* noneButton_ = nullptr;
    TqSpinCtrl* orgXCtrl_ = nullptr;
    TqSpinCtrl* orgYCtrl_ = nullptr;
    TqSpinCtrl* widthCtrl_ = nullptr;
    TqSpinCtrl* heightCtrl_ = nullptr;
    wxButton* defaultButton_ = nullptr;
    wxStaticText* redLabel_ = nullptr;
    TqSpinCtrl* gainRCtrl_ = nullptr;
    wxStaticText* greenLabel_ = nullptr;
    TqSpinCtrl* gainGCtrl_ = nullptr;
    wxStaticText* blueLabel_ = nullptr;
    TqSpinCtrl* gainBCtrl_ = nullptr;
    CameraSource* source_ = nullptr;
    SourceNode* sourceNode_ = nullptr;
    /// Binds WBO_Mode without a window, to record the mode.
    TqControlInterface methodControl_;

    wxDECLARE_DYNAMIC_CLASS(WBOPanel);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
