#include "WidgetBench.h"

#include <wx/sizer.h>

namespace Zendrel::TessacqStudio::Acquisition {

WidgetBench::WidgetBench() : channel_(Open(AreaScanCamera()).channel_)
{
    TakeWrites();
}

Tessacq_Parameter WidgetBench::Define(const Script::Parameter& definition)
{
    driver_->Define(Channel(), definition);
    Tessacq_Parameter parameter(&channel_, definition.id, true, "");
    EXPECT_TRUE(parameter.UpdateValues());
    return parameter;
}

void WidgetBench::ShowInColumn(std::initializer_list<wxWindow*> windows)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* window : windows)
        column->Add(window, 0, wxALL | wxEXPAND, 5);
    Frame()->SetSizerAndFit(column);
    Show(Frame());
}

void WidgetBench::Focus(wxWindow* control)
{
    control->SetFocus();
    ASSERT_TRUE(PumpUntil([&] {
        return control->HasFocus() || (wxWindow::FindFocus() && control->IsDescendant(wxWindow::FindFocus()));
    }));
}

void WidgetBench::Keys(std::vector<std::string> keys)
{
    keys.insert(keys.begin(), "key");
    SendInput(keys);
}

std::vector<std::string> WidgetBench::TakeBoxes()
{
    std::vector<std::string> texts;
    for (; takenBoxes_ < ShownDialogs().size(); ++takenBoxes_)
        texts.push_back(ShownDialogs()[takenBoxes_].text);
    return texts;
}

std::vector<std::string> WidgetBench::TakeWritesOf(const std::string& name)
{
    std::vector<std::string> writes;
    for (const std::string& write : TakeWrites()) {
        if (write.starts_with(name + "=") || write.starts_with(name + ":"))
            writes.push_back(write);
    }
    return writes;
}

} // namespace Zendrel::TessacqStudio::Acquisition
