#include "sim/bus/PinnedPages.h"

#include "sim/bus/ProcessMemory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <linux/io_uring.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_read_range(void* address, unsigned long sizeBytes);
extern "C" void __tsan_write_range(void* address, unsigned long sizeBytes);
#endif

namespace Sim {
namespace {

/// The kernel's limits: the bytes of one registered buffer, and the slots of a table.
constexpr size_t kMaxSlotBytes = size_t{1} << 30;
constexpr uint32_t kSlotCount = 1U << 14;
/// The bytes that one request copies, at most; a board's gathered writes fit. The staging pipe may hold
/// fewer, where its user may not make it this large.
constexpr size_t kStagingBytes = size_t{1} << 20;
constexpr unsigned kRingEntries = 4;

/// Counts the forks on the child's side: a ring made before belongs to the parent, whose registered
/// buffers a request of the child would write into.
std::atomic<uint32_t> processGeneration{0};

std::string Because(const char* what, int error)
{
    return std::string(what) + " (" + std::strerror(error) + ")";
}

int RingSetup(unsigned entries, io_uring_params* parameters)
{
    return static_cast<int>(syscall(__NR_io_uring_setup, entries, parameters));
}

int RingEnter(int ring, unsigned toSubmit, unsigned minComplete, unsigned flags)
{
    return static_cast<int>(syscall(__NR_io_uring_enter, ring, toSubmit, minComplete, flags, nullptr, 0));
}

int RingRegister(int ring, unsigned opcode, const void* argument, unsigned count)
{
    return static_cast<int>(syscall(__NR_io_uring_register, ring, opcode, argument, count));
}

template <typename T>
std::atomic_ref<T> Shared(T* field)
{
    return std::atomic_ref<T>(*field);
}

} // namespace

/// An io_uring instance of this process, with a sparse table of registered buffers, and a memory file from
/// which its requests copy into them and into which they copy out of them. Requests run one at a time.
class PinRing {
public:
    /// The ring of this process, made at the first call; null, with `whyNot` set, where none can be had.
    static std::shared_ptr<PinRing> OfThisProcess(std::string& whyNot);

    PinRing() = default;
    ~PinRing();
    PinRing(const PinRing&) = delete;
    PinRing& operator=(const PinRing&) = delete;

    bool IsUsable() const { return generation_ == processGeneration.load() && !isBroken_.load(); }
    /// Registers the bytes in consecutive free slots; 0, or the errno with `whyNot`.
    int Pin(uint8_t* first, size_t sizeBytes, uint32_t& firstSlot, uint32_t& slotCount, std::string& whyNot);
    void Unpin(uint32_t firstSlot, uint32_t slotCount);
    /// Copy through `slot`, whose buffer must hold the bytes; 0 or the errno.
    int CopyInto(uint32_t slot, uint8_t* address, std::span<const uint8_t> data);
    int CopyOut(uint32_t slot, const uint8_t* address, std::span<uint8_t> data);

private:
    static void LockAtFork();
    static void UnlockInParent();
    static void ForgetInChild();

    int Open(std::string& whyNot);
    int Update(uint32_t firstSlot, const iovec* buffers, uint32_t count);
    /// Runs one request; its result, a count or -errno.
    int Run(const io_uring_sqe& request);
    /// Copies `sizeBytes` between the buffer of `slot` at `address` and the staging pipe, in as many
    /// requests as the kernel needs.
    int Copy(uint8_t opcode, uint32_t slot, uintptr_t address, size_t sizeBytes);
    /// Empties the staging pipe.
    void DrainStaging();

    static std::mutex processMutex;
    static std::shared_ptr<PinRing> ofThisProcess;
    static std::string whyNone;
    static uint32_t whyNoneGeneration;

    std::mutex mutex_;
    uint32_t generation_ = processGeneration.load();
    std::atomic<bool> isBroken_ = false;
    int ring_ = -1;
    /// A pipe, since the kernel copies from and into one at once, on the caller's thread, where it hands
    /// a copy from a file in memory to a worker thread of its own.
    int stagingRead_ = -1;
    int stagingWrite_ = -1;
    size_t stagingBytes_ = 0;
    void* rings_ = MAP_FAILED;
    size_t ringsBytes_ = 0;
    void* requests_ = MAP_FAILED;
    size_t requestsBytes_ = 0;
    uint32_t* sqHead_ = nullptr;
    uint32_t* sqTail_ = nullptr;
    uint32_t sqMask_ = 0;
    uint32_t* sqArray_ = nullptr;
    uint32_t* cqHead_ = nullptr;
    uint32_t* cqTail_ = nullptr;
    uint32_t cqMask_ = 0;
    io_uring_cqe* cqes_ = nullptr;
    std::vector<bool> isTaken_ = std::vector<bool>(kSlotCount);
};

std::mutex PinRing::processMutex;
std::shared_ptr<PinRing> PinRing::ofThisProcess;
std::string PinRing::whyNone;
uint32_t PinRing::whyNoneGeneration = 0;

void PinRing::LockAtFork()
{
    processMutex.lock();
}

void PinRing::UnlockInParent()
{
    processMutex.unlock();
}

void PinRing::ForgetInChild()
{
    processGeneration.fetch_add(1);
    processMutex.unlock();
}

std::shared_ptr<PinRing> PinRing::OfThisProcess(std::string& whyNot)
{
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(LockAtFork, UnlockInParent, ForgetInChild); });
    const std::lock_guard lock(processMutex);
    const uint32_t generation = processGeneration.load();
    if (ofThisProcess && ofThisProcess->generation_ == generation)
        return ofThisProcess;
    if (!whyNone.empty() && whyNoneGeneration == generation) {
        whyNot = whyNone;
        return nullptr;
    }
    auto ring = std::make_shared<PinRing>();
    if (ring->Open(whyNone) != 0) {
        whyNoneGeneration = generation;
        whyNot = whyNone;
        return nullptr;
    }
    whyNone.clear();
    ofThisProcess = ring;
    return ring;
}

int PinRing::Open(std::string& whyNot)
{
    io_uring_params parameters{};
    ring_ = RingSetup(kRingEntries, &parameters);
    if (ring_ < 0)
        return whyNot = Because("io_uring cannot be set up", errno), -1;
    if ((parameters.features & IORING_FEAT_SINGLE_MMAP) == 0)
        return whyNot = "io_uring of this kernel maps its rings apart", -1;
    ringsBytes_ = std::max(parameters.sq_off.array + parameters.sq_entries * sizeof(uint32_t),
                           parameters.cq_off.cqes + parameters.cq_entries * sizeof(io_uring_cqe));
    rings_ = mmap(nullptr, ringsBytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring_,
                  IORING_OFF_SQ_RING);
    requestsBytes_ = parameters.sq_entries * sizeof(io_uring_sqe);
    requests_ = mmap(nullptr, requestsBytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring_,
                     IORING_OFF_SQES);
    if (rings_ == MAP_FAILED || requests_ == MAP_FAILED)
        return whyNot = Because("the rings of io_uring cannot be mapped", errno), -1;
    auto* const base = static_cast<uint8_t*>(rings_);
    sqHead_ = reinterpret_cast<uint32_t*>(base + parameters.sq_off.head);
    sqTail_ = reinterpret_cast<uint32_t*>(base + parameters.sq_off.tail);
    sqMask_ = *reinterpret_cast<uint32_t*>(base + parameters.sq_off.ring_mask);
    sqArray_ = reinterpret_cast<uint32_t*>(base + parameters.sq_off.array);
    cqHead_ = reinterpret_cast<uint32_t*>(base + parameters.cq_off.head);
    cqTail_ = reinterpret_cast<uint32_t*>(base + parameters.cq_off.tail);
    cqMask_ = *reinterpret_cast<uint32_t*>(base + parameters.cq_off.ring_mask);
    cqes_ = reinterpret_cast<io_uring_cqe*>(base + parameters.cq_off.cqes);

    io_uring_rsrc_register table{};
    table.nr = kSlotCount;
    table.flags = IORING_RSRC_REGISTER_SPARSE;
    if (RingRegister(ring_, IORING_REGISTER_BUFFERS2, &table, sizeof table) < 0)
        return whyNot = Because("io_uring refuses a table of registered buffers", errno), -1;
    int staging[2];
    if (pipe2(staging, O_CLOEXEC | O_NONBLOCK) != 0)
        return whyNot = Because("the staging pipe of io_uring cannot be made", errno), -1;
    stagingRead_ = staging[0];
    stagingWrite_ = staging[1];
    fcntl(stagingWrite_, F_SETPIPE_SZ, static_cast<int>(kStagingBytes));
    const int pipeBytes = fcntl(stagingWrite_, F_GETPIPE_SZ);
    if (pipeBytes <= 0)
        return whyNot = Because("the staging pipe of io_uring has no room", errno), -1;
    stagingBytes_ = std::min(kStagingBytes, static_cast<size_t>(pipeBytes));
    return 0;
}

PinRing::~PinRing()
{
    // The mappings and the table of a ring inherited over fork are the parent's; only the descriptors are
    // the child's own.
    if (generation_ == processGeneration.load()) {
        if (rings_ != MAP_FAILED)
            munmap(rings_, ringsBytes_);
        if (requests_ != MAP_FAILED)
            munmap(requests_, requestsBytes_);
    }
    if (stagingRead_ >= 0)
        close(stagingRead_);
    if (stagingWrite_ >= 0)
        close(stagingWrite_);
    if (ring_ >= 0)
        close(ring_);
}

int PinRing::Update(uint32_t firstSlot, const iovec* buffers, uint32_t count)
{
    io_uring_rsrc_update2 update{};
    update.offset = firstSlot;
    update.data = reinterpret_cast<uintptr_t>(buffers);
    update.nr = count;
    const int updated = RingRegister(ring_, IORING_REGISTER_BUFFERS_UPDATE, &update, sizeof update);
    if (updated < 0)
        return errno;
    return static_cast<uint32_t>(updated) == count ? 0 : EAGAIN;
}

int PinRing::Pin(uint8_t* first, size_t sizeBytes, uint32_t& firstSlot, uint32_t& slotCount,
                 std::string& whyNot)
{
    const std::lock_guard lock(mutex_);
    const auto count = static_cast<uint32_t>((sizeBytes + kMaxSlotBytes - 1) / kMaxSlotBytes);
    const auto free = std::search_n(isTaken_.begin(), isTaken_.end(), count, false);
    if (free == isTaken_.end()) {
        whyNot = "all " + std::to_string(kSlotCount) + " slots of io_uring's buffer table are taken";
        return ENOSPC;
    }
    const auto slot = static_cast<uint32_t>(free - isTaken_.begin());
    std::vector<iovec> buffers(count);
    for (uint32_t i = 0; i < count; ++i)
        buffers[i] = {first + i * kMaxSlotBytes, std::min(kMaxSlotBytes, sizeBytes - i * kMaxSlotBytes)};
    if (const int error = Update(slot, buffers.data(), count)) {
        whyNot = Because("io_uring cannot pin the pages", error);
        std::vector<iovec> none(count);
        (void)Update(slot, none.data(), count);
        return error;
    }
    std::fill_n(isTaken_.begin() + slot, count, true);
    firstSlot = slot;
    slotCount = count;
    return 0;
}

void PinRing::Unpin(uint32_t firstSlot, uint32_t slotCount)
{
    if (generation_ != processGeneration.load())
        return;
    const std::lock_guard lock(mutex_);
    std::vector<iovec> none(slotCount);
    (void)Update(firstSlot, none.data(), slotCount);
    std::fill_n(isTaken_.begin() + firstSlot, slotCount, false);
}

int PinRing::Run(const io_uring_sqe& request)
{
    const uint32_t tail = *sqTail_;
    const uint32_t index = tail & sqMask_;
    static_cast<io_uring_sqe*>(requests_)[index] = request;
    sqArray_[index] = index;
    Shared(sqTail_).store(tail + 1, std::memory_order_release);
    for (;;) {
        const uint32_t head = Shared(cqHead_).load(std::memory_order_relaxed);
        if (head != Shared(cqTail_).load(std::memory_order_acquire)) {
            const int result = cqes_[head & cqMask_].res;
            Shared(cqHead_).store(head + 1, std::memory_order_release);
            return result;
        }
        const uint32_t unsubmitted = tail + 1 - Shared(sqHead_).load(std::memory_order_acquire);
        if (RingEnter(ring_, unsubmitted, 1, IORING_ENTER_GETEVENTS) < 0 && errno != EINTR) {
            // The request may still be queued; no later one can tell its answer apart.
            isBroken_ = true;
            return -errno;
        }
    }
}

int PinRing::Copy(uint8_t opcode, uint32_t slot, uintptr_t address, size_t sizeBytes)
{
    for (size_t done = 0; done < sizeBytes;) {
        io_uring_sqe request{};
        request.opcode = opcode;
        request.fd = opcode == IORING_OP_READ_FIXED ? stagingRead_ : stagingWrite_;
        request.off = 0;
        request.addr = address + done;
        request.len = static_cast<uint32_t>(sizeBytes - done);
        request.buf_index = static_cast<uint16_t>(slot);
        const int moved = Run(request);
        if (moved < 0)
            return -moved;
        if (moved == 0)
            return EIO;
        done += static_cast<size_t>(moved);
    }
    return 0;
}

void PinRing::DrainStaging()
{
    // What a failed copy left in the pipe would be taken for the start of the next one.
    uint8_t rest[4096];
    while (::read(stagingRead_, rest, sizeof rest) > 0) {
    }
}

int PinRing::CopyInto(uint32_t slot, uint8_t* address, std::span<const uint8_t> data)
{
    const std::lock_guard lock(mutex_);
    for (size_t done = 0; done < data.size();) {
        const size_t count = std::min(stagingBytes_, data.size() - done);
        // The pipe is empty and holds the whole count, so the write never waits.
        for (size_t staged = 0; staged < count;) {
            const ssize_t written = write(stagingWrite_, data.data() + done + staged, count - staged);
            if (written < 0 && errno != EINTR)
                return errno;
            staged += written > 0 ? static_cast<size_t>(written) : 0;
        }
        if (const int error =
                Copy(IORING_OP_READ_FIXED, slot, reinterpret_cast<uintptr_t>(address) + done, count)) {
            DrainStaging();
            return error;
        }
        done += count;
    }
    return 0;
}

int PinRing::CopyOut(uint32_t slot, const uint8_t* address, std::span<uint8_t> data)
{
    const std::lock_guard lock(mutex_);
    for (size_t done = 0; done < data.size();) {
        const size_t count = std::min(stagingBytes_, data.size() - done);
        if (const int error =
                Copy(IORING_OP_WRITE_FIXED, slot, reinterpret_cast<uintptr_t>(address) + done, count)) {
            DrainStaging();
            return error;
        }
        for (size_t read = 0; read < count;) {
            const ssize_t got = ::read(stagingRead_, data.data() + done + read, count - read);
            if (got < 0 && errno != EINTR) {
                const int error = errno;
                DrainStaging();
                return error;
            }
            if (got == 0)
                return EIO;
            read += got > 0 ? static_cast<size_t>(got) : 0;
        }
        done += count;
    }
    return 0;
}

namespace {

/// Whether the process still maps every page under the bytes.
bool IsMapped(const uint8_t* address, size_t sizeBytes)
{
    const auto pageBytes = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(address) / pageBytes * pageBytes;
    const uintptr_t end = reinterpret_cast<uintptr_t>(address) + sizeBytes;
    thread_local std::vector<unsigned char> residency;
    residency.resize((end - first + pageBytes - 1) / pageBytes);
    // mincore answers ENOMEM where a page is not mapped, whatever its protection.
    return mincore(reinterpret_cast<void*>(first), end - first, residency.data()) == 0 || errno != ENOMEM;
}

/// Calls `step(slot, bytes done, count)` for each part of the bytes that one slot holds; stops at an error.
template <typename Step>
int ForEachSlot(const uint8_t* rangeFirst, uint32_t firstSlot, const uint8_t* address, size_t sizeBytes,
                Step step)
{
    for (size_t done = 0; done < sizeBytes;) {
        const auto offset = static_cast<size_t>(address + done - rangeFirst);
        const size_t count = std::min(sizeBytes - done, kMaxSlotBytes - offset % kMaxSlotBytes);
        if (const int error = step(firstSlot + static_cast<uint32_t>(offset / kMaxSlotBytes), done, count))
            return error;
        done += count;
    }
    return 0;
}

} // namespace

PinnedRange::PinnedRange(uint8_t* first, size_t sizeBytes, bool mayPin) : first_(first)
{
    if (!mayPin) {
        fallbackReason_ = "the kernel refuses to pin them";
        return;
    }
    ring_ = PinRing::OfThisProcess(fallbackReason_);
    if (ring_ && ring_->Pin(first, sizeBytes, firstSlot_, slotCount_, fallbackReason_) != 0)
        ring_.reset();
}

PinnedRange::~PinnedRange()
{
    if (ring_)
        ring_->Unpin(firstSlot_, slotCount_);
}

bool PinnedRange::IsPinned() const
{
    return ring_ && ring_->IsUsable();
}

int PinnedRange::Write(uint8_t* address, std::span<const uint8_t> data) const
{
#if defined(__SANITIZE_ADDRESS__)
    // Memory that the allocator has taken back is still mapped; a store through it lets the sanitizer say
    // whose it is.
    if (__asan_region_is_poisoned(address, data.size())) {
        std::memcpy(address, data.data(), data.size());
        return 0;
    }
#endif
    int error = 0;
    if (IsPinned()) {
        error = ForEachSlot(first_, firstSlot_, address, data.size(),
                            [&](uint32_t slot, size_t done, size_t count) {
                                return ring_->CopyInto(slot, address + done, data.subspan(done, count));
                            });
        if (error == 0 && !IsMapped(address, data.size()))
            return EIO;
    } else {
        error = ProcessMemory::Write(address, data);
    }
#if defined(__SANITIZE_THREAD__)
    if (error == 0)
        __tsan_write_range(address, data.size());
#endif
    return error;
}

int PinnedRange::Read(const uint8_t* address, std::span<uint8_t> data) const
{
    const int error =
        IsPinned() ? ForEachSlot(first_, firstSlot_, address, data.size(),
                                 [&](uint32_t slot, size_t done, size_t count) {
                                     return ring_->CopyOut(slot, address + done, data.subspan(done, count));
                                 })
                   : ProcessMemory::Read(address, data);
#if defined(__SANITIZE_THREAD__)
    if (error == 0)
        __tsan_read_range(const_cast<uint8_t*>(address), data.size());
#endif
    return error;
}

} // namespace Sim
