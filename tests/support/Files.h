#pragma once

#include "protocol/MarkedFolder.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Testing {

/// A fresh folder, tessacq-test-* in the temporary folder, that is removed with all it holds when the
/// object goes. When it served as a machine's root, the semaphores and shared memory of its key files go
/// too. While a process still uses one of them, the folder stays instead, so that they can still be found;
/// so it does while a process that this one forked still holds it (Protocol::MarkedFolder::Remove).
///
/// A test that is killed leaves it too. RemoveAbandonedTemporaryDirectories finds both: while the object
/// lives, its process (and any that it forked without running another program) holds a lock on the
/// folder, and the folder carries the sticky bit to say so. Its name carries the System V namespace of the
/// process that made it, whose runs alone may take it away.
class TemporaryDirectory {
public:
    TemporaryDirectory() : TemporaryDirectory(std::filesystem::temp_directory_path()) {}
    /// In `parent` rather than in the temporary folder.
    explicit TemporaryDirectory(const std::filesystem::path& parent);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& Path() const { return folder_.Path(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return Path() / name; }

private:
    Protocol::MarkedFolder folder_;
};

/// Removes the folders of TemporaryDirectory in `parent` that this user's tests left when they were killed,
/// as an interrupted run leaves them, and the semaphores and shared memory of their roots. A folder whose
/// objects a process still uses stays, so that they can still be found; so does one whose test lives, one
/// that carries no mark, and one made in another System V namespace. Answers the folders removed.
std::vector<std::filesystem::path> RemoveAbandonedTemporaryDirectories(const std::filesystem::path& parent);

/// Throws when the file cannot be read.
std::string ReadFile(const std::filesystem::path& path);
/// Makes the folders on the way. Throws when the file cannot be written.
void WriteFile(const std::filesystem::path& path, std::string_view content);

} // namespace Testing
