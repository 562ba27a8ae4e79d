#include "Acquisition/SourceManager.h"

#include "Acquisition/CameraSource.h"
#include "Acquisition/CommandMouser.h"
#include "Acquisition/DisplayManager.h"
#include "Acquisition/DrawingInfo.h"
#include "Acquisition/MoveShapeCommand.h"
#include "Acquisition/RoiShape.h"
#include "Acquisition/SourceNode.h"
#include "WidgetsBase/MessageDialog.h"
#include "WidgetsBase/wxDCAdapter.h"
#include "tessacq_params.h"

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

/// A property page that a source has when its channel has the parameter.
struct OptionalPage {
    SourceItemType::Type type;
    const char* name;
    TqParamId parameter;
};

constexpr OptionalPage kOptionalPages[] = {
    {SourceItemType::ShadingCorrection, "Shading Correction", TQ_SHC_LightBackground},
    {SourceItemType::WhiteBalance, "White Balance", TQ_WBO_Mode},
    {SourceItemType::LookupTable, "Lookup Table", TQ_LUT_Contrast},
};

} // namespace

SourceManager::SourceManager(std::unique_ptr<CameraSource> source, std::unique_ptr<SourceNode> sourceNode)
    : sourceNode_(std::move(sourceNode)), source_(std::move(source))
{
    source_->criticalSection_ = lock_.native_handle();
    if (sourceNode_) {
        sourceNode_->SetStateToOpened();
        sourceNode_->AddObserver(this);
    }
    InitializeItems();
    displayManager_ = std::make_unique<DisplayManager>(&source_->currentSurface_, lock_.native_handle());
    displayManager_->Update(source_->RetrieveSurfaceInfo());
    InitializeRoi();
}

SourceManager::~SourceManager()
{
    CleanSource();
}

void SourceManager::InitializeItems()
{
    items_.push_back({SourceItemType::Source, source_.get(), "Source"});
    for (const OptionalPage& page : kOptionalPages) {
        if (source_->CheckForAvailability(page.parameter))
            items_.push_back({page.type, source_.get(), page.name});
    }
}

void SourceManager::InitializeRoi()
{
    if (!source_->CheckForAvailability(TQ_WBO_Mode))
        return;
    const RoiParameters parameters{&source_->channel_, TQ_WBO_OrgX, TQ_WBO_OrgY, TQ_WBO_Width, TQ_WBO_Height};
    roi_ = std::make_unique<RoiShape>(parameters, sourceNode_.get());
    roi_->SetColour(255, 0, 255);
    roi_->SetName("White Balance", "WB");
    UpdateRoi(source_->RetrieveSurfaceInfo());
}

// ---- The source ----

std::string SourceManager::GetName() const
{
    return source_ ? source_->name_ : std::string();
}

std::string SourceManager::GetErrorText() const
{
    return source_ ? source_->GetErrorText() : std::string();
}

bool SourceManager::SetActive()
{
    return source_ && source_->SetActive();
}

void SourceManager::SetIdle()
{
    if (source_)
        source_->SetIdle();
}

bool SourceManager::CleanSource()
{
    return !source_ || source_->Clean();
}

bool SourceManager::Close()
{
    if (sourceNode_)
        sourceNode_->RemoveState();
    return CleanSource();
}

void SourceManager::Clear()
{
    if (SourceNode* node = sourceNode_.release())
        node->RemoveObserver(this);
    if (CameraSource* source = source_.release())
        source->criticalSection_ = nullptr;
    items_.clear();
}

void SourceManager::Update(Broadcaster*)
{
    if (source_->FollowConnector() && sourceNode_)
        sourceNode_->SetName(source_->name_);
    try {
        const SurfaceInfo info = source_->RetrieveSurfaceInfo();
        if (displayManager_->Update(info)) {
            UpdateRoi(info);
            NotifyObservers(Tools::UpdateType::FullUpdate);
        } else {
            UpdateSurfaceInfo(info);
            NotifyObservers(Tools::UpdateType::Refresh);
        }
    } catch (const Zendrel::Exception& error) {
        WidgetsBase::ShowExceptionMessage("Could not update color format!", error);
    }
}

// ---- The image ----

bool SourceManager::DrawImage(DrawingInfo& info)
{
    if (!displayManager_->DrawImage(info.adapter_->GetZDC(), info.zoom_, info.drawType_))
        return false;
    if (info.drawRoi_ && roi_) {
        if (source_ && source_->IsActive())
            roi_->selected_ = false;
        roi_->Draw(info);
    }
    return true;
}

std::string SourceManager::GetPixelInfo(int x, int y)
{
    // A negative coordinate becomes one far outside the image.
    return displayManager_->GetPixelInfo(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

bool SourceManager::IsImageSavable() const
{
    return !source_->IsActive() && displayManager_->IsImageAvailable();
}

bool SourceManager::SaveCurrentImage(const std::string& fileName, DrawType::Type drawType)
{
    return displayManager_->SaveCurrentImage(fileName, drawType);
}

bool SourceManager::SaveCurrentImages(const std::string& fileName, DisplayType::Type displayType)
{
    return displayManager_->SaveCurrentImages(fileName, displayType);
}

// ---- The white-balance region ----

void SourceManager::UpdateRoi(const SurfaceInfo& info)
{
    if (roi_)
        roi_->AttachTo(displayManager_->GetFirstImage());
    UpdateSurfaceInfo(info);
}

void SourceManager::UpdateSurfaceInfo(const SurfaceInfo& info)
{
    if (roi_ && info != roi_->surfaceInfo_) {
        roi_->suspended_ = true;
        roi_->surfaceInfo_ = info;
    }
}

std::string SourceManager::GetCursor(const wxPoint& point)
{
    if (source_->status_ == SourceStatus::Waiting)
        return "Busy";
    return roi_ ? roi_->GetCursor(point) : std::string();
}

std::unique_ptr<Widgets::CommandMouser> SourceManager::CreateMouser(const wxPoint& point)
{
    if (!roi_ || !roi_->displayed_ || roi_->suspended_)
        return nullptr;
    const Z_HANDLES handle = roi_->RetrieveHandle(point);
    roi_->selected_ = handle != Z_HANDLES_NONE;
    if (!roi_->selected_)
        return nullptr;
    return std::make_unique<Widgets::CommandMouser>(
        std::make_unique<Widgets::MoveShapeCommand>(roi_.get(), point, handle));
}

void SourceManager::ShowRoi(bool shown)
{
    if (roi_)
        roi_->displayed_ = shown;
}

void SourceManager::Deselect()
{
    if (roi_)
        roi_->selected_ = false;
}

void SourceManager::ReactivateRoi()
{
    if (roi_ && roi_->IsInsideGrabWindow())
        roi_->suspended_ = false;
}

} // namespace Zendrel::TessacqStudio::Acquisition
