#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/wizard.h>

class wxRadioButton;

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class ChannelCreationWZ;

/// The first page of the source wizard: which kind of camera the source uses. The choice sets the
/// wizard's source type and so the road through the other pages.
class SourceTypePage : public wxWizardPage, public WidgetsBase::WindowResources {
public:
    static constexpr wxWindowID kAnalogId = 10007;
    static constexpr wxWindowID kCameraLinkId = 10008;
    static constexpr wxWindowID kStandardId = 10009;

    SourceTypePage() = default;
    explicit SourceTypePage(ChannelCreationWZ* wizard);

    wxWizardPage* GetPrev() const override { return nullptr; }
    wxWizardPage* GetNext() const override { return m_next; }

    /// The two pictures by name; null for any other name.
    static wxBitmap GetBitmapResource(const wxString& name);

    /// Set by the wizard.
    wxWizardPage* m_next = nullptr;

private:
    void CreateControls();
    void OnWzpHelp(wxWizardEvent& event);
    void OnWzpPageChanged(wxWizardEvent& event);
    void OnRbCameras(wxCommandEvent& event);

    wxRadioButton* analogButton_ = nullptr;
    wxRadioButton* cameraLinkButton_ = nullptr;
    wxRadioButton* standardButton_ = nullptr;
    ChannelCreationWZ* m_wizard = nullptr;

    wxDECLARE_DYNAMIC_CLASS(SourceTypePage);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
