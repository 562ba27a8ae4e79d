#include "Acquisition/Widgets/InputOuputControlDLG.h"

#include "Acquisition/SystemConfig.h"
#include "Acquisition/Widgets/InputOutputPanel.h"
#include "Acquisition/Widgets/TqIOInfo.h"
#include "Tools/Text.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

using WidgetsBase::kBorder;

const wxSize kDialogSize{400, 300};
const wxSize kPanelSize{100, 80};
constexpr int kBoardChoiceWidthPx = 220;
constexpr int kChoiceButtonRoomPx = 60;
constexpr int kCaptionPointSize = 12;
const wxColour kCaptionBackground{45, 100, 175};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(InputOuputControlDLG, wxDialog);

wxBEGIN_EVENT_TABLE(InputOuputControlDLG, wxDialog)
    EVT_COMBOBOX(InputOuputControlDLG::kBoardChoiceId, InputOuputControlDLG::OnBoardSelected)
    EVT_BUTTON(InputOuputControlDLG::kRefreshId, InputOuputControlDLG::OnRefresh)
    EVT_UPDATE_UI(InputOuputControlDLG::kRefreshId, InputOuputControlDLG::OnRefreshUI)
wxEND_EVENT_TABLE()

InputOuputControlDLG::InputOuputControlDLG(wxWindow* parent)
{
    Create(parent);
}

InputOuputControlDLG::~InputOuputControlDLG()
{
    WidgetsBase::MainTimer::GetInstance()->RemoveObserver(this);
    Reset();
}

bool InputOuputControlDLG::Create(wxWindow* parent)
{
    WidgetsBase::BlockEvents(*this);
    if (!wxDialog::Create(parent, kDialogId, _("Input / Output Control"), wxDefaultPosition, kDialogSize,
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER))
        return false;
    CreateControls();
    InitControls();
    WidgetsBase::FitAndCentre(*this);
    FitToScreen();
    Bind(wxEVT_SHOW, &InputOuputControlDLG::OnShow, this);
    WidgetsBase::MainTimer::GetInstance()->AddObserver(this, 1);
    return true;
}

void InputOuputControlDLG::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* boardRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(boardRow, 0, wxEXPAND | wxALL, kBorder);
    boardRow->Add(new wxStaticText(this, wxID_STATIC, _("Board :")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                  kBorder);
    boardChoice_ = new wxComboBox(this, kBoardChoiceId, {}, wxDefaultPosition,
                                  wxSize(kBoardChoiceWidthPx, -1), 0, nullptr, wxCB_READONLY);
    boardRow->Add(boardChoice_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    refreshButton_ = new wxButton(this, kRefreshId, _("Refresh"));
    boardRow->Add(refreshButton_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    automaticCheckBox_ = new wxCheckBox(this, kAutomaticId, _("Automatic"));
    automaticCheckBox_->SetValue(false);
    boardRow->Add(automaticCheckBox_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    noLinesNote_ = new wxStaticText(this, wxID_STATIC, _("This board has no I/O lines."));
    sizer->Add(noLinesNote_, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);

    const wxFont captionFont(wxFontInfo(kCaptionPointSize).Family(wxFONTFAMILY_SWISS).Bold());
    const auto addSide = [&](const wxString& caption, wxWindowID panelId, wxStaticText*& captionText,
                             const wxString& noLines, wxStaticText*& noLinesText, InputOutputPanel*& panel) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
        sizer->Add(group, 1, wxEXPAND | wxALL, kBorder);
        captionText = new wxStaticText(group->GetStaticBox(), wxID_STATIC, caption);
        captionText->SetFont(captionFont);
        captionText->SetBackgroundColour(kCaptionBackground);
        captionText->SetForegroundColour(*wxWHITE);
        group->Add(captionText, 0, wxEXPAND | wxALL, kBorder);
        noLinesText = new wxStaticText(group->GetStaticBox(), wxID_STATIC, noLines);
        group->Add(noLinesText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
        group->Show(noLinesText, false);
        panel = new InputOutputPanel(group->GetStaticBox(), panelId, wxDefaultPosition, kPanelSize,
                                     wxTAB_TRAVERSAL);
        group->Add(panel, 1, wxEXPAND | wxALL, kBorder);
    };
    addSide(_("Input"), kInputPanelId, inputCaption_, _("This board has no input lines."), noInputsNote_,
            inputPanel_);
    addSide(_("Output"), kOutputPanelId, outputCaption_, _("This board has no output lines."), noOutputsNote_,
            outputPanel_);
}

void InputOuputControlDLG::InitControls()
{
    inputInfo_.reset();
    outputInfo_.reset();
    const SystemConfig* config = SystemConfig::GetInstance();
    int widestPx = 0;
    for (const Tessacq_BoardConfig& board : config->boardConfigs_) {
        const wxString entry = Tools::ToWx(board.boardName_ + "  -  " + board.boardType_);
        boardChoice_->Append(entry);
        widestPx = std::max(widestPx, boardChoice_->GetTextExtent(entry).x);
    }
    // The width is a minimum: a long entry widens the choice, room for its button included.
    WidgetsBase::SetSizeAtLeast(*boardChoice_,
                                wxSize(std::max(kBoardChoiceWidthPx, widestPx + kChoiceButtonRoomPx), -1));
    if (!boardChoice_->IsListEmpty())
        boardChoice_->SetSelection(0);
    InitConnectorLists();
}

void InputOuputControlDLG::InitConnectorLists()
{
    Reset();
    const int selection = boardChoice_->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    inputInfo_ = std::make_unique<TqIOInfo>(selection, true);
    outputInfo_ = std::make_unique<TqIOInfo>(selection, false);
    inputPanel_->InitControls(inputInfo_.get(), this);
    outputPanel_->InitControls(outputInfo_.get(), this);
    ShowNoLinesNote();
    Layout();
}

void InputOuputControlDLG::ShowNoLinesNote()
{
    const bool selected = boardChoice_->GetSelection() != wxNOT_FOUND;
    const bool hasInputs = selected && !inputInfo_->GetConnectors().empty();
    const bool hasOutputs = selected && !outputInfo_->GetConnectors().empty();
    // A board without any line says so once; one with lines on one side says why the other is empty.
    GetSizer()->Show(noLinesNote_, selected && !hasInputs && !hasOutputs);
    noInputsNote_->GetContainingSizer()->Show(noInputsNote_, hasOutputs && !hasInputs);
    noOutputsNote_->GetContainingSizer()->Show(noOutputsNote_, hasInputs && !hasOutputs);
}

void InputOuputControlDLG::FitToScreen()
{
    const int display = wxDisplay::GetFromWindow(GetParent() ? GetParent() : this);
    const wxRect screen =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // The trees give up the height that the rest lacks, and scroll.
    const int roomPx = screen.height - (GetSize().y - GetClientSize().y);
    const int excessPx = GetSizer()->GetMinSize().y - roomPx;
    if (excessPx > 0) {
        const int eachPx = (excessPx + 1) / 2;
        inputPanel_->ShrinkTree(eachPx);
        outputPanel_->ShrinkTree(eachPx);
        GetSizer()->SetSizeHints(this);
    }
    const wxRect place = GetScreenRect();
    const int top = std::max(screen.y, std::min(place.y, screen.GetBottom() - place.height + 1));
    if (top != place.y)
        Move(place.x, top);
}

void InputOuputControlDLG::OnShow(wxShowEvent& event)
{
    event.Skip();
    // Shown, the dialog has the frame of the window manager and the sizes of its theme.
    if (event.IsShown())
        FitToScreen();
}

void InputOuputControlDLG::ShowBoardNames()
{
    InputOuputControlDLG* dialog = Existing();
    if (!dialog)
        return;
    const SystemConfig* config = SystemConfig::GetInstance();
    for (unsigned entry = 0; entry < dialog->boardChoice_->GetCount() && entry < config->boardConfigs_.size();
         ++entry) {
        const Tessacq_BoardConfig& board = config->boardConfigs_[entry];
        dialog->boardChoice_->SetString(entry, Tools::ToWx(board.boardName_ + "  -  " + board.boardType_));
    }
}

void InputOuputControlDLG::Reset()
{
    // The panels borrow the models: they let go of them first.
    if (inputPanel_)
        inputPanel_->ReleaseModel();
    if (outputPanel_)
        outputPanel_->ReleaseModel();
    inputInfo_.reset();
    outputInfo_.reset();
}

void InputOuputControlDLG::Update(Tools::Broadcaster* source)
{
    if (!IsShown())
        return;
    inputPanel_->Update(source);
    outputPanel_->Update(source);
}

void InputOuputControlDLG::OnTimer()
{
    if (automaticCheckBox_->IsChecked())
        Update(nullptr);
}

void InputOuputControlDLG::OnBoardSelected(wxCommandEvent&)
{
    InitConnectorLists();
}

void InputOuputControlDLG::OnRefresh(wxCommandEvent&)
{
    Update(nullptr);
}

void InputOuputControlDLG::OnRefreshUI(wxUpdateUIEvent& event)
{
    event.Enable(!automaticCheckBox_->IsChecked());
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
