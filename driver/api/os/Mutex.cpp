#include "api/os/Mutex.h"

#include "api/ErrorLog.h"
#include "api/Text.h"
#include "api/os/KeyFile.h"
#include "portability/CriticalSection.h"
#include "portability/RootPath.h"
#include "protocol/IpcObjects.h"

#include <sys/sem.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <vector>

namespace Driver {

/// This process's use of one semaphore set. The lock is free at 0, which is how a new set starts, so
/// the set needs no initialisation that another process could overtake.
class CMutex::Semaphore {
public:
    /// The key file of the mutex `name`.
    static std::string PathOf(std::string_view name)
    {
        std::string path(kFolder);
        path.append("/").append(kFilePrefix).append(name);
        return Portability::RootPath(path);
    }

    /// Null when the set can neither be opened nor made, `problem` then saying why.
    static std::shared_ptr<Semaphore> Open(const std::string& path, Unavailability& problem)
    {
        struct Registry {
            std::mutex mutex;
            std::map<std::string, std::weak_ptr<Semaphore>> byPath;
        };
        static auto* registry = new Registry;

        const std::lock_guard lock(registry->mutex);
        std::erase_if(registry->byPath, [](const auto& entry) { return entry.second.expired(); });
        std::shared_ptr<Semaphore> semaphore = registry->byPath[path].lock();
        if (!semaphore)
            registry->byPath[path] = semaphore = std::make_shared<Semaphore>(path);
        problem = semaphore->problem_;
        return semaphore->id_ < 0 ? nullptr : semaphore;
    }

    explicit Semaphore(std::string path) : path_(std::move(path))
    {
        const KeyFile file(path_);
        const key_t key = file.Key();
        if (key == -1) {
            problem_ = file.Problem();
            return;
        }
        // A set that nobody of this namespace has open, while the file is used, is not the users' set.
        if (file.IsUsedOnlyFromAnotherNamespace([key] {
                const int existing = semget(key, 0, 0);
                return existing >= 0 && semctl(existing, kOpeners, GETVAL) > 0;
            })) {
            problem_ = UsedFromAnotherNamespace(path_);
            return;
        }
        id_ = semget(key, kSemaphoreCount, IPC_CREAT | kIpcMode);
        const bool isOpened = id_ >= 0 && Add(kOpeners, 1);
        int error = errno;
        if (isOpened) {
            if ((use_ = file.Use()).IsValid())
                return;
            error = errno;
            Add(kOpeners, -1);
        }
        id_ = -1;
        // A set of another size, or of a user that grants no access, stays so.
        problem_ = {
            "the set of the key file " + Escaped(path_) + " cannot be had (" + std::strerror(error) + ")",
            error != EINVAL && error != EACCES};
    }

    ~Semaphore()
    {
        if (id_ < 0)
            return;
        const KeyFile file(path_);
        use_ = KeyFileDescriptor();
        // Only its creator may remove a set; for anyone else it stays, with its key file, for reuse.
        if (Add(kOpeners, -1) && semctl(id_, kOpeners, GETVAL) == 0 && semctl(id_, 0, IPC_RMID) == 0)
            file.Remove();
    }

    void Lock()
    {
        threads_.lock();
        sembuf waitForZeroAndTake[] = {{kLock, 0, 0}, {kLock, 1, SEM_UNDO}};
        if (++depth_ == 1)
            Operate(waitForZeroAndTake);
    }

    void Unlock()
    {
        if (--depth_ == 0)
            Add(kLock, -1);
        threads_.unlock();
    }

    /// Where the key files lie, each named after its mutex.
    static constexpr std::string_view kFolder = "/tmp";
    static constexpr std::string_view kFilePrefix = Protocol::kSemaphoreSetPrefix;

private:
    static constexpr unsigned short kLock = Protocol::kMutexLock;
    static constexpr unsigned short kOpeners = Protocol::kMutexOpeners;
    static constexpr int kSemaphoreCount = Protocol::kMutexSemaphoreCount;

    bool Operate(std::span<sembuf> operations) const
    {
        while (semop(id_, operations.data(), operations.size()) != 0) {
            if (errno != EINTR)
                return false;
        }
        return true;
    }

    bool Add(unsigned short semaphore, short amount) const
    {
        sembuf operation{semaphore, amount, SEM_UNDO | IPC_NOWAIT};
        return Operate({&operation, 1});
    }

    std::string path_;
    int id_ = -1;
    KeyFileDescriptor use_; ///< the mark that this process uses the set (KeyFile::Use)
    Unavailability problem_;
    Portability::CriticalSection threads_;
    int depth_ = 0;
};

CMutex::CMutex(std::string_view name, Failure failure)
{
    // Names also come out of common memory, which anyone can write: none may lead to another folder.
    if (!name.empty() && name.find('/') == std::string_view::npos)
        semaphore_ = Semaphore::Open(Semaphore::PathOf(name), problem_);
    else
        problem_ = {"the name " + Quoted(name) + " cannot name a mutex", false};
    if (semaphore_ || failure == Failure::LeftToCaller)
        return;
    LogError("the mutex " + Quoted(name) + " cannot be had: " + problem_.why, TQ_INTERNAL_ERROR);
    if (problem_.isShown)
        WriteKeptLines(std::nullopt);
}

void CMutex::RemoveAbandoned(std::string_view prefix)
{
    const std::string filePrefix = std::string(Semaphore::kFilePrefix) + std::string(prefix);
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(Portability::RootPath(Semaphore::kFolder), error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string fileName = entry->path().filename().string();
        if (fileName.starts_with(filePrefix))
            names.push_back(fileName.substr(Semaphore::kFilePrefix.size()));
    }
    // Each opener counts for as long as it lives, and opening or closing holds the file.
    for (const std::string& name : names)
        Protocol::RemoveIfAbandoned(Semaphore::PathOf(name).c_str());
}

void CMutex::Lock()
{
    if (semaphore_)
        semaphore_->Lock();
}

void CMutex::Unlock()
{
    if (semaphore_)
        semaphore_->Unlock();
}

} // namespace Driver
