#include "support/IpcObjects.h"

#include "protocol/IpcKey.h"
#include "support/Wait.h"

#include <sys/sem.h>
#include <sys/shm.h>

#include <algorithm>

namespace Testing {
namespace {

namespace fs = std::filesystem;

/// The semaphore of the driver's sets that counts the processes that have the set open.
constexpr int kOpenersSemaphore = 1;
constexpr unsigned long kDriverSetSize = 2;

/// How long a killed process's mappings may take to go after it was reaped.
constexpr std::chrono::seconds kDetachPatience{2};

key_t KeyOf(const fs::path& keyFile)
{
    return ftok(keyFile.c_str(), Protocol::IpcProjectByte(keyFile.c_str()));
}

/// Calls `visit(name, key)` for each key file in the folder.
template <typename Visit>
void ForEachKeyFile(const fs::path& keyFolder, Visit visit)
{
    std::error_code error;
    for (fs::directory_iterator entry(keyFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (const key_t key = KeyOf(entry->path()); key != -1)
            visit(name, key);
    }
}

/// The argument that semctl takes, which each program declares itself.
union ControlArgument {
    int value;
    semid_ds* buf;
    unsigned short* array;
};

bool SetExists(int id)
{
    semid_ds status{};
    return semctl(id, 0, IPC_STAT, ControlArgument{.buf = &status}) == 0;
}

bool SegmentExists(int id)
{
    shmid_ds status{};
    return shmctl(id, IPC_STAT, &status) == 0;
}

bool IsAttached(int segment)
{
    shmid_ds status{};
    return shmctl(segment, IPC_STAT, &status) == 0 && status.shm_nattch != 0;
}

bool IsUnopened(int set)
{
    semid_ds status{};
    return semctl(set, 0, IPC_STAT, ControlArgument{.buf = &status}) == 0 &&
           status.sem_nsems == kDriverSetSize && semctl(set, kOpenersSemaphore, GETVAL) == 0;
}

} // namespace

IpcObjects IpcObjectsOf(const fs::path& keyFolder)
{
    IpcObjects objects;
    ForEachKeyFile(keyFolder, [&](const std::string& name, key_t key) {
        if (const int set = name.starts_with("sem") ? semget(key, 0, 0) : -1; set >= 0)
            objects.semaphoreSets.push_back(set);
        if (const int segment = name.starts_with("shm") ? shmget(key, 0, 0) : -1; segment >= 0)
            objects.segments.push_back(segment);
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
    const IpcObjects objects = IpcObjectsOf(keyFolder);
    for (const int set : objects.semaphoreSets) {
        if (IsUnopened(set))
            semctl(set, 0, IPC_RMID);
    }
    for (const int segment : objects.segments) {
        if (WaitUntil([&] { return !IsAttached(segment); }, kDetachPatience))
            shmctl(segment, IPC_RMID, nullptr);
    }
}

void RemoveAbandonedIpcObjectsUnder(const fs::path& folder)
{
    std::error_code error;
    constexpr auto kOptions = fs::directory_options::skip_permission_denied;
    for (fs::recursive_directory_iterator entry(folder, kOptions, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code ignored;
        if (entry->path().filename() == "tmp" && entry->is_directory(ignored))
            RemoveAbandonedIpcObjects(entry->path());
    }
}

} // namespace Testing
