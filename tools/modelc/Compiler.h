#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ModelCompiler {

struct CompiledModel {
    std::string bytes; ///< the content of the .qpx file
    std::vector<std::filesystem::path> sources;
};

/// Throws std::runtime_error, whose message names the file and the line, for a source with an error.
CompiledModel Compile(const std::filesystem::path& source,
                      const std::vector<std::filesystem::path>& includeFolders);

} // namespace ModelCompiler
