// What the tests of the studio's widgets share: windows over a source on scripted boards.
#pragma once

#include "../Bench.h"
#include "support/studio/GuiTest.h"

#include <string>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {

/// A fixture with windows and an area-scan source on the scripted driver.
class WidgetBench : public Testing::GuiTest, protected Bench {
protected:
    WidgetBench();

    /// Gives the channel a parameter and answers a description of it.
    Tessacq_Parameter Define(const Script::Parameter& definition);

    /// Puts the windows into a column of the frame, shows it, and waits.
    void ShowInColumn(std::initializer_list<wxWindow*> windows);
    static void Focus(wxWindow* control);
    /// Types into the focused control: xdotool's keys, as in {"ctrl+a", "5", "Return"}.
    static void Keys(std::vector<std::string> keys);

    /// The texts of the boxes shown since the last call.
    std::vector<std::string> TakeBoxes();
    /// Accepted sets of one parameter on the channel since the last call, as "Name=value".
    std::vector<std::string> TakeWritesOf(const std::string& name);

    const ObjectHandler& channel_;

private:
    size_t takenBoxes_ = 0;
};

} // namespace Zendrel::TessacqStudio::Acquisition
