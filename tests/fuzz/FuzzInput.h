// Helpers that the fuzz targets share: inputs that the code under test reads by path, and a home of its
// own for code that keeps files there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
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

/// A fresh folder that serves as the home folder and as the machine's root for the whole run, so that
/// a fuzz run touches neither the user's settings nor the machine's. It goes at the end of the run.
class PrivateHome {
public:
    PrivateHome();
    ~PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace Fuzzing
