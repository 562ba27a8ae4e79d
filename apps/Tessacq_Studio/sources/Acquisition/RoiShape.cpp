#include "Acquisition/RoiShape.h"

#include "Acquisition/Attempt.h"
#include "Acquisition/DrawingInfo.h"
#include "Acquisition/SourceNode.h"
#include "Acquisition/VisitPixelType.h"
#include "WidgetsBase/wxDCAdapter.h"

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

constexpr int kLabelPoints = 10;
constexpr int kLabelMarginPx = 5;
constexpr float kUnitZoom = 1;
constexpr float kNoPan = 0;

const char* CursorOf(Z_HANDLES handle)
{
    switch (handle) {
    case Z_HANDLES_INSIDE: return "Inside";
    case Z_HANDLES_TOP:
    case Z_HANDLES_BOTTOM: return "SizeNS";
    case Z_HANDLES_LEFT:
    case Z_HANDLES_RIGHT: return "SizeWE";
    case Z_HANDLES_TOP_LEFT:
    case Z_HANDLES_BOTTOM_RIGHT: return "SizeNW-SE";
    case Z_HANDLES_TOP_RIGHT:
    case Z_HANDLES_BOTTOM_LEFT: return "SizeNE-SW";
    default: return "";
    }
}

} // namespace

RoiShape::RoiShape(const RoiParameters& parameters, SourceNode* sourceNode)
    : pen_(wxColour(0, 0, 0)),
      font_(wxFontInfo(kLabelPoints).Family(wxFONTFAMILY_MODERN)),
      sourceNode_(sourceNode)
{
    const auto bind = [&](const char* key, TqParamId id) {
        Tessacq_Parameter parameter(parameters.handler_, id, true, "");
        parameter.UpdateValues();
        parameters_.emplace(key, parameter);
    };
    bind("OrgX", parameters.orgXId_);
    bind("OrgY", parameters.orgYId_);
    bind("Width", parameters.widthId_);
    bind("Height", parameters.heightId_);
}

RoiShape::~RoiShape() = default;

void RoiShape::SetColour(int red, int green, int blue)
{
    using Byte = unsigned char;
    pen_.SetColour(static_cast<Byte>(red), static_cast<Byte>(green), static_cast<Byte>(blue));
}

void RoiShape::SetName(const std::string& name, const std::string& shortName)
{
    name_ = name;
    shortName_ = shortName;
}

void RoiShape::AttachTo(ZGenericROI* parent)
{
    roi_.reset();
    if (!parent)
        return;
    VisitPixelType(parent->GetType(), [&]<typename T>(T) {
        auto roi = std::make_unique<ZROI<T>>();
        roi->Attach(static_cast<ZROI<T>*>(parent));
        roi_ = std::move(roi);
    });
}

// ---- The parameters ----

void RoiShape::ApplyValue(const std::string& key, int value)
{
    parameters_.at(key).SetIntegerValue(value);
}

int RoiShape::RetrieveValue(const std::string& key)
{
    return ValueOr(0, [&] { return parameters_.at(key).GetIntegerValue(); });
}

RoiPosition RoiShape::RetrieveValues()
{
    return {RetrieveValue("OrgX"), RetrieveValue("OrgY"), RetrieveValue("Width"), RetrieveValue("Height")};
}

void RoiShape::ApplyValues()
{
    RoiPosition values = GetPlacement();
    values.ConvertForSource(surfaceInfo_);
    ApplyValues(values);
}

void RoiShape::ApplyValues(const RoiPosition& values)
{
    const bool accepted = Attempt([&] {
        ApplyValue("OrgX", values.orgX_);
        ApplyValue("OrgY", values.orgY_);
        ApplyValue("Width", values.sizeX_);
        ApplyValue("Height", values.sizeY_);
    });
    if (!accepted)
        UpdatePosition();
    RecordValues();
}

void RoiShape::RecordValues()
{
    if (!sourceNode_)
        return;
    std::vector<ParameterUpdateInfo> updates;
    for (auto& entry : parameters_) {
        Tessacq_Parameter& parameter = entry.second;
        if (const auto value = ValueOr(std::optional<int>(), [&] { return parameter.ReadIntegerValue(); })) {
            updates.push_back({.paramName = parameter.GetName(),
                               .paramId = parameter.paramId_,
                               .valueType = static_cast<int>(parameter.paramInfo_.Type),
                               .intValue = *value});
        }
    }
    sourceNode_->Update(updates);
}

void RoiShape::UpdatePosition()
{
    if (suspended_ || !roi_)
        return;
    RoiPosition position = RetrieveValues();
    position.ConvertForDisplay(surfaceInfo_);
    roi_->SetPlacement(position.orgX_, position.orgY_, position.sizeX_, position.sizeY_);
}

bool RoiShape::IsInsideGrabWindow()
{
    const SurfaceInfo& info = surfaceInfo_;
    if (!info.regionFlag_)
        return true;
    const RoiPosition area = RetrieveValues();
    return area.orgX_ >= info.windowOrgX_ && area.orgY_ >= info.windowOrgY_ &&
           area.orgX_ + area.sizeX_ <= info.windowOrgX_ + info.windowSizeX_ &&
           area.orgY_ + area.sizeY_ <= info.windowOrgY_ + info.windowSizeY_;
}

// ---- The mouse ----

RoiPosition RoiShape::GetPlacement() const
{
    if (!roi_)
        return {};
    return {roi_->GetOrgX(), roi_->GetOrgY(), roi_->GetWidth(), roi_->GetHeight()};
}

wxPoint RoiShape::GetPosition() const
{
    const RoiPosition placement = GetPlacement();
    return {placement.orgX_, placement.orgY_};
}

Z_HANDLES RoiShape::RetrieveHandle(const wxPoint& point)
{
    if (!displayed_ || suspended_ || !roi_)
        return Z_HANDLES_NONE;
    return roi_->HitTest(point.x, point.y, kUnitZoom, kUnitZoom, kNoPan, kNoPan);
}

std::string RoiShape::GetCursor(const wxPoint& point)
{
    return selected_ ? CursorOf(RetrieveHandle(point)) : "";
}

void RoiShape::Move(wxPoint point, Z_HANDLES handle)
{
    if (!roi_)
        return;
    roi_->Drag(handle, point.x, point.y, kUnitZoom, kUnitZoom, kNoPan, kNoPan);
    ApplyValues();
}

// ---- Drawing ----

void RoiShape::Draw(DrawingInfo& info)
{
    suspended_ = !IsInsideGrabWindow();
    if (!displayed_ || suspended_ || !roi_)
        return;

    UpdatePosition();
    info.adapter_->SetPen(pen_);
    roi_->DrawFrame(info.adapter_->GetZDC(), Z_FRAME_POSITION_ON, selected_, info.zoom_, info.zoom_, kNoPan,
                    kNoPan);
    if (!name_.empty())
        DrawLabel(info);
    info.adapter_->SetPen(wxNullPen);
}

void RoiShape::DrawLabel(const DrawingInfo& info) const
{
    WidgetsBase::wxDCAdapter& adapter = *info.adapter_;
    adapter.SetFont(font_);
    adapter.SetTextForeground(pen_.GetColour());

    const auto onScreen = [&](int length) { return static_cast<float>(length) * info.zoom_; };
    const auto holds = [&](int length, unsigned textLengthPx) {
        return onScreen(length) > static_cast<float>(textLengthPx + 2 * kLabelMarginPx);
    };
    const RoiPosition frame = GetPlacement();
    for (const std::string& label : {name_, shortName_}) {
        unsigned widthPx = 0;
        unsigned heightPx = 0;
        adapter.GetTextExtent(label, widthPx, heightPx);
        if (!holds(frame.sizeY_, heightPx))
            return;
        if (holds(frame.sizeX_, widthPx)) {
            adapter.DrawText(label, static_cast<unsigned>(onScreen(frame.orgX_ + kLabelMarginPx)),
                             static_cast<unsigned>(onScreen(frame.orgY_ + kLabelMarginPx)));
            return;
        }
    }
}

} // namespace Zendrel::TessacqStudio::Acquisition
