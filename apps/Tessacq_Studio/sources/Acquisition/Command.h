// The interfaces between the mouse and what it edits. Points are in the coordinates of the image.
#pragma once

#include <wx/gdicmn.h>

namespace Zendrel::TessacqStudio::Acquisition {
class RoiShape;
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class Command {
public:
    virtual ~Command() = default;
    virtual void Do() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
};

/// A command that follows the mouse.
class MouseCommand : public Command {
public:
    virtual void MouseMove(wxPoint point) = 0;
    virtual void Cancel() = 0;
    virtual void SelectShape(bool selected) = 0;
    virtual RoiShape* GetShape() = 0;
};

/// Tracks one drag.
class Mouser {
public:
    virtual ~Mouser() = default;
    virtual void MouseDown(wxPoint point) = 0;
    virtual void MouseMove(wxPoint point) = 0;
    virtual void MouseUp(wxPoint point) = 0;
    virtual void Cancel() = 0;
    virtual void SelectShape(bool selected) = 0;
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
