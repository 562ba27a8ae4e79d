#include "Acquisition/Widgets/RGBYPanel.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Tools/Text.h"
#include "WidgetsBase/WindowHelpers.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

namespace {

struct Column {
    const char* caption;
    const char* letter;
    wxColour colour;
};

const Column kColumns[] = {
    {"Red", "R", *wxRED},
    {"Green", "G", wxColour(0, 200, 0)},
    {"Blue", "B", *wxBLUE},
    {"Luminance", "Y", wxNullColour},
};

constexpr int kColumnWidth = 55;

} // namespace

RGBYPanel::RGBYPanel(wxWindow* parent, wxWindowID id, bool luminance)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      mainSizer_(new wxBoxSizer(wxVERTICAL)),
      headerSizer_(new wxBoxSizer(wxHORIZONTAL)),
      luminance_(luminance)
{
    CreateHeader();
    SetSizer(mainSizer_);
}

void RGBYPanel::CreateHeader()
{
    const int count = luminance_ ? 4 : 3;
    for (int k = 0; k < count; ++k) {
        auto* caption = new wxStaticText(this, wxID_ANY, kColumns[k].caption, wxDefaultPosition,
                                         wxDefaultSize, wxALIGN_CENTRE);
        WidgetsBase::SetSizeAtLeast(*caption, {kColumnWidth, -1});
        if (kColumns[k].colour.IsOk())
            caption->SetForegroundColour(kColumns[k].colour);
        headerSizer_->Add(caption, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    }
    mainSizer_->Add(headerSizer_, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void RGBYPanel::InitControls()
{
    const int count = luminance_ ? 4 : 3;
    for (Tessacq_Parameter& parameter : *m_params) {
        auto* row = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, Tools::ToWx(parameter.GetName())),
                                         wxHORIZONTAL);
        for (int k = 0; k < count; ++k) {
            Tessacq_Parameter element(parameter);
            element.paramId_ = parameter.paramId_ + k;
            ControlCreationInfo info;
            info.parent = row->GetStaticBox();
            info.parameter = &element;
            info.width = kColumnWidth;
            info.horizontal = true;
            info.border = 2;
            info.sizerFlags = wxLEFT | wxRIGHT;
            info.label = kColumns[k].letter;
            CreateControlInSizer(info, row);
        }
        mainSizer_->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    }
    mainSizer_->Fit(this);
    mainSizer_->SetSizeHints(this);
    Centre(wxBOTH);
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
