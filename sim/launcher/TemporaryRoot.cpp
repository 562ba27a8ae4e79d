#include "sim/launcher/TemporaryRoot.h"

#include "protocol/IpcObjects.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace Launcher {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNamePrefix = "tessacq-sim-";
/// What mkdtemp gives, and the mark of a root whose launcher holds the lock.
constexpr mode_t kUnmarkedMode = 0700;
constexpr mode_t kMarkedMode = kUnmarkedMode | S_ISVTX;

int OpenFolder(const fs::path& folder)
{
    return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

/// Whether the open folder is a root that this user's launcher made and marked.
bool IsMarkedAndOurs(int folder)
{
    struct stat status {};
    return fstat(folder, &status) == 0 && status.st_uid == getuid() &&
           (status.st_mode & 07777) == kMarkedMode;
}

/// Removes the objects of the root's key files that no process uses, with their files. Answers whether no
/// key file is left: one that stays keys an object that a process still uses, or is making.
bool RemoveAbandonedObjects(const fs::path& root)
{
    std::error_code error;
    fs::directory_iterator entry(root / "tmp", error);
    if (error)
        return error == std::errc::no_such_file_or_directory;
    bool isEmptied = true;
    for (; !error && entry != end(entry); entry.increment(error)) {
        if (Protocol::IpcKindOf(entry->path().filename().string()) &&
            !Protocol::RemoveIfAbandoned(entry->path().c_str()))
            isEmptied = false;
    }
    return isEmptied && !error;
}

/// Removes the roots in `parent` that this user's earlier runs left, unless a process still uses their
/// objects. A living launcher holds its root's lock, so that its root stays.
void RemoveAbandonedRoots(const fs::path& parent)
{
    std::error_code error;
    for (fs::directory_iterator entry(parent, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path root = entry->path();
        if (!root.filename().string().starts_with(kNamePrefix))
            continue;
        const int lock = OpenFolder(root);
        if (lock < 0)
            continue;
        std::error_code ignored;
        if (IsMarkedAndOurs(lock) && flock(lock, LOCK_EX | LOCK_NB) == 0 && RemoveAbandonedObjects(root))
            fs::remove_all(root, ignored);
        close(lock);
    }
}

} // namespace

TemporaryRoot::TemporaryRoot()
{
    const fs::path parent = fs::absolute(fs::temp_directory_path());
    RemoveAbandonedRoots(parent);
    std::string name = parent / (std::string(kNamePrefix) + "XXXXXX");
    if (!mkdtemp(name.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make " + name);
    path_ = name;
    // The mark comes once the lock is held, so that a marked root whose lock is free has been let go.
    lock_ = OpenFolder(path_);
    if (lock_ < 0 || flock(lock_, LOCK_SH) != 0 || fchmod(lock_, kMarkedMode) != 0) {
        const int error = errno;
        if (lock_ >= 0)
            close(lock_);
        rmdir(path_.c_str());
        throw std::system_error(error, std::generic_category(), "cannot hold " + name);
    }
}

TemporaryRoot::~TemporaryRoot()
{
    // Without its key file, an object that a process still uses could be found by no later run.
    std::error_code ignored;
    if (RemoveAbandonedObjects(path_))
        fs::remove_all(path_, ignored);
    close(lock_);
}

} // namespace Launcher
