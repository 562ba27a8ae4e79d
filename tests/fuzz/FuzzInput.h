// Helpers that the fuzz targets share: inputs that the code under test reads by path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Fuzzing {

/// A file in memory, with no name on disk, holding the given bytes. Readers open it through `Path()`.
/// Aborts when the system refuses one, since a fuzz run without it means nothing.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    int descriptor_;
    std::string path_;
};

} // namespace Fuzzing
