#include "support/Files.h"

#include "protocol/IpcObjects.h"
#include "support/IpcObjects.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Testing {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNamePrefix = "tessacq-test-";
/// What mkdtemp gives, and the mark of a folder whose maker holds the lock.
constexpr mode_t kUnmarkedMode = 0700;
constexpr mode_t kMarkedMode = kUnmarkedMode | S_ISVTX;

int OpenFolder(const fs::path& folder)
{
    return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

bool IsMarkedAndOurs(const fs::path& folder)
{
    struct stat status {};
    return lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid() &&
           (status.st_mode & 07777) == kMarkedMode;
}

/// Whether a machine's root in the tree still has a key file, whose object a process then still uses.
bool HoldsKeyFiles(const fs::path& folder)
{
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && entry != end; entry.increment(error)) {
        if (entry->path().parent_path().filename() == "tmp" &&
            Protocol::IpcKindOf(entry->path().filename().string()))
            return true;
    }
    return false;
}

} // namespace

TemporaryDirectory::TemporaryDirectory()
{
    std::string pattern = fs::temp_directory_path() / (std::string(kNamePrefix) + "XXXXXX");
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), pattern);
    path_ = pattern;
    // The mark comes once the lock is held, so that a marked folder whose lock is free has been let go.
    lock_ = OpenFolder(path_);
    if (lock_ < 0 || flock(lock_, LOCK_SH) != 0 || fchmod(lock_, kMarkedMode) != 0) {
        const int error = errno;
        if (lock_ >= 0)
            close(lock_);
        rmdir(path_.c_str());
        throw std::system_error(error, std::generic_category(), "cannot hold " + pattern);
    }
}

TemporaryDirectory::~TemporaryDirectory()
{
    // Objects that a process still uses keep their key files, without which nobody could find them again:
    // the folder then stays, marked, and the next run's clean-up takes it once they are abandoned.
    RemoveAbandonedIpcObjectsUnder(path_);
    std::error_code ignored;
    if (!HoldsKeyFiles(path_))
        fs::remove_all(path_, ignored);
    if (lock_ >= 0)
        close(lock_);
}

std::vector<fs::path> RemoveAbandonedTemporaryDirectories(const fs::path& parent)
{
    std::vector<fs::path> removed;
    std::error_code error;
    for (fs::directory_iterator entry(parent, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path folder = entry->path();
        if (!folder.filename().string().starts_with(kNamePrefix) || !IsMarkedAndOurs(folder))
            continue;
        const int lock = OpenFolder(folder);
        if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) == 0) {
            RemoveAbandonedIpcObjectsUnder(folder);
            std::error_code ignored;
            if (!HoldsKeyFiles(folder) && fs::remove_all(folder, ignored) != static_cast<std::uintmax_t>(-1))
                removed.push_back(folder);
        }
        if (lock >= 0)
            close(lock);
    }
    return removed;
}

std::string ReadFile(const std::filesystem::path& path)
{
    const std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void WriteFile(const std::filesystem::path& path, std::string_view content)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    if (!(file << content << std::flush))
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace Testing
