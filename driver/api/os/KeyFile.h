#pragma once

#include "api/os/FileDescriptor.h"

#include <sys/types.h>

#include <string>

namespace Driver {

/// Every user of the machine shares the driver's semaphores and memory.
constexpr int kIpcMode = 0666;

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
    /// Removes the held file's name, unless the name has gone to another file.
    void Remove() const;

private:
    std::string path_;
    FileDescriptor file_;
};

} // namespace Driver
