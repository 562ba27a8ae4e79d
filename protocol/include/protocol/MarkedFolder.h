// The folders in the temporary folder that hold machines' roots, and when a run may take one away. The
// simulator's launcher and the tests' fixtures make, mark and remove them by this one rule, so that neither
// takes what the other, or another run of either, still uses.
#pragma once

#include "protocol/IpcObjects.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Protocol {

/// The System V namespace of the calling process, as its folders' names carry it: the device and inode of
/// /proc/self/ns/ipc. Empty when /proc cannot tell; such a process takes no folder away but its own.
inline std::string IpcNamespaceTag()
{
    struct stat status {};
    if (stat("/proc/self/ns/ipc", &status) != 0)
        return {};
    char tag[40];
    std::snprintf(tag, sizeof tag, "%llx.%llx", static_cast<unsigned long long>(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    return tag;
}

namespace Detail {

/// Whether a folder holds key files: a folder named tmp does, as in a machine's root.
enum class FolderKind { Other, KeyFolder };
/// What a pass over a tree removes: its key files alone, or everything.
enum class Removal { KeyFilesOnly, Everything };

/// Removes the key files in the tree of `folder` by RemoveIfAbandoned, and with Removal::Everything,
/// everything else too, with the folders that end empty; links are not followed. A key file is a sem...
/// or shm... file in a key folder. Answers whether all that it was to remove went.
inline bool RemoveTree(const std::filesystem::path& folder, FolderKind kind, Removal removal)
{
    namespace fs = std::filesystem;
    const bool isKeysOnly = removal == Removal::KeyFilesOnly;
    bool isEmptied = true;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path path = entry->path();
        std::error_code ignored;
        if (entry->symlink_status(ignored).type() == fs::file_type::directory) {
            const FolderKind inner = path.filename() == "tmp" ? FolderKind::KeyFolder : FolderKind::Other;
            isEmptied = RemoveTree(path, inner, removal) && isEmptied;
        } else if (kind == FolderKind::KeyFolder && IpcKindOf(path.filename().string()))
            isEmptied = RemoveIfAbandoned(path.c_str()) && isEmptied;
        else if (!isKeysOnly)
            isEmptied = unlink(path.c_str()) == 0 && isEmptied;
    }
    return !error && isEmptied && (isKeysOnly || rmdir(folder.c_str()) == 0);
}

} // namespace Detail

/// Removes `folder` with what it holds, unless a key file in it still keys an object that a process uses
/// or is making: the key files go first, each by RemoveIfAbandoned, and only once all have gone does the
/// rest go, a key file made meanwhile again by that rule. What stays keeps its objects' key files, by
/// which alone they can be found. Answers whether the folder is gone.
inline bool RemoveFolderUnlessInUse(const std::filesystem::path& folder)
{
    using Detail::FolderKind, Detail::Removal;
    return Detail::RemoveTree(folder, FolderKind::Other, Removal::KeyFilesOnly) &&
           Detail::RemoveTree(folder, FolderKind::Other, Removal::Everything);
}

/// A fresh folder `<prefix><namespace>-XXXXXX` in `parent`, held while this object lives: its process
/// holds a lock on it, and the folder carries the sticky bit to say so. Removing it is the owner's call
/// (Remove); the object only lets go of the lock.
///
/// The lock lasts while any process that shares it lives: one that forked from the holder, and, when the
/// folder is made `ForPrograms`, any program that such a process runs and whatever that program starts,
/// which inherit the descriptor. Throws when the folder cannot be made or held.
class MarkedFolder {
public:
    enum class Holders { ThisProcess, ForPrograms };

    MarkedFolder(const std::filesystem::path& parent, std::string_view prefix, Holders holders)
    {
        std::string name = parent / (std::string(prefix) + IpcNamespaceTag() + "-XXXXXX");
        if (!mkdtemp(name.data()))
            throw std::system_error(errno, std::generic_category(), "cannot make " + name);
        path_ = name;
        // The mark comes once the lock is held, so that a marked folder whose lock is free has been let go.
        const int inheritance = holders == Holders::ThisProcess ? O_CLOEXEC : 0;
        lock_ = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | inheritance);
        if (lock_ < 0 || flock(lock_, LOCK_SH) != 0 || fchmod(lock_, kMarkedMode) != 0) {
            const int error = errno;
            Release();
            rmdir(name.c_str());
            throw std::system_error(error, std::generic_category(), "cannot hold " + name);
        }
    }
    ~MarkedFolder() { Release(); }
    MarkedFolder(const MarkedFolder&) = delete;
    MarkedFolder& operator=(const MarkedFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    /// Lets go of this process's hold, and removes the folder by the rule of RemoveIfNoneHolds, even when
    /// its mark has since changed: it stays while another process, such as one that this one forked,
    /// still holds it, or while a process uses objects of its key files. Answers whether it went.
    bool Remove();

    /// Lets go of this process's hold. Other processes that share the lock still hold it.
    void Release()
    {
        if (lock_ >= 0)
            close(lock_);
        lock_ = -1;
    }

    /// What mkdtemp gives, and the mark of a folder whose maker holds the lock.
    static constexpr mode_t kUnmarkedMode = 0700;
    static constexpr mode_t kMarkedMode = kUnmarkedMode | S_ISVTX;

private:
    std::filesystem::path path_;
    int lock_ = -1;
};

namespace Detail {

/// Who asks to remove a marked folder: the object that made it, which knows it for its own, or somebody
/// who found it, for whom only this user's mark makes it one.
enum class Asker { Maker, Finder };

inline bool RemoveIfNoneHolds(const std::filesystem::path& folder, Asker asker)
{
    const int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (lock < 0)
        return false;
    struct stat status {};
    const bool isOwn = asker == Asker::Maker || (fstat(lock, &status) == 0 && status.st_uid == getuid() &&
                                                 (status.st_mode & 07777) == MarkedFolder::kMarkedMode);
    const bool isRemoved = isOwn && flock(lock, LOCK_EX | LOCK_NB) == 0 && RemoveFolderUnlessInUse(folder);
    close(lock);
    return isRemoved;
}

} // namespace Detail

/// Removes `folder`, a folder that MarkedFolder made, once it has been let go: it is this user's and
/// marked, no process holds its lock any more, and nothing in it is in use (RemoveFolderUnlessInUse).
/// Answers whether it went.
inline bool RemoveIfNoneHolds(const std::filesystem::path& folder)
{
    return Detail::RemoveIfNoneHolds(folder, Detail::Asker::Finder);
}

inline bool MarkedFolder::Remove()
{
    Release();
    return Detail::RemoveIfNoneHolds(path_, Detail::Asker::Maker);
}

/// As RemoveIfNoneHolds, for a folder that MarkedFolder made with `prefix` in the caller's System V
/// namespace; a folder of another namespace stays. From here the objects of its key files cannot be seen,
/// so that each would look abandoned.
inline bool RemoveIfLetGo(const std::filesystem::path& folder, std::string_view prefix)
{
    const std::string tag = IpcNamespaceTag();
    return !tag.empty() && folder.filename().string().starts_with(std::string(prefix) + tag + '-') &&
           RemoveIfNoneHolds(folder);
}

/// RemoveIfLetGo for each folder of `prefix` in `parent`. Answers those removed.
inline std::vector<std::filesystem::path> RemoveFoldersLetGo(const std::filesystem::path& parent,
                                                             std::string_view prefix)
{
    std::vector<std::filesystem::path> removed;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(parent, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix) && RemoveIfLetGo(entry->path(), prefix))
            removed.push_back(entry->path());
    }
    return removed;
}

} // namespace Protocol
