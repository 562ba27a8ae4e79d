#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace Driver {

/// Every user of the machine shares the driver's semaphores and memory.
constexpr int kIpcMode = 0666;

/// Owns a descriptor of a key file's open file, which carries the file's locks, or -1. A child that the
/// process forks closes its copy of every one before fork returns there: the locks then stay the
/// parent's alone, and the child holds none of them until it takes its own.
class KeyFileDescriptor {
public:
    KeyFileDescriptor() = default;
    KeyFileDescriptor(KeyFileDescriptor&& other) noexcept;
    KeyFileDescriptor& operator=(KeyFileDescriptor&& other) noexcept;
    ~KeyFileDescriptor();

    /// As open(2); invalid, errno telling why, when it fails.
    static KeyFileDescriptor Open(const std::string& path, int flags, mode_t mode = 0);
    /// Another descriptor of the same open file; invalid, errno telling why, when there is none.
    KeyFileDescriptor Duplicate() const;

    bool IsValid() const { return descriptor_ >= 0; }
    int Get() const { return descriptor_; }

private:
    friend class OpenKeyFiles;
    int descriptor_ = -1;
};

/// Whether a call that failed with `error` may succeed later: a limit of the system that another process
/// may free, or an object that another process removed between two steps. ENOSPC counts as one, as the
/// System V calls give it for a full table of objects; a file system without room is another matter.
bool MayPass(int error);

/// Why a key file, or the object that it keys, cannot be had, and whether that may pass: a limit of the
/// system that another process may free, or an object that another process removed between two steps.
struct Unavailability {
    std::string why;
    bool mayPass = true;
    /// Whether standard error must hear of it too, and not only the log.
    bool isShown = false;
};

/// The file behind a SysV key, made if need be and locked while this object lives. Whoever creates or
/// removes the object of that key holds it, so that the two never interleave. What it holds is the file
/// that the path named once it was locked; its key and its removal are that file's, whatever takes the
/// name afterwards, as every process that shares the key files keys them (protocol/IpcObjects.h).
class KeyFile {
public:
    /// Blocks while another thread or process holds the file.
    explicit KeyFile(std::string path);
    ~KeyFile();

    bool IsHeld() const { return file_.IsValid(); }
    /// -1 when the file is not held: it could neither be opened nor made, or was not free.
    key_t Key() const;
    /// Why the file is not held, from the call that failed.
    Unavailability Problem() const;

    /// Whether a process of any System V namespace uses the object of the held file, through a use
    /// other than those that this object gave.
    bool IsUsedElsewhere() const;
    /// Whether a use of the held file is marked while `isUsedHere` finds nobody of this System V namespace
    /// using its object, so that its users are of another namespace. A process that ends gives up its
    /// share of the object (its count in a set, its attachment) a moment before the kernel closes its
    /// files and drops its mark: such a mark is given that moment to go, which blocks for up to a second.
    bool IsUsedOnlyFromAnotherNamespace(const std::function<bool()>& isUsedHere) const;
    /// Marks the held file as used for as long as the answer lives, by this process alone: a child that
    /// it forks holds no mark. Invalid when the file is not held or the mark cannot be taken.
    KeyFileDescriptor Use() const;

    /// Removes the held file's name, unless the name has gone to another file or another use of it is
    /// marked.
    void Remove() const;

private:
    std::string path_;
    KeyFileDescriptor file_;
    int error_ = 0;         ///< of the call that failed, when the file is not held
    bool isMaking_ = false; ///< whether that call was the one that makes the file
};

/// What a process of another System V namespace than the caller's shows: it marks the key file `path` as
/// used, while no object of its key, or none that a process uses, can be seen from here. Since the
/// objects cannot be shared, the caller must not use the file. Standard error hears of it as well as the
/// log: the log lies in a root that the other namespace's runs share, where this process's user may not
/// look for it.
Unavailability UsedFromAnotherNamespace(const std::string& path);

} // namespace Driver
