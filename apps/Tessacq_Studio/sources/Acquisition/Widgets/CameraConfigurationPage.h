#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/wizard.h>

class wxListBox;
class wxStaticBox;
class wxStaticText;

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class ChannelCreationWZ;

/// The configurations of the chosen camera model, one camera file each.
class CameraConfigurationPage : public wxWizardPageSimple, public WidgetsBase::WindowResources {
public:
    static constexpr wxWindowID kListId = 10013;
    static constexpr wxWindowID kCamFileTextId = 10014;

    CameraConfigurationPage() = default;
    explicit CameraConfigurationPage(ChannelCreationWZ* wizard);

    /// Lists the configurations of the selected camera, and selects the first.
    void UpdateControls();
    /// Takes the selected configuration's camera file.
    void UpdateCamFileText();

    wxListBox* GetList() const { return list_; }
    wxStaticText* GetCamFileText() const { return camFileText_; }

private:
    void CreateControls();
    void OnWzpHelp(wxWizardEvent& event);
    void OnLbCameraMode(wxCommandEvent& event);
    void OnWzpPageChanging(wxWizardEvent& event);
    void OnWzpPageChanged(wxWizardEvent& event);

    wxStaticBox* box_ = nullptr;
    wxListBox* list_ = nullptr;
    wxStaticText* camFileText_ = nullptr;
    ChannelCreationWZ* m_wizard = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CameraConfigurationPage);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
