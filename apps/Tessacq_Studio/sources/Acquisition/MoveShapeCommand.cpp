#include "Acquisition/MoveShapeCommand.h"

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

MoveShapeCommand::MoveShapeCommand(RoiShape* shape, wxPoint point, Z_HANDLES handle)
    : shape_(shape), handle_(handle), startValues_(shape->RetrieveValues()), currentPoint_(point)
{
}

void MoveShapeCommand::MouseMove(wxPoint point)
{
    currentPoint_ = point;
    Do();
}

void MoveShapeCommand::Undo()
{
    shape_->ApplyValues(startValues_);
    shape_->UpdatePosition();
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
