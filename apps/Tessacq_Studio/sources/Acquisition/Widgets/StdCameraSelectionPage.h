#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/wizard.h>

class wxButton;
class wxComboBox;
class wxRadioButton;
class wxStaticBox;
class wxTextCtrl;

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class ChannelCreationWZ;

/// For standard video cameras: PAL, NTSC or another camera file, and the colour format of the images.
/// The choice of PAL or NTSC is remembered for the rest of the program's run.
class StdCameraSelectionPage : public wxWizardPageSimple, public WidgetsBase::WindowResources {
public:
    static constexpr wxWindowID kPalId = 10015;
    static constexpr wxWindowID kNtscId = 10016;
    static constexpr wxWindowID kOtherId = 10024;
    static constexpr wxWindowID kCamFileTextId = 10017;
    static constexpr wxWindowID kBrowseId = 10018;
    static constexpr wxWindowID kColorFormatId = 10019;

    StdCameraSelectionPage() = default;
    explicit StdCameraSelectionPage(ChannelCreationWZ* wizard);

    wxTextCtrl* GetCamFileText() const { return camFileText_; }
    wxComboBox* GetColorFormatCombo() const { return colorFormatCombo_; }

private:
    void CreateControls();
    void InitControls();
    void EnableCamFileControls(bool enable);

    void OnWzpHelp(wxWizardEvent& event);
    void OnBuBrowseCamFile(wxCommandEvent& event);
    void OnRbPal(wxCommandEvent& event);
    void OnRbNtsc(wxCommandEvent& event);
    void OnRbOther(wxCommandEvent& event);
    void OnWzpPageChanging(wxWizardEvent& event);
    void OnWzpPageChanged(wxWizardEvent& event);

    wxStaticBox* standardBox_ = nullptr;
    wxRadioButton* palButton_ = nullptr;
    wxRadioButton* ntscButton_ = nullptr;
    wxRadioButton* otherButton_ = nullptr;
    wxTextCtrl* camFileText_ = nullptr;
    wxButton* browseButton_ = nullptr;
    wxStaticBox* colorFormatBox_ = nullptr;
    wxComboBox* colorFormatCombo_ = nullptr;
    ChannelCreationWZ* m_wizard = nullptr;

    wxDECLARE_DYNAMIC_CLASS(StdCameraSelectionPage);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
