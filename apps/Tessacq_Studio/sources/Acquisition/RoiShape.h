#pragma once

#include "Acquisition/RoiPosition.h"
#include "Acquisition/SurfaceInfo.h"
#include "Acquisition/Tessacq_Parameter.h"
#include "core/ROIBase.h"

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

#include <map>
#include <memory>
#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

class SourceNode;
struct DrawingInfo;

/// The four parameters that hold a rectangle, and the object that has them.
struct RoiParameters {
    const ObjectHandler* handler_;
    TqParamId orgXId_;
    TqParamId orgYId_;
    TqParamId widthId_;
    TqParamId heightId_;
};

/// A rectangle of the channel's, drawn over the image and edited with the mouse. The driver's
/// parameters hold the truth: the shape reads them at each paint and writes them at each step of a drag.
///
/// Points are in the coordinates of the displayed image. GUI thread only.
class RoiShape {
public:
    /// Changes are recorded in `sourceNode`, which is borrowed and may be null.
    RoiShape(const RoiParameters& parameters, SourceNode* sourceNode);
    virtual ~RoiShape();

    void SetColour(int red, int green, int blue);
    /// The label, and one for when that does not fit.
    void SetName(const std::string& name, const std::string& shortName);
    /// Puts the shape on an image. Without one it is neither drawn nor hit.
    void AttachTo(ZGenericROI* parent);

    wxPoint GetPosition() const;
    /// Where the shape is shown.
    RoiPosition GetPlacement() const;
    /// The handle under the point. Also notes where the shape is grabbed, for Move.
    Z_HANDLES RetrieveHandle(const wxPoint& point);
    /// The name of the cursor to show; empty for the standard one.
    std::string GetCursor(const wxPoint& point);
    /// Drags a handle to the point. What the driver refuses is taken back.
    void Move(wxPoint point, Z_HANDLES handle);
    void Draw(DrawingInfo& info);

    /// The keys are "OrgX", "OrgY", "Width" and "Height". A refused write throws; a refused read gives 0.
    void ApplyValue(const std::string& key, int value);
    int RetrieveValue(const std::string& key);
    /// The four parameters, in the camera's coordinates.
    RoiPosition RetrieveValues();
    /// Writes and records the four parameters: from the placement, or as given.
    void ApplyValues();
    void ApplyValues(const RoiPosition& values);
    /// Places the shape where the parameters say, unless it is suspended.
    void UpdatePosition();
    bool IsInsideGrabWindow();

    bool displayed_ = true;
    /// It shows its handles.
    bool selected_ = false;
    /// Set aside, because it is not known to lie inside the acquisition window.
    bool suspended_ = true;
    SurfaceInfo surfaceInfo_;

private:
    void RecordValues();
    void DrawLabel(const DrawingInfo& info) const;

    std::map<std::string, Tessacq_Parameter> parameters_;
    std::unique_ptr<ZROIBase> roi_;
    wxPen pen_;
    wxFont font_;
    std::string name_;
    std::string shortName_;
    SourceNode* const sourceNode_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
