#include "WidgetsBase/WindowHelpers.h"

#include "Resources/IconCollection.h"
#include "Tools/Text.h"

#include <wx/sizer.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Zendrel::TessacqStudio::WidgetsBase {

wxBitmap IconResources::GetBitmapResource(const wxString& name)
{
    return Resources::IconCollection::RetrieveIcon(Tools::FromWx(name), Resources::IconState::Normal);
}

void BlockEvents(wxWindow& window)
{
    window.SetExtraStyle(window.GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
}

void FitAndCentre(wxWindow& window)
{
    if (wxSizer* sizer = window.GetSizer())
        sizer->SetSizeHints(&window);
    window.Centre(wxBOTH);
}

void SetSizeAtLeast(wxWindow& control, const wxSize& size)
{
    wxSize needed = control.GetBestSize();
    needed.IncTo(size);
    control.SetInitialSize(needed);
}

int TruncateToInt(double value)
{
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX));
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
