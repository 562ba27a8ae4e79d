#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Testing {

/// A fresh folder that is removed, with all it holds, when the object goes. When it served as a machine's
/// root, the semaphores and shared memory of its key files go too, unless a process still uses them.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// Throws when the file cannot be read.
std::string ReadFile(const std::filesystem::path& path);
/// Makes the folders on the way. Throws when the file cannot be written.
void WriteFile(const std::filesystem::path& path, std::string_view content);

} // namespace Testing
