#pragma once

#include "sim/boards/BoardTable.h"

#include <filesystem>
#include <optional>

namespace Launcher {

struct Options {
    bool wantsHelp = false;
    std::string boards = Sim::kDefaultBoards;
    std::optional<std::filesystem::path> root;
    /// The program and its arguments; a null follows them.
    std::span<char*> command;
};

/// `arguments` are those of main, without the first. Throws with a one-line complaint.
Options ParseOptions(std::span<char*> arguments);

std::string HelpText();

} // namespace Launcher
