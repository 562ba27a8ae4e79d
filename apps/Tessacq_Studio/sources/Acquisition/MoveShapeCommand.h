#pragma once

#include "Acquisition/Command.h"
#include "Acquisition/RoiShape.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// Moves or resizes a shape by one of its handles.
class MoveShapeCommand : public MouseCommand {
public:
    /// `shape` is borrowed, and has just found `handle` at `point`. Nothing moves yet.
    MoveShapeCommand(RoiShape* shape, wxPoint point, Z_HANDLES handle);

    void Do() override { shape_->Move(currentPoint_, handle_); }
    void Redo() override { Do(); }
    /// Puts the shape back as it was before the drag.
    void Undo() override;
    void Cancel() override { Undo(); }
    void MouseMove(wxPoint point) override;
    void SelectShape(bool selected) override { shape_->selected_ = selected; }
    RoiShape* GetShape() override { return shape_; }

private:
    RoiShape* const shape_;
    const Z_HANDLES handle_;
    const RoiPosition startValues_;
    wxPoint currentPoint_;
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
