#include "Acquisition/Widgets/CamFilesUpdateDialog.h"

#include "Acquisition/DownloadAndInstallCamFilesThread.h"
#include "Acquisition/DownloadFolder.h"
#include "Acquisition/DownloadStatus.h"
#include "Tools/DownloadEvent.h"
#include "Tools/FileDownloadThread.h"
#include "Tools/GlobalOptions.h"
#include "Tools/Text.h"
#include "WidgetsBase/EraseDialog.h"
#include "WidgetsBase/MessageDialog.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

namespace {

using Tools::DownloadProgressInfo;
using Tools::ToWx;
using WidgetsBase::ShowMessage;

constexpr wxWindowID kDialogId = 10000;
constexpr wxWindowID kGaugeId = 10001;
constexpr int kBorderPx = 5;
constexpr int kGaugeWidthPx = 450;
constexpr int kGaugeRange = 100;
/// The transfer reports far more often than the eye can follow.
constexpr int kReportsPerRefresh = 50;

constexpr char kCheckFailed[] = "Error while checking for updates...";

std::string OneDecimal(double number)
{
    return (std::ostringstream() << std::fixed << std::setprecision(1) << number).str();
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CamFilesUpdateDialog, wxDialog);

void CamFilesUpdateDialog::CheckForUpdatesAndDownload(wxWindow* parent)
{
    Run(parent, false);
}

void CamFilesUpdateDialog::StartAutoDownload(wxWindow* parent)
{
    Run(parent, true);
}

void CamFilesUpdateDialog::Run(wxWindow* parent, bool autoDownload)
{
    CamFilesUpdateDialog dialog(parent, kDialogId, _("CamFiles Update"), wxDefaultPosition, wxSize(400, 300),
                                wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    dialog.autoDownload_ = autoDownload;
    dialog.ShowModal();
}

std::string CamFilesUpdateDialog::GetArchiveInfoURL()
{
    return Tools::GlobalOptions::GetWebsiteServer() + "CamFiles/CamFileArchive/v1/ArchiveInfo.asp";
}

std::string CamFilesUpdateDialog::GetArchiveInfoFilename()
{
    return GetDownloadPath("ArchiveInfo.xml");
}

std::string CamFilesUpdateDialog::GetArchiveFilename()
{
    return GetDownloadPath("CamFileArchive.zip");
}

// ---- The window ----

CamFilesUpdateDialog::CamFilesUpdateDialog(wxWindow* parent, wxWindowID id, const wxString& caption,
                                           const wxPoint& position, const wxSize& size, long style)
{
    Create(parent, id, caption, position, size, style);
}

CamFilesUpdateDialog::~CamFilesUpdateDialog()
{
    ClearThreads();
}

bool CamFilesUpdateDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                  const wxPoint& position, const wxSize& size, long style)
{
    WidgetsBase::BlockEvents(*this);
    wxDialog::Create(parent, id, caption, position, size, style);
    CreateControls();
    WidgetsBase::FitAndCentre(*this);

    Bind(wxEVT_INIT_DIALOG, &CamFilesUpdateDialog::OnInitDialog, this);
    Bind(wxEVT_CLOSE_WINDOW, &CamFilesUpdateDialog::OnCloseWindow, this);
    Bind(wxEVT_BUTTON, &CamFilesUpdateDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_UPDATE_UI, &CamFilesUpdateDialog::OnCancelUI, this, wxID_CANCEL);
    Bind(Tools::DOWNLOAD_STATUS_EVENT, &CamFilesUpdateDialog::OnDownloadStatus, this);
    return true;
}

void CamFilesUpdateDialog::CreateControls()
{
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, _("Update"));
    wxWindow* box = frame->GetStaticBox();

    // The two labels only give the lines their size.
    descText_ = new wxStaticText(box, wxID_STATIC, _("Available update: 2010/10/15"));
    statusText_ = new wxStaticText(box, wxID_STATIC, _("Size: 38.3 MBytes"));
    gauge_ =
        new wxGauge(box, kGaugeId, kGaugeRange, wxDefaultPosition, wxSize(kGaugeWidthPx, wxDefaultCoord));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(descText_, 0, wxRIGHT | wxBOTTOM, kBorderPx);
    column->Add(statusText_, 0, wxRIGHT | wxTOP | wxBOTTOM, kBorderPx);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(column, 0, wxEXPAND | wxTOP | wxRIGHT, kBorderPx);
    row->Add(kBorderPx, kBorderPx, 1, wxALIGN_BOTTOM | wxALL, kBorderPx);

    frame->Add(row, 0, wxEXPAND | wxALL, kBorderPx);
    frame->Add(gauge_, 0, wxEXPAND | wxALL, kBorderPx);
    frame->Add(new wxButton(box, wxID_CANCEL, _("Cancel")), 0, wxALIGN_RIGHT | wxALL, kBorderPx);
    SetSizer(new wxBoxSizer(wxVERTICAL));
    GetSizer()->Add(frame, 0, wxEXPAND | wxALL, kBorderPx);
}

void CamFilesUpdateDialog::ShowLines(const std::string& description, const std::string& status)
{
    descText_->SetLabelText(ToWx(description));
    ShowStatus(status);
}

void CamFilesUpdateDialog::ShowStatus(const std::string& status)
{
    statusText_->SetLabelText(ToWx(status));
    Layout();
}

// ---- The check for an update ----

void CamFilesUpdateDialog::OnInitDialog(wxInitDialogEvent&)
{
    if (archiveInfoThread_)
        return;
    ShowLines("Checking for updates...", "");
    archiveInfoThread_ =
        Tools::FileDownloadThread::StartDownload(GetArchiveInfoURL(), GetArchiveInfoFilename(), this);
    if (!archiveInfoThread_)
        ShowLines(kCheckFailed, "Unable to start thread");
}

void CamFilesUpdateDialog::Update(const DownloadProgressInfo& info)
{
    wxQueueEvent(this, new Tools::DownloadEvent(info));
}

void CamFilesUpdateDialog::OnDownloadStatus(Tools::DownloadEvent& event)
{
    // Not by URL: the server could give the description's own as the archive's.
    if (installThread_)
        HandleDownloadAndInstallUpdate(event.GetProgressInfo());
    else if (archiveInfoThread_)
        HandleArchiveInfoUpdate(event.GetProgressInfo());
}

void CamFilesUpdateDialog::HandleArchiveInfoUpdate(const DownloadProgressInfo& info)
{
    if (info.status == DownloadStatus::Downloaded)
        updateInfo_.UpdateData(GetArchiveInfoFilename());
    else if (info.status == DownloadStatus::DownloadError)
        updateInfo_.ResetData();
    else
        return;

    UpdateDescControls();
    if (updateInfo_.GetUpdateDesc().location.empty())
        FinishWithFailure({.status = DownloadStatus::DownloadError, .message = info.message});
    else
        StartDownload();
}

void CamFilesUpdateDialog::UpdateDescControls()
{
    const UpdateDesc& update = updateInfo_.GetUpdateDesc();
    if (update.location.empty())
        ShowLines(kCheckFailed, "Check internet connection");
    else
        ShowLines(updateInfo_.GetAvailableUpdateInfo(), "Size: " + update.size + " MB");
}

bool CamFilesUpdateDialog::OfferUpdate()
{
    if (updateInfo_.IsLastUpdateInstalled()) {
        return ShowMessage(
                   this, "The current CamFiles update is already installed.\n\nDo you want to reinstall it?",
                   wxYES_NO | wxICON_WARNING) == wxID_YES;
    }
    return ShowMessage(this, "A new CamFiles update is available.\n\nDo you want to install it?",
                       wxYES_NO | wxICON_INFORMATION) == wxID_YES;
}

// ---- Download and installation ----

void CamFilesUpdateDialog::StartDownload()
{
    if (!autoDownload_ && !OfferUpdate()) {
        Close(false);
        return;
    }
    progressEventCount_ = 0;
    installThread_ = DownloadAndInstallCamFilesThread::StartDownload(updateInfo_.GetUpdateDesc().location,
                                                                     GetArchiveFilename(), this);
    if (!installThread_)
        ShowStatus("Unable to start download thread");
}

void CamFilesUpdateDialog::HandleDownloadAndInstallUpdate(const DownloadProgressInfo& info)
{
    switch (info.status) {
    case DownloadStatus::Downloading:
        if (progressEventCount_++ % kReportsPerRefresh == 0)
            UpdateProgress(info);
        break;
    case DownloadStatus::Downloaded: ShowStatus("Update downloaded"); break;
    case DownloadStatus::DownloadError:
        ShowStatus("Download failed. " + info.message);
        FinishWithFailure(info);
        break;
    case DownloadStatus::Installing: UpdateProgress(info); break;
    case DownloadStatus::EraseQuestion: DisplayEraseDialog(info.message); break;
    case DownloadStatus::Installed: FinishWithSuccess(); break;
    case DownloadStatus::InstallError:
        ShowStatus("Install failed. " + info.message);
        FinishWithFailure(info);
        break;
    }
}

void CamFilesUpdateDialog::UpdateProgress(const DownloadProgressInfo& info)
{
    gauge_->SetValue(static_cast<int>(std::clamp<double>(info.percent, 0, kGaugeRange)));
    if (info.status == DownloadStatus::Downloading) {
        ShowStatus("Downloading CamFiles: " + OneDecimal(info.downloadedMB) + " of " +
                   OneDecimal(info.totalMB) + " MB downloaded");
    } else {
        ShowStatus("CamFiles downloaded. Installing: " + OneDecimal(info.percent) + " %");
    }
}

void CamFilesUpdateDialog::DisplayEraseDialog(const std::string& text)
{
    const auto response = WidgetsBase::EraseDialog::ShowDialog(this, text);
    installThread_->SetEraseResponse(response);
}

void CamFilesUpdateDialog::FinishWithSuccess()
{
    concluded_ = true;
    ShowStatus("Update installed");
    gauge_->SetValue(kGaugeRange);
    updateInfo_.StoreUpdateDate();
    ShowMessage(this,
                ToWx("The CamFiles were updated successfully.\n\nThey are located in the \"" +
                     RetrieveCamerasFolder().value_or("") + "\" folder."),
                wxOK | wxICON_INFORMATION | wxCENTRE);
    Close(false);
}

void CamFilesUpdateDialog::FinishWithFailure(const DownloadProgressInfo& info)
{
    concluded_ = true;
    ShowFailureMessage(info);
    Close(false);
}

void CamFilesUpdateDialog::ShowFailureMessage(const DownloadProgressInfo& info)
{
    const char* heading = info.status == DownloadStatus::DownloadError
                              ? "Download failed: check network connections!\n\n"
                              : "Update installation failed:\n";
    ShowMessage(this, ToWx(heading + info.message), wxOK | wxICON_ERROR | wxCENTRE);
}

// ---- Closing ----

bool CamFilesUpdateDialog::IsUpdateRunning() const
{
    return installThread_ && !concluded_ && !installThread_->IsFinished();
}

void CamFilesUpdateDialog::OnCancel(wxCommandEvent&)
{
    Close(false);
}

void CamFilesUpdateDialog::OnCancelUI(wxUpdateUIEvent& event)
{
    event.Enable(IsUpdateRunning() && !installThread_->IsInstalling());
}

void CamFilesUpdateDialog::OnCloseWindow(wxCloseEvent& event)
{
    // A close under an open box is left to the call that opened the box. So is one that comes between
    // the end of the worker and its last report, which closes the dialog itself.
    const bool reportPending = installThread_ && !concluded_ && installThread_->IsFinished();
    if (askingToClose_ || reportPending || (IsUpdateRunning() && !AskToCancel())) {
        if (event.CanVeto())
            event.Veto();
        return;
    }

    ClearThreads();
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Destroy();
}

/// True when the dialog may close: the user has cancelled the update, or it has ended meanwhile.
bool CamFilesUpdateDialog::AskToCancel()
{
    bool cancelled = false;
    askingToClose_ = true;
    if (installThread_->Suspend()) {
        cancelled = ShowMessage(this, "Cancel CamFiles update?", wxYES_NO | wxICON_WARNING) == wxID_YES;
        if (cancelled)
            installThread_->Cancel();
        else
            installThread_->Continue();
    } else {
        ShowMessage(this, "The update is under installation.\n\nPlease wait until completion.",
                    wxOK | wxICON_WARNING);
    }
    askingToClose_ = false;
    return cancelled || concluded_;
}

void CamFilesUpdateDialog::ClearThreads()
{
    if (archiveInfoThread_)
        std::exchange(archiveInfoThread_, nullptr)->ClearThread();
    if (installThread_)
        std::exchange(installThread_, nullptr)->ClearThread();
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
