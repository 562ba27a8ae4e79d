#include "Acquisition/Widgets/SourceTypePage.h"

#include "Acquisition/SystemConfig.h"
#include "Acquisition/Widgets/ChannelCreationWZ.h"
#include "Acquisition/Widgets/SourceWizardPictures.h"

#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

wxIMPLEMENT_DYNAMIC_CLASS(SourceTypePage, wxWizardPage);

wxBEGIN_EVENT_TABLE(SourceTypePage, wxWizardPage)
    EVT_WIZARD_HELP(wxID_ANY, SourceTypePage::OnWzpHelp)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, SourceTypePage::OnWzpPageChanged)
    EVT_RADIOBUTTON(SourceTypePage::kAnalogId, SourceTypePage::OnRbCameras)
    EVT_RADIOBUTTON(SourceTypePage::kCameraLinkId, SourceTypePage::OnRbCameras)
    EVT_RADIOBUTTON(SourceTypePage::kStandardId, SourceTypePage::OnRbCameras)
wxEND_EVENT_TABLE()

SourceTypePage::SourceTypePage(ChannelCreationWZ* wizard) : wxWizardPage(wizard), m_wizard(wizard)
{
    CreateControls();
}

void SourceTypePage::CreateControls()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(row);
    row->Add(new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource("SourceWizardLeft")), 0,
             wxLEFT | wxTOP | wxBOTTOM, 5);

    auto* column = new wxBoxSizer(wxVERTICAL);
    row->Add(column, 1, wxEXPAND | wxBOTTOM | wxRIGHT, 5);
    column->Add(new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource("SourceWizardTop")), 0,
                wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 5);

    auto* box = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, wxEmptyString), wxVERTICAL);
    column->Add(box, 1, wxEXPAND | wxALL, 8);
    wxWindow* area = box->GetStaticBox();
    box->Add(new wxStaticText(area, wxID_STATIC, _("A source provides images coming from a camera")), 0,
             wxALL, 5);
    box->Add(new wxStaticText(area, wxID_STATIC, _("connected to a frame-grabber.")), 0, wxLEFT | wxRIGHT, 5);
    box->Add(5, 2, 0, wxALL, 5);
    box->Add(new wxStaticLine(area, wxID_STATIC), 0, wxEXPAND | wxALL, 5);
    box->Add(new wxStaticText(area, wxID_STATIC, _("Select the source type :")), 0, wxALL, 5);
    box->Add(350, 5, 0, wxALL, 5);
    analogButton_ =
        new wxRadioButton(area, kAnalogId, _("Analog industrial camera operated with Vantor series"),
                          wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    analogButton_->SetValue(true);
    cameraLinkButton_ = new wxRadioButton(area, kCameraLinkId,
                                          _("Camera Link industrial camera operated with Corvex series"));
    standardButton_ = new wxRadioButton(area, kStandardId, _("Standard camera operated with Pellian series"));
    for (wxRadioButton* button : {analogButton_, cameraLinkButton_, standardButton_})
        box->Add(button, 0, wxALL, 5);
    box->Add(5, 5, 0, wxALL, 5);
    row->Fit(this);
}

wxBitmap SourceTypePage::GetBitmapResource(const wxString& name)
{
    if (name == "SourceWizardLeft")
        return DrawSourceWizardLeft();
    if (name == "SourceWizardTop")
        return DrawSourceWizardTop();
    return wxNullBitmap;
}

void SourceTypePage::OnWzpHelp(wxWizardEvent& event)
{
    event.Skip();
}

void SourceTypePage::OnWzpPageChanged(wxWizardEvent& event)
{
    event.Skip();
}

void SourceTypePage::OnRbCameras(wxCommandEvent& /*event*/)
{
    int sourceType = BoardFamily::Pellian;
    if (analogButton_->GetValue())
        sourceType = BoardFamily::Vantor;
    else if (cameraLinkButton_->GetValue())
        sourceType = BoardFamily::Corvex;
    m_wizard->SetCompositePages(sourceType);
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
