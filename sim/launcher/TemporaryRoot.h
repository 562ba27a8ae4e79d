#pragma once

#include <filesystem>

namespace Launcher {

/// A fresh folder for a machine's files. It goes with the object, and so do the semaphores and the
/// shared memory that a killed program has left under its key files, unless a process still uses them.
class TemporaryRoot {
public:
    TemporaryRoot();
    ~TemporaryRoot();
    TemporaryRoot(const TemporaryRoot&) = delete;
    TemporaryRoot& operator=(const TemporaryRoot&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace Launcher
