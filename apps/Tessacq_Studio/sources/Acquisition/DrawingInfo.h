#pragma once

#include "Acquisition/DisplayTypes.h"

class wxWindow;

namespace Zendrel::TessacqStudio::WidgetsBase {
class wxDCAdapter;
} // namespace Zendrel::TessacqStudio::WidgetsBase

namespace Zendrel::TessacqStudio::Acquisition {

/// One paint of one zone of a view.
struct DrawingInfo {
    WidgetsBase::wxDCAdapter* adapter_ = nullptr;
    wxWindow* zone_ = nullptr;
    float zoom_ = 1.0f;
    DrawType::Type drawType_ = DrawType::Color;
    /// This is the view's primary zone, the one that shows the region of interest.
    bool drawRoi_ = false;
    /// The view may change these two, and the zone keeps them for its next paint.
    bool backgroundDrawn_ = false;
    bool refreshed_ = false;
};

} // namespace Zendrel::TessacqStudio::Acquisition
