#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Testing {

/// The System V objects of a machine's root, by id: once a key file is gone, another process may make
/// a file of the same key, so a test follows an object by its id, which the kernel does not reuse soon.
struct IpcObjects {
    std::vector<int> semaphoreSets;
    std::vector<int> segments;
};

/// The objects whose key files (sem... and shm...) lie in `keyFolder`, the tmp/ folder of a root.
IpcObjects IpcObjectsOf(const std::filesystem::path& keyFolder);
/// Those of `objects` that still exist.
IpcObjects Surviving(const IpcObjects& objects);

/// Puts the calling process, and what it starts from then on, in a System V namespace of its own: empty at
/// first and gone with its last process, so that a test can count every object that a program leaves. Root
/// needs nothing more; another user also takes a user namespace in which their ids stay the same, which the
/// kernel allows only while the process has one thread. Throws when the kernel refuses.
void EnterPrivateIpcNamespace();
/// As EnterPrivateIpcNamespace, but answers why the kernel refused, as in a chroot or most containers, for
/// the test to skip with; nothing once the process is in its namespace.
std::optional<std::string> TryToEnterPrivateIpcNamespace();
/// Every object of the calling process's namespace, whoever made it.
IpcObjects AllIpcObjects();

/// Removes the objects of the key files in `keyFolder` that nobody uses any more, and their files, by the
/// driver's own rule and under the files' locks (Protocol::RemoveIfAbandoned). The driver removes them
/// itself when its last user ends well; a user that was killed leaves them, and they would last until the
/// machine restarts. A segment is given a moment for the mappings of a process just killed to go.
void RemoveAbandonedIpcObjects(const std::filesystem::path& keyFolder);
/// As RemoveAbandonedIpcObjects, for each root in the tree of `folder`: a test may keep a machine's root
/// inside a folder of its own.
void RemoveAbandonedIpcObjectsUnder(const std::filesystem::path& folder);

} // namespace Testing
