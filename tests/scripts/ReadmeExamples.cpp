#include "ReadmeExamples.h"

#include "support/BuildPaths.h"
#include "support/Files.h"

#include <sstream>
#include <stdexcept>

namespace Testing {

namespace {

constexpr std::string_view kFence = "```";
constexpr std::string_view kAbridged = " ...";

bool IsCommand(const std::string& line)
{
    return line.starts_with("$ ") || line.starts_with("# ");
}

bool IsContinued(const std::string& command)
{
    return command.ends_with('\\');
}

} // namespace

TerminalExample ReadmeExampleAfter(std::string_view lead)
{
    const std::string text = ReadFile(SourceDirectory() / "README.md");
    const size_t start = text.find(lead);
    if (start == std::string::npos)
        throw std::runtime_error("the README has no \"" + std::string(lead) + "\"");

    std::istringstream lines(text.substr(start));
    bool inBlock = false;
    bool plain = false;
    TerminalExample example;
    for (std::string line; std::getline(lines, line);) {
        if (!inBlock && line.starts_with(kFence)) {
            inBlock = true;
            plain = line == kFence;
        } else if (inBlock && line == kFence) {
            if (plain)
                return example;
            inBlock = false;
        } else if (inBlock && plain) {
            if (!example.commands.empty() && IsContinued(example.commands.back()))
                example.commands.back() += '\n' + line;
            else if (IsCommand(line))
                example.commands.push_back(line.substr(2));
            else
                example.printed.push_back(line);
        }
    }
    throw std::runtime_error("the README shows no terminal after \"" + std::string(lead) + "\"");
}

std::string Abridged(const std::string& output, const std::vector<std::string>& printed)
{
    std::istringstream lines(output);
    std::string abridged;
    size_t index = 0;
    for (std::string line; std::getline(lines, line); ++index) {
        if (index < printed.size() && printed[index].ends_with(kAbridged)) {
            const std::string_view kept =
                std::string_view(printed[index]).substr(0, printed[index].size() - kAbridged.size());
            if (line.starts_with(kept) && line.size() > kept.size() && line[kept.size()] == ' ')
                line = std::string(kept) + std::string(kAbridged);
        }
        abridged += line + '\n';
    }
    return abridged;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace Testing
