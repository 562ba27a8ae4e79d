#include "support/VirtualDisplay.h"

#include "support/Wait.h"

#include <stdexcept>

namespace Testing {
namespace {

/// Waits for the line by which `program` says that it is ready.
std::string AwaitFirstLine(ChildProcess& program, const std::string& name)
{
    const auto hasSpoken = [&] { return program.Output().find('\n') != std::string::npos; };
    if (!WaitUntil([&] { return hasSpoken() || !program.IsRunning(); }) || !hasSpoken())
        throw std::runtime_error(name + " did not start: " + program.Errors());
    const std::string output = program.Output();
    return output.substr(0, output.find('\n'));
}

std::string ScreenGeometry(int depth, int width, int height)
{
    return std::to_string(width) + 'x' + std::to_string(height) + 'x' + std::to_string(depth);
}

} // namespace

VirtualDisplay::VirtualDisplay(int depth, int width, int height)
    : server_({"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-extension", "GLX", "-screen", "0",
               ScreenGeometry(depth, width, height)}),
      name_(':' + AwaitFirstLine(server_, "Xvfb")),
      display_("DISPLAY", name_)
{
}

void VirtualDisplay::StartWindowManager()
{
    windowManager_.emplace(std::vector<std::string>{"openbox", "--sm-disable", "--startup", "echo ready"});
    AwaitFirstLine(*windowManager_, "openbox");
}

} // namespace Testing
