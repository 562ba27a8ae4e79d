#include "sim/launcher/Options.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace Launcher {
namespace {

std::string TakeFirst(std::span<char*>& arguments)
{
    const std::string first = arguments.front();
    arguments = arguments.subspan(1);
    return first;
}

/// The value stands after an equals sign, or is the next argument.
std::string TakeValue(const std::string& option, std::span<char*>& arguments)
{
    if (const size_t equals = option.find('='); equals != std::string::npos)
        return option.substr(equals + 1);
    if (arguments.empty())
        throw std::invalid_argument(option + " needs a value");
    return TakeFirst(arguments);
}

} // namespace

Options ParseOptions(std::span<char*> arguments)
{
    Options options;
    while (!arguments.empty() && arguments.front()[0] == '-') {
        const std::string option = TakeFirst(arguments);
        const std::string name = option.substr(0, option.find('='));
        if (name == "--")
            break;
        if (name == "--help" || name == "-h")
            options.wantsHelp = true;
        else if (name == "--boards")
            options.boards = TakeValue(option, arguments);
        else if (name == "--root")
            options.root = TakeValue(option, arguments);
        else
            throw std::invalid_argument("unknown option '" + option + "'");
    }
    if (options.wantsHelp)
        return options;
    if (arguments.empty())
        throw std::invalid_argument("no program to run");
    Sim::ParseBoardList(options.boards);
    options.command = arguments;
    return options;
}

std::string HelpText()
{
    std::ostringstream text;
    text << "Usage: tessacq-sim [--boards a,b,...] [--root DIR] PROGRAM [ARGS...]\n"
            "Runs PROGRAM on a simulated machine and passes on its exit status.\n\n"
            "  --boards LIST  the boards to plug in (default: "
         << Sim::kDefaultBoards
         << ")\n"
            "  --root DIR     keep the machine's files in DIR instead of a temporary folder\n\n"
            "Boards:\n";
    size_t width = 0;
    for (const Sim::BoardType& type : Sim::BoardTypes())
        width = std::max(width, type.name.size());
    for (const Sim::BoardType& type : Sim::BoardTypes())
        text << "  " << std::left << std::setw(static_cast<int>(width + 1)) << type.name << type.description
             << '\n';
    return text.str();
}

} // namespace Launcher
