#include "support/IpcObjects.h"

#include "protocol/IpcObjects.h"
#include "protocol/MarkedFolder.h"
#include "support/Wait.h"

#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace Testing {
namespace {

namespace fs = std::filesystem;

/// How long a killed process's mappings may take to go after it was reaped.
constexpr std::chrono::seconds kDetachPatience{2};

/// Calls `visit(path, kind)` for each key file in the folder.
template <typename Visit>
void ForEachKeyFile(const fs::path& keyFolder, Visit visit)
{
    std::error_code error;
    for (fs::directory_iterator entry(keyFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (const auto kind = Protocol::IpcKindOf(entry->path().filename().string()))
            visit(entry->path(), *kind);
    }
}

bool SetExists(int id)
{
    return semctl(id, 0, GETPID) != -1;
}

bool SegmentExists(int id)
{
    shmid_ds status{};
    return shmctl(id, IPC_STAT, &status) == 0;
}

bool IsAttached(const fs::path& keyFile)
{
    shmid_ds status{};
    const int segment = Protocol::IpcObjectOf(keyFile.c_str(), Protocol::IpcKind::Segment);
    return segment >= 0 && shmctl(segment, IPC_STAT, &status) == 0 && status.shm_nattch != 0;
}

} // namespace

std::string AnotherIpcNamespaceTag()
{
    // A tag names a namespace by the device and inode of its file in /proc: another inode is another
    // namespace.
    const std::string own = Protocol::IpcNamespaceTag();
    if (own.empty())
        throw std::runtime_error("cannot tell the System V namespace: /proc/self/ns/ipc is missing");
    const size_t dot = own.find('.');
    const unsigned long long inode = std::stoull(own.substr(dot + 1), nullptr, 16);
    char tag[40];
    std::snprintf(tag, sizeof tag, "%s.%llx", own.substr(0, dot).c_str(), inode ^ 1);
    return tag;
}

IpcObjects IpcObjectsOf(const fs::path& keyFolder)
{
    IpcObjects objects;
    ForEachKeyFile(keyFolder, [&](const fs::path& keyFile, Protocol::IpcKind kind) {
        if (const int id = Protocol::IpcObjectOf(keyFile.c_str(), kind); id >= 0)
            (kind == Protocol::IpcKind::SemaphoreSet ? objects.semaphoreSets : objects.segments)
                .push_back(id);
    });
    return objects;
}

IpcObjects Surviving(const IpcObjects& objects)
{
    IpcObjects surviving;
    std::ranges::copy_if(objects.semaphoreSets, std::back_inserter(surviving.semaphoreSets), SetExists);
    std::ranges::copy_if(objects.segments, std::back_inserter(surviving.segments), SegmentExists);
    return surviving;
}

void RemoveAbandonedIpcObjects(const fs::path& keyFolder)
{
    ForEachKeyFile(keyFolder, [](const fs::path& keyFile, Protocol::IpcKind kind) {
        if (kind == Protocol::IpcKind::Segment)
            (void)WaitUntil([&] { return !IsAttached(keyFile); }, kDetachPatience);
        Protocol::RemoveIfAbandoned(keyFile.c_str());
    });
}

void WaitForKilledUsersToDetachUnder(const fs::path& folder)
{
    std::error_code error;
    constexpr auto kOptions = fs::directory_options::skip_permission_denied;
    for (fs::recursive_directory_iterator entry(folder, kOptions, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code ignored;
        if (entry->path().filename() != "tmp" || !entry->is_directory(ignored))
            continue;
        ForEachKeyFile(entry->path(), [](const fs::path& keyFile, Protocol::IpcKind kind) {
            if (kind == Protocol::IpcKind::Segment)
                (void)WaitUntil([&] { return !IsAttached(keyFile); }, kDetachPatience);
        });
    }
}

} // namespace Testing
