#pragma once

#include "Acquisition/Command.h"
#include "Tools/ObserverDP.h"

#include <memory>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// Feeds every position of a drag to a command, and asks its observers to refresh.
class CommandMouser : public Mouser, public Tools::Broadcaster {
public:
    explicit CommandMouser(std::unique_ptr<MouseCommand> command) : command_(std::move(command)) {}

    void MouseDown(wxPoint point) override { MouseMove(point); }
    void MouseUp(wxPoint point) override { MouseMove(point); }
    void Cancel() override { command_->Cancel(); }
    void SelectShape(bool selected) override { command_->SelectShape(selected); }

    void MouseMove(wxPoint point) override
    {
        command_->MouseMove(point);
        NotifyObservers(Tools::UpdateType::Refresh);
    }

private:
    const std::unique_ptr<MouseCommand> command_;
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
