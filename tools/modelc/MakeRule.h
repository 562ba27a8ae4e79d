#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ModelCompiler {

/// A make rule by which `target` depends on each of `sources`, whose paths make reads back as they are:
/// "[", "*" and "?" get a backslash, and a "~" at the start, or after "./", becomes "[~]", with every
/// backslash of such a path doubled; then blanks, "#" and ":" get a backslash, with the backslashes before
/// them doubled, and
/// "$" is doubled.
/// Throws std::runtime_error, naming `ruleFile`, for a path that make cannot take in a rule: one with a
/// newline, ";" or "=", a source with "|" or a backslash at its end, a target with "%".
std::string MakeRule(const std::string& ruleFile, const std::string& target,
                     const std::vector<std::filesystem::path>& sources);

} // namespace ModelCompiler
