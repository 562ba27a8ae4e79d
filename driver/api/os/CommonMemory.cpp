#include "api/os/CommonMemory.h"

#include "api/ErrorLog.h"
#include "api/Text.h"
#include "api/os/KeyFile.h"
#include "api/os/Mutex.h"
#include "api/os/SysEvent.h"
#include "portability/RootPath.h"

#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

namespace Driver {
namespace {

constexpr char kKeyFilePath[] = "/tmp/shmTESSACQ_COMMON_MEMORY";
constexpr char kMutexName[] = "TESSACQ_COMMON_MEMORY_MUTEX";

/// Blocks lie one after another; the size of each leads to the next.
struct BlockHeader {
    uint32_t sizeBytes;  ///< with the header
    uint32_t references; ///< 0 in a free block
    uint32_t idLow;
    uint32_t idHigh;
    uint32_t reserved[3];

    uint64_t Id() const { return uint64_t{idHigh} << 32 | idLow; }
};

constexpr uint32_t kGranuleBytes = 32;
constexpr uint32_t kSegmentBytes = 2 << 20;
// The first header starts where its payload, and so every payload, comes to lie on a granule.
constexpr uint32_t kHeapStart = kGranuleBytes - sizeof(BlockHeader);
constexpr uint32_t kHeapBytes = kSegmentBytes - kGranuleBytes;
static_assert(sizeof(BlockHeader) == 28);

/// The segment as this process has it attached.
class Segment {
public:
    Segment() : path_(Portability::RootPath(kKeyFilePath))
    {
        const std::lock_guard lock(mutex);
        if (mutex.IsValid())
            Attach();
        else
            problem_ = mutex.Problem();
        // What processes that died left behind is of no use once nobody else is attached.
        if (base_ && IsOnlyUser())
            *BlockAt(kHeapStart) = {kHeapBytes, 0, 0, 0, {}};
    }

    ~Segment()
    {
        if (!base_)
            return;
        const std::lock_guard lock(mutex);
        const KeyFile file(path_);
        use_ = KeyFileDescriptor();
        if (IsOnlyUser() && shmctl(id_, IPC_RMID, nullptr) == 0)
            file.Remove();
        shmdt(base_);
    }

    bool IsAttached() const { return base_ != nullptr; }
    /// Why it is not attached.
    const Unavailability& Problem() const { return problem_; }

    void* Allocate(size_t payloadBytes, uint64_t id, bool& created)
    {
        if (payloadBytes > kHeapBytes)
            return nullptr;
        const auto sizeBytes = static_cast<uint32_t>(
            (payloadBytes + sizeof(BlockHeader) + kGranuleBytes - 1) / kGranuleBytes * kGranuleBytes);
        const std::lock_guard lock(mutex);
        BlockHeader* bestFit = nullptr;
        for (BlockHeader* block = Checked(kHeapStart); block; block = Next(block)) {
            if (block->references != 0 && block->Id() == id)
                return block->sizeBytes == sizeBytes ? AddReference(block) : nullptr;
            if (block->references != 0)
                continue;
            AbsorbFreeNeighbours(block);
            if (block->sizeBytes >= sizeBytes && (!bestFit || block->sizeBytes < bestFit->sizeBytes))
                bestFit = block;
        }
        created = bestFit != nullptr;
        return bestFit ? AddReference(CarveFromEnd(bestFit, sizeBytes, id)) : nullptr;
    }

    void Free(void* payload)
    {
        const std::lock_guard lock(mutex);
        --(static_cast<BlockHeader*>(payload) - 1)->references;
    }

    // The wait for common memory says why it cannot be had, once the problem is known not to pass.
    CMutex mutex{kMutexName, CMutex::Failure::LeftToCaller};

private:
    void Attach()
    {
        const KeyFile file(path_);
        const key_t key = file.Key();
        if (key == -1) {
            problem_ = file.Problem();
            return;
        }
        // A segment that nobody of this namespace has attached, while the file is used, is not the users'.
        if (file.IsUsedOnlyFromAnotherNamespace([key] {
                shmid_ds status{};
                const int existing = shmget(key, 0, 0);
                return existing >= 0 && shmctl(existing, IPC_STAT, &status) == 0 && status.shm_nattch > 0;
            })) {
            problem_ = UsedFromAnotherNamespace(path_);
            return;
        }
        id_ = shmget(key, kSegmentBytes, IPC_CREAT | kIpcMode);
        if (id_ < 0) {
            const int error = errno;
            problem_ = {"the segment of the key file " + Escaped(path_) + " cannot be had (" +
                            (error == EINVAL ? "it exists with another size" : std::strerror(error)) + ")",
                        MayPass(error)};
            return;
        }
        void* address = shmat(id_, nullptr, 0);
        if (reinterpret_cast<intptr_t>(address) == -1) {
            const int error = errno;
            // A segment that its last user removed since shmget is made again on the next try.
            problem_ = {"the segment of the key file " + Escaped(path_) + " cannot be attached (" +
                            std::strerror(error) + ")",
                        MayPass(error) || error == EINVAL};
            return;
        }
        use_ = file.Use();
        if (!use_.IsValid()) {
            problem_ = {
                "the key file " + Escaped(path_) + " cannot be marked as used (" + std::strerror(errno) + ")",
                MayPass(errno)};
            shmdt(address);
            return;
        }
        base_ = static_cast<char*>(address);
    }

    bool IsOnlyUser() const
    {
        shmid_ds status{};
        return shmctl(id_, IPC_STAT, &status) == 0 && status.shm_nattch == 1;
    }

    BlockHeader* BlockAt(size_t offset) const { return reinterpret_cast<BlockHeader*>(base_ + offset); }
    size_t EndOf(BlockHeader* block) const
    {
        return reinterpret_cast<char*>(block) - base_ + block->sizeBytes;
    }

    /// Null at the end of the heap, and at a header that another process has damaged.
    BlockHeader* Checked(size_t offset) const
    {
        constexpr size_t kHeapEnd = kHeapStart + kHeapBytes;
        if (offset >= kHeapEnd)
            return nullptr;
        BlockHeader* block = BlockAt(offset);
        const bool isSound = block->sizeBytes != 0 && block->sizeBytes % kGranuleBytes == 0;
        return isSound && EndOf(block) <= kHeapEnd ? block : nullptr;
    }

    BlockHeader* Next(BlockHeader* block) const { return Checked(EndOf(block)); }

    void AbsorbFreeNeighbours(BlockHeader* block) const
    {
        for (const BlockHeader* next; (next = Next(block)) && next->references == 0;)
            block->sizeBytes += next->sizeBytes;
    }

    BlockHeader* CarveFromEnd(BlockHeader* free, uint32_t sizeBytes, uint64_t id) const
    {
        // The new header comes first: the chain is whole at every step, should the process die.
        BlockHeader* block = BlockAt(EndOf(free) - sizeBytes);
        std::memset(block + 1, 0, sizeBytes - sizeof(BlockHeader));
        *block = {sizeBytes, 0, static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32), {}};
        if (block != free)
            free->sizeBytes -= sizeBytes;
        return block;
    }

    static void* AddReference(BlockHeader* block)
    {
        ++block->references;
        return block + 1;
    }

    std::string path_;
    int id_ = -1;
    KeyFileDescriptor use_; ///< the mark that this process uses the segment (KeyFile::Use)
    char* base_ = nullptr;
    Unavailability problem_;
};

/// Keeps the segment attached for as long as this process holds a block.
class Attachment {
public:
    Segment* Retain()
    {
        const std::lock_guard lock(mutex_);
        if (users_++ == 0)
            segment_ = new Segment;
        return segment_;
    }

    void Release()
    {
        const std::lock_guard lock(mutex_);
        if (--users_ == 0)
            delete std::exchange(segment_, nullptr);
    }

    /// Only for a caller that has retained it.
    Segment& Held() const { return *segment_; }

private:
    std::mutex mutex_;
    Segment* segment_ = nullptr; // not freed at exit, when the driver's threads may still run
    size_t users_ = 0;
};

constinit Attachment attachment;

/// Takes and gives back a block of `id`. Answers why that cannot be done, or no reason when it can.
Unavailability Probe(uint64_t id)
{
    Segment* segment = attachment.Retain();
    Unavailability problem = segment->Problem();
    bool created = false;
    if (void* payload = segment->IsAttached() ? segment->Allocate(1, id, created) : nullptr) {
        segment->Free(payload);
        problem = {};
    } else if (segment->IsAttached()) {
        problem = {"it has no room for a block"};
    }
    attachment.Release();
    return problem;
}

} // namespace

void* CommonMemoryAlloc(size_t sizeBytes, uint64_t id, bool* created, TqStatus* status)
{
    Segment* segment = attachment.Retain();
    const bool isAttached = segment->IsAttached();
    bool isNew = false;
    void* payload = isAttached ? segment->Allocate(sizeBytes, id, isNew) : nullptr;
    if (!payload)
        attachment.Release();
    if (created)
        *created = isNew;
    if (status)
        *status = payload ? TQ_OK : isAttached ? TQ_INTERNAL_ERROR : TQ_SERVICE_ERROR;
    return payload;
}

void CommonMemoryFree(void* payload)
{
    if (!payload)
        return;
    attachment.Held().Free(payload);
    attachment.Release();
}

void CommonMemoryLock()
{
    attachment.Held().mutex.Lock();
}

void CommonMemoryUnlock()
{
    attachment.Held().mutex.Unlock();
}

void WaitForCommonMemory()
{
    constexpr uint64_t kProbeId = ~uint64_t{0};
    constexpr int kRetries = 100;
    constexpr uint32_t kRetryDelayMs = 100;
    for (int retries = 0;; ++retries) {
        Unavailability problem = Probe(kProbeId);
        if (problem.why.empty())
            return;
        if (!problem.mayPass || retries == kRetries) {
            if (problem.mayPass)
                problem.why +=
                    ", and waiting " + std::to_string(kRetries * kRetryDelayMs / 1000) + " s did not mend it";
            LogError("the common memory cannot be used: " + problem.why, TQ_SERVICE_ERROR);
            if (problem.isShown)
                WriteKeptLines(std::nullopt);
            throw TqStatus{TQ_SERVICE_ERROR};
        }
        SysSleep(kRetryDelayMs);
    }
}

} // namespace Driver
