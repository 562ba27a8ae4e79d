#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Testing {

/// A terminal that the README shows: what is typed after its prompts (`$` or `#`), and what is printed.
struct TerminalExample {
    /// Each command without its prompt. One continued with a backslash keeps its line breaks.
    std::vector<std::string> commands;
    /// The lines that the commands print. One that ends in " ..." stands for every line that begins
    /// with the part before it.
    std::vector<std::string> printed;
};

/// The first block without a language that follows `lead` in the README. Throws when there is none.
TerminalExample ReadmeExampleAfter(std::string_view lead);

/// `output` with each line cut as the line of `printed` at the same place is cut, so that a test can
/// compare it with the lines of `printed` joined.
std::string Abridged(const std::string& output, const std::vector<std::string>& printed);

/// The lines joined, each ended by a line break.
std::string Joined(const std::vector<std::string>& lines);

/// `text` with each `from` replaced by `to`.
std::string Replaced(std::string text, std::string_view from, std::string_view to);

} // namespace Testing
