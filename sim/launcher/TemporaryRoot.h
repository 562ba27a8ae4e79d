#pragma once

#include "protocol/MarkedFolder.h"

#include <filesystem>

namespace Launcher {

/// A fresh folder for a machine's files, tessacq-sim-* in the temporary folder. It goes with the object,
/// and so do the semaphores and the shared memory that a killed program has left under its key files.
/// While a process still uses one of them, the root stays, key files and all: the process keeps its
/// machine, and the objects can still be found. A later run takes such a root away once nothing uses
/// them any more, as it takes the root of a launcher that was killed: making its own root, it first
/// removes those that this user's earlier runs in the same System V namespace left and let go.
///
/// The folder's lock passes to the program that the launcher runs, and to what that program starts: the
/// root stays while any of them lives, even once the launcher is killed. Throws when the folder cannot be
/// made or held.
class TemporaryRoot {
public:
    TemporaryRoot();
    ~TemporaryRoot();
    TemporaryRoot(const TemporaryRoot&) = delete;
    TemporaryRoot& operator=(const TemporaryRoot&) = delete;

    const std::filesystem::path& Path() const { return folder_.Path(); }

private:
    Protocol::MarkedFolder folder_;
};

} // namespace Launcher
