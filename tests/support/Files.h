#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Testing {

/// A fresh folder, tessacq-test-* in the temporary folder, that is removed with all it holds when the
/// object goes. When it served as a machine's root, the semaphores and shared memory of its key files go
/// too. While a process still uses one of them, the folder stays instead, so that they can still be found.
///
/// A test that is killed leaves it too. RemoveAbandonedTemporaryDirectories finds both: while the object
/// lives, its process (and any that it forked without running another program) holds a lock on the
/// folder, and the folder carries the sticky bit to say so.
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
    int lock_ = -1;
};

/// Removes the folders of TemporaryDirectory in `parent` that this user's tests left when they were killed,
/// as an interrupted run leaves them, and the semaphores and shared memory of their roots. A folder whose
/// objects a process still uses stays, so that they can still be found; so does one whose test lives, and
/// one that carries no mark. Answers the folders removed.
std::vector<std::filesystem::path> RemoveAbandonedTemporaryDirectories(const std::filesystem::path& parent);

/// Throws when the file cannot be read.
std::string ReadFile(const std::filesystem::path& path);
/// Makes the folders on the way. Throws when the file cannot be written.
void WriteFile(const std::filesystem::path& path, std::string_view content);

} // namespace Testing
