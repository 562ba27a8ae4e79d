#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// Compares two values of one quantity: as a text, and as the first one's share of their sum.
class ComparisonPanel : public wxPanel, public WindowResources {
public:
    static constexpr wxWindowID kRatioId = 10001;
    static constexpr wxWindowID kFirstSwatchId = 10002;
    static constexpr wxWindowID kSecondSwatchId = 10003;

    ComparisonPanel() = default;
    ComparisonPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    /// `format` is a printf format for the two values, of the type that UpdateValues will be given.
    void SetLabels(const wxString& title, const wxString& format, const wxString& firstLegend,
                   const wxString& secondLegend);

    /// Values without a share, because one is negative or both are 0, show as "Not available".
    void UpdateValues(double first, double second);
    void UpdateValues(int first, int second);
    /// Shows "Not available".
    void UpdateValues();

private:
    void CreateControls();
    wxSizer* CreateHeading();
    wxSizer* CreateLegend();
    void ShowShare(const wxString& text, double first, double second);

    wxStaticText* title_ = nullptr;
    wxStaticText* values_ = nullptr;
    wxGauge* ratio_ = nullptr;
    wxStaticText* firstLegend_ = nullptr;
    wxStaticText* secondLegend_ = nullptr;
    wxString format_;

    wxDECLARE_DYNAMIC_CLASS(ComparisonPanel);
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
