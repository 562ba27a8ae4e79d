#pragma once

#include <filesystem>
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

/// The tag of a System V namespace other than the caller's, as the name of a folder that a run of that
/// namespace made carries it: from here, the objects of that folder's key files cannot be seen, and a key
/// file without an object is what such a folder looks like. Throws when /proc cannot tell the caller's.
std::string AnotherIpcNamespaceTag();

/// Removes the objects of the key files in `keyFolder` that nobody uses any more, and their files, by the
/// driver's own rule and under the files' locks (Protocol::RemoveIfAbandoned). The driver removes them
/// itself when its last user ends well; a user that was killed leaves them, and they would last until the
/// machine restarts. A segment is given a moment for the mappings of a process just killed to go.
void RemoveAbandonedIpcObjects(const std::filesystem::path& keyFolder);
/// Gives the mappings of processes just killed a moment to go, for each segment of a root in the tree of
/// `folder` (a test may keep a machine's root inside a folder of its own), so that a removal that follows
/// does not take a segment that only they held for one in use.
void WaitForKilledUsersToDetachUnder(const std::filesystem::path& folder);

} // namespace Testing
