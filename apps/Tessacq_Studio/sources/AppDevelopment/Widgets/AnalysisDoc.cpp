#include "AppDevelopment/Widgets/AnalysisDoc.h"

#include "Acquisition/CameraSource.h"
#include "Acquisition/DisplayManager.h"
#include "Acquisition/ImageFileFormats.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/SourceNode.h"
#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/VSHSource.h"
#include "AppDevelopment/Widgets/AnalysisView.h"
#include "AppDevelopment/Widgets/AnalysisWindow.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "AppDevelopment/Widgets/CommandIds.h"
#include "AppDevelopment/Widgets/MainFrame.h"
#include "AppDevelopment/Widgets/SharedDialogs.h"
#include "AppDevelopment/WindowFactory.h"
#include "Tools/Exception.h"
#include "Tools/Text.h"
#include "WidgetsBase/ChooserDialog.h"
#include "WidgetsBase/MessageDialog.h"
#include "tessacq_params.h"

#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/weakref.h>

#include <algorithm>
#include <mutex>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

using Acquisition::CameraSource;
using Acquisition::DisplayManager;
using Acquisition::DisplayType;
using Acquisition::DrawType;
using Acquisition::SourceStatus;
using Acquisition::SourceType;

namespace {

template <typename T>
bool Contains(const std::vector<T>& values, int value)
{
    return std::find(values.begin(), values.end(), static_cast<T>(value)) != values.end();
}

/// "BMP files (*.bmp)|*.bmp|JPEG files (*.jpg)|*.jpg|TIFF files (*.tif)|*.tif"
wxString SaveWildcard()
{
    wxString wildcard;
    for (const Acquisition::ImageFileFormat& format : Acquisition::ImageFileFormats())
        wildcard += wxString::Format("%s%s files (*.%s)|*.%s", wildcard.empty() ? "" : "|", format.name,
                                     format.extension, format.extension);
    return wildcard;
}

/// The name that the user typed, with the extension of the chosen filter when it has none.
wxString CompleteFileName(const wxString& path, int filterIndex)
{
    const auto formats = Acquisition::ImageFileFormats();
    wxFileName name(path);
    if (!name.HasExt() && filterIndex >= 0 && filterIndex < static_cast<int>(formats.size()))
        name.SetExt(formats[static_cast<size_t>(filterIndex)].extension);
    return name.GetFullPath();
}

/// The images that a save command writes, as Z_PIXEL_TYPE values; empty when they cannot be told.
std::vector<int> PixelTypesToSave(const DisplayManager& display, const std::vector<DrawType::Type>& drawTypes)
{
    std::vector<int> pixelTypes;
    try {
        for (const DrawType::Type drawType : drawTypes)
            pixelTypes.push_back(display.GetImageType(drawType));
    } catch (const Zendrel::Exception&) {
        return {};
    }
    return pixelTypes;
}

bool HoldsAll(const Acquisition::ImageFileFormat& format, const std::vector<int>& pixelTypes)
{
    return std::ranges::all_of(pixelTypes, [&](int pixelType) { return format.CanHold(pixelType); });
}

/// The filter that the save dialog offers first: the first format that holds every image.
int OfferedFilter(const std::vector<int>& pixelTypes)
{
    const auto formats = Acquisition::ImageFileFormats();
    const auto holding = std::ranges::find_if(
        formats, [&](const Acquisition::ImageFileFormat& format) { return HoldsAll(format, pixelTypes); });
    return holding == formats.end() ? 0 : static_cast<int>(holding - formats.begin());
}

/// Why the file at `path` cannot take the images, and what can; empty when it can.
wxString RefusalOf(const std::string& path, const std::vector<int>& pixelTypes)
{
    const Acquisition::ImageFileFormat* format = Acquisition::FormatOfFile(path);
    if (!format) {
        wxString extensions;
        for (const Acquisition::ImageFileFormat& each : Acquisition::ImageFileFormats())
            extensions += wxString::Format("%s.%s", extensions.empty() ? "" : ", ", each.extension);
        return wxString::Format(
            "The image was not saved: the name \"%s\" ends in none of the extensions "
            "of the formats that the studio writes (%s).",
            Tools::ToWx(path), extensions);
    }
    const auto refused =
        std::ranges::find_if(pixelTypes, [&](int pixelType) { return !format->CanHold(pixelType); });
    if (refused == pixelTypes.end())
        return {};

    wxString others;
    for (const Acquisition::ImageFileFormat& each : Acquisition::ImageFileFormats())
        if (HoldsAll(each, pixelTypes))
            others += wxString::Format("%s%s (.%s)", others.empty() ? "" : " or ", each.name, each.extension);
    const wxString reason = wxString::Format("A %s file cannot hold %s pixels, so the image was not saved.",
                                             format->name, Acquisition::DescribePixelType(*refused));
    return reason + "\n" +
           (others.empty() ? wxString("No format that the studio writes can hold them.")
                           : "Save it as " + others + ", which can.");
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(AnalysisDoc, wxDocument);

wxBEGIN_EVENT_TABLE(AnalysisDoc, wxDocument)
    EVT_MENU(ID_Source_SaveImage, AnalysisDoc::OnSaveImage)
    EVT_MENU(ID_Source_SaveAllImages, AnalysisDoc::OnSaveImage)
    EVT_MENU(ID_Source_SetIdle, AnalysisDoc::OnSetIdle)
    EVT_MENU(ID_Source_SetActive, AnalysisDoc::OnLive)
    EVT_MENU(ID_Source_Trigger, AnalysisDoc::OnTrigger)
    EVT_MENU(ID_View_PropDialog, AnalysisDoc::OnPropertiesDialog)
    EVT_MENU(ID_View_PropSidebar, AnalysisDoc::OnPropertiesSidebar)
    EVT_MENU(ID_View_SplitVertical, AnalysisDoc::OnSplitOrientation)
    EVT_MENU(ID_View_SplitHorizontal, AnalysisDoc::OnSplitOrientation)
    EVT_UPDATE_UI(ID_View_SplitVertical, AnalysisDoc::OnSplitOrientationUI)
    EVT_UPDATE_UI(ID_View_SplitHorizontal, AnalysisDoc::OnSplitOrientationUI)
    EVT_UPDATE_UI(ID_Source_SaveAllImages, AnalysisDoc::OnSaveImageUI)
wxEND_EVENT_TABLE()

void CallbackTimer::Notify()
{
    document_->TakeUpdate();
}

void RestartTimer::Notify()
{
    document_->Recover();
}

AnalysisDoc::AnalysisDoc() : restartTimer_(this), callbackTimer_(this)
{
    callbackTimer_.Start(kPeriodMs, wxTIMER_CONTINUOUS);
    for (const DisplayType::Type type : DisplayType::GetValues()) {
        Bind(wxEVT_MENU, &AnalysisDoc::OnDisplayType, this, ID_View_DisplayTypeBase + type);
        Bind(wxEVT_UPDATE_UI, &AnalysisDoc::OnDisplayTypeUI, this, ID_View_DisplayTypeBase + type);
    }
    for (const DrawType::Type type : DrawType::GetValues()) {
        Bind(wxEVT_MENU, &AnalysisDoc::OnSaveImage, this, ID_Source_SaveImageBase + type);
        Bind(wxEVT_UPDATE_UI, &AnalysisDoc::OnSaveImageUI, this, ID_Source_SaveImageBase + type);
    }
}

AnalysisDoc::~AnalysisDoc()
{
    if (SharedDialogs::IsShowingSource(sourceManager_.get()) || AppInitializer::GetDocumentCount() < 2)
        SharedDialogs::ResetProperties();
    if (AppInitializer::GetDocumentCount() < 2)
        SharedDialogs::HideProperties();
    callbackTimer_.Stop();
    restartTimer_.Stop();
    sourceManager_.reset();
}

void AnalysisDoc::SetSourceManager(std::unique_ptr<Acquisition::SourceManager> manager)
{
    sourceManager_ = std::move(manager);
    if (AnalysisView* view = GetAnalysisView(); view && sourceManager_)
        sourceManager_->AddObserver(view);
}

bool AnalysisDoc::Initialize()
{
    if (!sourceManager_)
        return false;
    name_ = sourceManager_->GetName();
    SetFilename(Tools::ToWx(name_), true);
    SetTitle(Tools::ToWx(name_));
    CameraSource* source = GetSource();
    if (!source)
        return false;
    source->AddObserver(this);
    AnalysisView* view = GetAnalysisView();
    if (!view)
        return true;

    std::vector<Acquisition::Tessacq_Parameter>* primary = nullptr;
    try {
        primary = source->RetrievePrimarySettings();
    } catch (const Zendrel::Exception&) {
        // A source whose channel cannot be listed has no sidebar.
    }
    whiteBalance_.clear();
    if (source->CheckForAvailability(TQ_WBO_Mode))
        for (const TqParamId id : {TQ_WBO_Mode, TQ_WBO_GainR, TQ_WBO_GainG, TQ_WBO_GainB})
            whiteBalance_.emplace_back(&source->channel_, id, true, "");
    view->Initialize(primary, whiteBalance_.empty() ? nullptr : &whiteBalance_, false);
    return true;
}

void AnalysisDoc::FollowSourceName()
{
    if (!sourceManager_ || sourceManager_->GetName() == name_)
        return;
    name_ = sourceManager_->GetName();
    SetTitle(Tools::ToWx(name_));
    SetFilename(Tools::ToWx(name_), true);
    SharedDialogs::ShowSourceName(sourceManager_.get());
}

CameraSource* AnalysisDoc::GetSource() const
{
    return sourceManager_ ? sourceManager_->GetSource() : nullptr;
}

int AnalysisDoc::GetWidth() const
{
    CameraSource* source = GetSource();
    return source ? source->GetWidth() : 500;
}

int AnalysisDoc::GetHeight() const
{
    CameraSource* source = GetSource();
    return source ? source->GetHeight() : 500;
}

bool AnalysisDoc::IsActive() const
{
    CameraSource* source = GetSource();
    return source && source->IsActive();
}

int AnalysisDoc::GetWindowID() const
{
    AnalysisWindow* window = GetAnalysisWindow();
    return window ? window->GetId() : 0;
}

std::string AnalysisDoc::GetPixelInfo(int x, int y) const
{
    return sourceManager_ ? sourceManager_->GetPixelInfo(x, y) : std::string();
}

AnalysisView* AnalysisDoc::GetAnalysisView() const
{
    return dynamic_cast<AnalysisView*>(GetFirstView());
}

AnalysisWindow* AnalysisDoc::GetAnalysisWindow() const
{
    AnalysisView* view = GetAnalysisView();
    return view ? view->GetAnalysisWindow() : nullptr;
}

void AnalysisDoc::SetActive()
{
    CameraSource* source = GetSource();
    if (!source || source->IsActive())
        return;
    if (const CameraSource* holder = LiveHolderOfGrabber(*source)) {
        source->RefuseForHolder(*holder);
        ShowRefusal();
        return;
    }
    if (AnalysisWindow* window = GetAnalysisWindow())
        window->ResetBackgroundFlag();
    if (!source->SetActiveInBackground())
        ShowRefusal();
}

const CameraSource* AnalysisDoc::LiveHolderOfGrabber(const CameraSource& source)
{
    for (wxObject* each : AppInitializer::GetDocumentsList()) {
        const auto* document = dynamic_cast<AnalysisDoc*>(each);
        const CameraSource* other = document ? document->GetSource() : nullptr;
        if (other && source.WaitsFor(*other))
            return other;
    }
    return nullptr;
}

void AnalysisDoc::ShowRefusal() const
{
    WidgetsBase::ShowMessage(nullptr, Tools::ToWx(sourceManager_->GetErrorText()),
                             wxOK | wxICON_WARNING | wxCENTRE);
}

void AnalysisDoc::SetIdle()
{
    if (sourceManager_)
        sourceManager_->SetIdle();
}

void AnalysisDoc::CleanSource()
{
    if (sourceManager_)
        sourceManager_->CleanSource();
}

void AnalysisDoc::Activate(bool activate)
{
    if (!activate)
        return;
    if (MainFrame* frame = AppInitializer::GetMainFrame())
        frame->RefreshZoomTool();
    if (SharedDialogs::IsPropertiesDisplayed())
        SharedDialogs::BindProperties(sourceManager_.get());
}

bool AnalysisDoc::IsPropertiesElsewhere() const
{
    return SharedDialogs::IsPropertiesDisplayed() && !SharedDialogs::IsShowingSource(sourceManager_.get());
}

void AnalysisDoc::Update(Tools::Broadcaster*)
{
    std::lock_guard guard(lock_);
    updateFlag_ = true;
}

void AnalysisDoc::Update(Tools::Broadcaster*, Tools::UpdateType::Type type)
{
    if (type != Tools::UpdateType::Invalidate)
        return;
    if (AnalysisWindow* window = GetAnalysisWindow())
        window->ResetBackgroundFlag();
}

bool AnalysisDoc::IsUpdatePending()
{
    std::lock_guard guard(lock_);
    return updateFlag_;
}

void AnalysisDoc::TakeUpdate()
{
    std::lock_guard guard(lock_);
    if (!updateFlag_)
        return;
    PostUpdateEvent();
    updateFlag_ = false;
}

void AnalysisDoc::PostUpdateEvent()
{
    if (AnalysisWindow* window = GetAnalysisWindow()) {
        wxCommandEvent event(KWT_EVT_UPDATE, 0);
        window->GetEventHandler()->AddPendingEvent(event);
    }
}

void AnalysisDoc::ShowSourceError() const
{
    WidgetsBase::MessageDialog(nullptr, Tools::ToWx(sourceManager_->GetErrorText()), "Tessacq Studio",
                               wxOK | wxICON_WARNING | wxCENTRE)
        .ShowModal();
}

void AnalysisDoc::HandleUpdate()
{
    CameraSource* source = GetSource();
    // Timers run under the modal boxes that this may show, and would bring the next update inside.
    if (!source || handlingUpdate_)
        return;
    handlingUpdate_ = true;
    // A failed rebuild deletes the views, and the toolkit deletes the document with its last one.
    const wxWeakRef<AnalysisDoc> alive(this);
    AnalysisView* view = GetAnalysisView();
    bool refresh = true;
    if (!source->EndGrabberWait())
        ShowRefusal();
    else
        switch (source->status_.load()) {
        case SourceStatus::OK: sourceManager_->ReactivateRoi(); break;
        case SourceStatus::AcquisitionFailureRetry:
            restartTimer_.Start(kRestartPeriodMs, wxTIMER_CONTINUOUS);
            break;
        case SourceStatus::Waiting:
            // A wait for the grabber says so on the canvas.
            refresh = source->IsWaitingForGrabber();
            if (view && !refresh)
                view->RefreshWindow(false, true);
            break;
        case SourceStatus::RecreateRequired: refresh = RecreateSource(); break;
        case SourceStatus::Error:
            ShowSourceError();
            refresh = false;
            break;
        default: break;
        }
    if (!alive)
        return;
    handlingUpdate_ = false;
    if (refresh && (view = GetAnalysisView()))
        view->RefreshWindow(false, false);
}

bool AnalysisDoc::RecreateSource()
{
    if (SharedDialogs::IsCalibrationRunning()) {
        // The calibration holds the source; the rebuild waits for its end.
        std::lock_guard guard(lock_);
        updateFlag_ = true;
        return false;
    }
    const bool shown = SharedDialogs::IsShowingSource(sourceManager_.get());
    if (shown)
        SharedDialogs::ResetProperties();
    try {
        if (!sourceManager_->CleanSource())
            throw Tools::Exception("Source cleaning failed!");
        Acquisition::SourceNode* node = sourceManager_->GetSourceNode();
        WindowFactory::RecreateSource(this, node ? node->GetSourceElement() : nullptr);
    } catch (const Zendrel::Exception& exception) {
        WidgetsBase::ShowExceptionMessage("The source could not be recreated. The window will be closed.",
                                          exception);
        DeleteAllViews();
        return false;
    }
    if (shown)
        SharedDialogs::BindProperties(sourceManager_.get());
    return true;
}

void AnalysisDoc::Recover()
{
    auto* source = dynamic_cast<Acquisition::VSHSource*>(GetSource());
    if (!source) {
        if (GetSource())
            restartTimer_.Stop();
        return;
    }
    if (source->Recover())
        restartTimer_.Stop();
    else if (source->status_ == SourceStatus::Error)
        ShowSourceError();
}

bool AnalysisDoc::Close()
{
    if (!wxDocument::OnCloseDocument())
        return false;
    if (sourceManager_)
        sourceManager_->Close();
    return true;
}

void AnalysisDoc::OnLive(wxCommandEvent&)
{
    CameraSource* source = GetSource();
    if (!source)
        return;
    if (source->status_ == SourceStatus::AcquisitionFailureRetry) {
        restartTimer_.Stop();
        SetIdle();
    } else if (source->IsWaitingForGrabber()) {
        SetIdle();
    } else if (!source->IsActive()) {
        SetActive();
    } else {
        SetIdle();
    }
}

void AnalysisDoc::OnSetIdle(wxCommandEvent&)
{
    if (CameraSource* source = GetSource())
        source->SetIdle();
}

void AnalysisDoc::OnTrigger(wxCommandEvent&)
{
    CameraSource* source = GetSource();
    if (!source || !(source->type_ & SourceType::Camera) || !source->IsSoftTrigEnabled())
        return;
    try {
        source->channel_.SetParam(TQ_ForceTrig, 1);
    } catch (const Zendrel::Exception&) {
        // A trigger that the channel refuses has no effect to report.
    }
}

void AnalysisDoc::OnPropertiesDialog(wxCommandEvent&)
{
    if (SharedDialogs::ToggleProperties(AppInitializer::GetMainFrame(), AppInitializer::GetMainFrame()))
        Activate(true);
}

void AnalysisDoc::OnPropertiesSidebar(wxCommandEvent&)
{
    if (AnalysisWindow* window = GetAnalysisWindow())
        window->ShowSidebar(!window->IsSidebarDisplayed());
}

int AnalysisDoc::CurrentDisplayType() const
{
    AnalysisWindow* window = GetAnalysisWindow();
    if (window && window->GetDisplayType() != 0)
        return window->GetDisplayType();
    try {
        DisplayManager* display = sourceManager_ ? sourceManager_->GetDisplayManager() : nullptr;
        return display ? display->GetDefaultDisplayType() : 0;
    } catch (const Zendrel::Exception&) {
        return 0;
    }
}

void AnalysisDoc::OnDisplayType(wxCommandEvent& event)
{
    if (AnalysisView* view = GetAnalysisView())
        view->UpdateDisplayArea(static_cast<DisplayType::Type>(event.GetId() - ID_View_DisplayTypeBase));
}

void AnalysisDoc::OnDisplayTypeUI(wxUpdateUIEvent& event)
{
    const int type = event.GetId() - ID_View_DisplayTypeBase;
    bool enabled = false;
    try {
        DisplayManager* display = sourceManager_ ? sourceManager_->GetDisplayManager() : nullptr;
        enabled = display && Contains(display->GetDisplayTypes(), type);
    } catch (const Zendrel::Exception&) {
        // Without a colour format nothing can be chosen.
    }
    event.Enable(enabled);
    if (enabled)
        event.Check(type == CurrentDisplayType());
}

void AnalysisDoc::OnSplitOrientation(wxCommandEvent& event)
{
    if (AnalysisWindow* window = GetAnalysisWindow())
        window->SetSplitterOrientation(event.GetId() == ID_View_SplitVertical);
}

void AnalysisDoc::OnSplitOrientationUI(wxUpdateUIEvent& event)
{
    const auto drawTypes = DisplayManager::GetDrawTypes(static_cast<DisplayType::Type>(CurrentDisplayType()));
    AnalysisWindow* window = GetAnalysisWindow();
    const bool enabled = drawTypes.size() == 2 && window;
    event.Enable(enabled);
    if (enabled)
        event.Check((event.GetId() == ID_View_SplitVertical) == window->IsSplitVertically());
}

void AnalysisDoc::OnSaveImageUI(wxUpdateUIEvent& event)
{
    const auto drawTypes = DisplayManager::GetDrawTypes(static_cast<DisplayType::Type>(CurrentDisplayType()));
    if (event.GetId() == ID_Source_SaveAllImages)
        event.Enable(drawTypes.size() > 1);
    else
        event.Enable(Contains(drawTypes, event.GetId() - ID_Source_SaveImageBase));
}

void AnalysisDoc::OnSaveImage(wxCommandEvent& event)
{
    CameraSource* source = GetSource();
    if (!sourceManager_ || !source || !sourceManager_->IsImageSavable())
        return;
    const auto displayType = static_cast<DisplayType::Type>(CurrentDisplayType());
    std::vector<DrawType::Type> drawTypes = DisplayManager::GetDrawTypes(displayType);
    if (event.GetId() != ID_Source_SaveAllImages && drawTypes.size() != 1)
        drawTypes = {static_cast<DrawType::Type>(event.GetId() - ID_Source_SaveImageBase)};
    const std::vector<int> pixelTypes = PixelTypesToSave(*sourceManager_->GetDisplayManager(), drawTypes);

    // The proposed name carries the extension of the offered format, which the dialog does not change
    // when it is told to show another filter than the first.
    const int offered = OfferedFilter(pixelTypes);
    const wxString defaultName = Tools::ToWx(source->boardIdentifier_) + " - " +
                                 wxDateTime::Now().Format("%Y%m%d-%H%M%S") + "." +
                                 Acquisition::ImageFileFormats()[static_cast<size_t>(offered)].extension;
    const auto dialog = WidgetsBase::MakeChooser<wxFileDialog>(nullptr, "Save Image As", "", defaultName,
                                                               SaveWildcard(), wxFD_SAVE);
    dialog->SetFilterIndex(offered);
    if (dialog->ShowModal() != wxID_OK)
        return;
    const wxString path = CompleteFileName(dialog->GetPath(), dialog->GetFilterIndex());
    const std::string file = Tools::FromWx(path);
    if (const wxString refusal = RefusalOf(file, pixelTypes); !refusal.empty()) {
        WidgetsBase::ShowMessage(nullptr, refusal, wxOK | wxICON_WARNING | wxCENTRE);
        return;
    }
    if (wxFileExists(path) &&
        WidgetsBase::ShowMessage(nullptr,
                                 wxString::Format("%s already exists.\nDo you want to replace it?", path),
                                 wxYES_NO | wxNO_DEFAULT | wxICON_WARNING | wxCENTRE) != wxID_YES)
        return;

    const bool saved = event.GetId() == ID_Source_SaveAllImages
                           ? sourceManager_->SaveCurrentImages(file, displayType)
                           : sourceManager_->SaveCurrentImage(file, drawTypes.front());
    if (!saved)
        WidgetsBase::ShowMessage(nullptr, "The image could not be saved to \"" + path + "\".",
                                 wxOK | wxICON_ERROR | wxCENTRE);
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
