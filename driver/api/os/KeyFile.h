#pragma once

#include "api/os/FileDescriptor.h"

#include <sys/types.h>

#include <string>

namespace Driver {

/// Every user of the machine shares the driver's semaphores and memory.
constexpr int kIpcMode = 0666;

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
    /// Marks the held file as used for as long as the answer lives: by this process, any that it forks,
    /// and nobody else. Invalid when the file is not held or the mark cannot be taken.
    FileDescriptor Use() const;

    /// Removes the held file's name, unless the name has gone to another file or another use of it is
    /// marked.
    void Remove() const;

private:
    std::string path_;
    FileDescriptor file_;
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
