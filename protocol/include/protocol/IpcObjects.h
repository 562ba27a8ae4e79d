// The System V objects that the driver's processes share through key files, and when one is left over.
// Every process that makes, uses or removes them must agree on it: the driver, the simulator's launcher
// and the tests' clean-up.
#pragma once

#include "protocol/IpcKey.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

namespace Protocol {

/// A named mutex is a set of these semaphores. The lock is free at 0, and the openers count the
/// processes that have the set open.
enum MutexSemaphore : unsigned short { kMutexLock, kMutexOpeners, kMutexSemaphoreCount };

/// What a key file keys, by the first letters of its name: "sem<name>" a named mutex's set, "shm<name>"
/// a memory segment.
enum class IpcKind { SemaphoreSet, Segment };
inline constexpr std::string_view kSemaphoreSetPrefix = "sem";
inline constexpr std::string_view kSegmentPrefix = "shm";

/// Nothing for a file that keys neither.
constexpr std::optional<IpcKind> IpcKindOf(std::string_view fileName)
{
    if (fileName.starts_with(kSemaphoreSetPrefix))
        return IpcKind::SemaphoreSet;
    if (fileName.starts_with(kSegmentPrefix))
        return IpcKind::Segment;
    return std::nullopt;
}

/// How every process opens a key file. The folder may be public: follow no link that somebody left there,
/// and never block on a pipe.
inline constexpr int kKeyFileFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

/// Lets go of the lock that the key file `keyFile` holds, as whoever holds one does before closing it:
/// closing alone would leave it locked while a process that another thread forked meanwhile lives.
inline void UnlockKeyFile(int keyFile)
{
    flock(keyFile, LOCK_UN);
}

/// The key of the object of the key file that `keyFile` has open, under the path `keyFilePath`: what ftok
/// gives for that path, taken from the open file, so that it stays the key of the file that its user
/// holds whatever the path names meanwhile. -1 when the file cannot be read, errno telling why.
inline key_t IpcKeyOf(int keyFile, const char* keyFilePath)
{
    struct stat status {};
    if (fstat(keyFile, &status) != 0)
        return -1;
    // As ftok packs it: the low bits of the inode and the device, under the project byte.
    const unsigned key = (static_cast<unsigned>(status.st_ino) & 0xffffu) |
                         (static_cast<unsigned>(status.st_dev) & 0xffu) << 16 |
                         (static_cast<unsigned>(IpcProjectByte(keyFilePath)) & 0xffu) << 24;
    return static_cast<key_t>(key);
}

/// The key of the object of whatever file `keyFilePath` names now; -1 when none is there. Only for a look
/// that locks nothing, as a test takes: whoever makes, uses or removes the object keys it by its open file.
inline key_t IpcKeyOf(const char* keyFilePath)
{
    return ftok(keyFilePath, IpcProjectByte(keyFilePath));
}

/// Whether the file that `keyFile` has open is still linked under `keyFilePath`: another process may have
/// removed it, or put another file in its place, since it was opened. Whoever holds a key file checks it
/// once locked, and again before it removes the name.
inline bool IsNamedBy(int keyFile, const char* keyFilePath)
{
    struct stat held {};
    struct stat named {};
    return fstat(keyFile, &held) == 0 && held.st_nlink != 0 && lstat(keyFilePath, &named) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

/// Every process that uses the object of a key file holds a read lock on the whole file, through an open
/// file of its own, for as long as it uses the object; it takes it once it has the object, and gives it up
/// before it removes it. The lock is not the flock that making and removing take, and unlike the objects,
/// it is seen from every System V namespace: it tells whether a process of any namespace still uses the
/// file. False when the lock cannot be taken.
inline bool MarkUsed(int keyFile)
{
    struct flock used {};
    used.l_type = F_RDLCK;
    used.l_whence = SEEK_SET;
    return fcntl(keyFile, F_OFD_SETLK, &used) == 0;
}

/// Whether a process, of whatever System V namespace, marks the file that `keyFile` has open as used
/// (MarkUsed) through another open file than this one.
inline bool IsUsedElsewhere(int keyFile)
{
    struct flock used {};
    used.l_type = F_WRLCK;
    used.l_whence = SEEK_SET;
    return fcntl(keyFile, F_OFD_GETLK, &used) == 0 && used.l_type != F_UNLCK;
}

/// The id of the existing object of `key`; -1 when there is none, errno telling why.
inline int IpcObjectOf(key_t key, IpcKind kind)
{
    if (key == -1)
        return -1;
    return kind == IpcKind::SemaphoreSet ? semget(key, 0, 0) : shmget(key, 0, 0);
}

/// The id of the existing object of whatever key file `keyFilePath` names now, as IpcKeyOf(path) looks.
inline int IpcObjectOf(const char* keyFilePath, IpcKind kind)
{
    return IpcObjectOf(IpcKeyOf(keyFilePath), kind);
}

namespace Detail {

/// The argument that semctl takes, which each program declares itself.
union SemaphoreControl {
    int value;
    semid_ds* buf;
    unsigned short* array;
};

inline bool IsUnusedSet(int set)
{
    semid_ds status{};
    return semctl(set, 0, IPC_STAT, SemaphoreControl{.buf = &status}) == 0 &&
           status.sem_nsems == kMutexSemaphoreCount && semctl(set, kMutexOpeners, GETVAL) == 0;
}

inline bool IsUnusedSegment(int segment)
{
    shmid_ds status{};
    return shmctl(segment, IPC_STAT, &status) == 0 && status.shm_nattch == 0;
}

/// The key file, locked as whoever makes or removes its object locks it, or nothing when it is not there,
/// when another holds it, or when it went while this waited for it. The lock is on what the path named
/// when it was opened; the path, which the object borrows, is used again only while it still names that
/// file.
class HeldKeyFile {
public:
    explicit HeldKeyFile(const char* path) : path_(path), descriptor_(open(path, kKeyFileFlags))
    {
        if (descriptor_ >= 0 && (flock(descriptor_, LOCK_EX | LOCK_NB) != 0 || !IsNamedByPath()))
            Release();
    }
    ~HeldKeyFile() { Release(); }
    HeldKeyFile(const HeldKeyFile&) = delete;
    HeldKeyFile& operator=(const HeldKeyFile&) = delete;

    bool IsHeld() const { return descriptor_ >= 0; }
    /// Whether a process uses the object of the held file (IsUsedElsewhere).
    bool IsUsed() const { return IsHeld() && IsUsedElsewhere(descriptor_); }
    /// The key of the held file; -1 when none is held.
    key_t Key() const { return IsHeld() ? IpcKeyOf(descriptor_, path_) : -1; }

    /// Removes the file's name, unless the name has gone to another file meanwhile.
    bool Unlink() const { return IsHeld() && IsNamedByPath() && unlink(path_) == 0; }

private:
    bool IsNamedByPath() const { return IsNamedBy(descriptor_, path_); }

    void Release()
    {
        if (descriptor_ < 0)
            return;
        UnlockKeyFile(descriptor_);
        close(descriptor_);
        descriptor_ = -1;
    }

    const char* path_;
    int descriptor_;
};

} // namespace Detail

/// Removes the object of the key file `path`, and then the file, when no process uses the object: a set
/// that no process has open, a segment that no process has attached. A key file without an object goes
/// too, unless a process marks it used: that process's objects lie in another System V namespace, which
/// cannot be seen from here. Whoever makes, opens, closes or removes an object holds its key file meanwhile,
/// so nothing in use can be lost; this never blocks for it, and leaves a file that another holds. Answers
/// whether the file is gone. A process that dies as the last user of an object leaves both behind, and the
/// object lasts until the machine restarts unless someone removes it.
inline bool RemoveIfAbandoned(const char* path)
{
    const auto fileName = std::string_view(path).substr(std::string_view(path).rfind('/') + 1);
    const std::optional<IpcKind> kind = IpcKindOf(fileName);
    const Detail::HeldKeyFile file(path);
    if (!kind || !file.IsHeld() || file.IsUsed())
        return false;
    const int id = IpcObjectOf(file.Key(), *kind);
    if (id < 0) {
        const bool hasNone = errno == ENOENT;
        return hasNone && file.Unlink();
    }
    const bool isRemoved = *kind == IpcKind::SemaphoreSet
                               ? Detail::IsUnusedSet(id) && semctl(id, 0, IPC_RMID) == 0
                               : Detail::IsUnusedSegment(id) && shmctl(id, IPC_RMID, nullptr) == 0;
    return isRemoved && file.Unlink();
}

} // namespace Protocol
