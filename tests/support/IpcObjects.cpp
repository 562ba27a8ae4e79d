#include "support/IpcObjects.h"

#include "protocol/IpcObjects.h"
#include "support/Wait.h"

#include <sched.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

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

void WriteProcessFile(const char* name, const std::string& content)
{
    std::ofstream file(std::string("/proc/self/") + name);
    if (!(file << content << std::flush))
        throw std::runtime_error(std::string("cannot write /proc/self/") + name);
}

/// The ids in the second column of a table of /proc/sysvipc, below its heading.
std::vector<int> IdsListedIn(const char* table)
{
    std::ifstream file(std::string("/proc/sysvipc/") + table);
    if (!file)
        throw std::runtime_error(std::string("cannot read /proc/sysvipc/") + table);
    std::vector<int> ids;
    std::string line;
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::istringstream columns(line);
        long long key = 0;
        int id = -1;
        if (columns >> key >> id)
            ids.push_back(id);
    }
    return ids;
}

} // namespace

void EnterPrivateIpcNamespace()
{
    if (unshare(CLONE_NEWIPC) == 0)
        return;
    if (errno != EPERM)
        throw std::system_error(errno, std::generic_category(), "unshare of the System V namespace");
    const std::string user = std::to_string(getuid());
    const std::string group = std::to_string(getgid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWIPC) != 0)
        throw std::system_error(errno, std::generic_category(),
                                "unshare of the user and System V namespaces");
    WriteProcessFile("setgroups", "deny");
    WriteProcessFile("uid_map", user + ' ' + user + " 1");
    WriteProcessFile("gid_map", group + ' ' + group + " 1");
}

std::optional<std::string> TryToEnterPrivateIpcNamespace()
try {
    EnterPrivateIpcNamespace();
    return std::nullopt;
} catch (const std::system_error& refusal) {
    return std::string("needs a System V namespace of its own, which the kernel refused: ") + refusal.what();
}

IpcObjects AllIpcObjects()
{
    return {IdsListedIn("sem"), IdsListedIn("shm")};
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
