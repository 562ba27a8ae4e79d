#include "sim/bus/ProcessMemory.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Sim {
namespace {

/// Counts the forks on the child's side. A descriptor of the memory file names the memory of the process
/// that opened it, so one inherited over fork would reach the parent's.
std::atomic<uint32_t> forkCount{0};

void CountFork()
{
    forkCount.fetch_add(1);
}

/// The descriptor, or -errno, with the fork count of its process.
uint64_t OpenFile(uint32_t forks)
{
    const int file = open("/proc/self/mem", O_RDWR | O_CLOEXEC);
    return uint64_t{forks} << 32 | static_cast<uint32_t>(file >= 0 ? file : -errno);
}

int DescriptorOf(uint64_t file)
{
    return static_cast<int32_t>(static_cast<uint32_t>(file));
}

/// Moves all bytes, or answers the errno of the step that failed.
template <typename Step>
int Transfer(int file, size_t sizeBytes, Step step)
{
    if (file < 0)
        return -file;
    for (size_t done = 0; done < sizeBytes;) {
        const ssize_t moved = step(file, done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0)
            return errno;
        // A short count stops at a page that is not there; the next step says why.
        if (moved == 0)
            return EIO;
        done += static_cast<size_t>(moved);
    }
    return 0;
}

off_t Offset(const void* address, size_t done)
{
    return static_cast<off_t>(reinterpret_cast<uintptr_t>(address) + done);
}

uintptr_t PageBytes()
{
    return static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

ProcessMemory::ProcessMemory()
{
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, CountFork); });
    file_ = OpenFile(forkCount.load());
}

ProcessMemory::~ProcessMemory()
{
    if (const int file = DescriptorOf(file_.load()); file >= 0)
        close(file);
}

int ProcessMemory::File() const
{
    uint64_t file = file_.load(std::memory_order_acquire);
    const uint32_t forks = forkCount.load(std::memory_order_acquire);
    while (file >> 32 != forks) {
        const uint64_t opened = OpenFile(forks);
        if (file_.compare_exchange_strong(file, opened)) {
            // The child's copy of the parent's descriptor.
            if (DescriptorOf(file) >= 0)
                close(DescriptorOf(file));
            return DescriptorOf(opened);
        }
        if (DescriptorOf(opened) >= 0)
            close(DescriptorOf(opened));
    }
    return DescriptorOf(file);
}

int ProcessMemory::Write(uint8_t* address, std::span<const uint8_t> data) const
{
    return Transfer(File(), data.size(), [&](int file, size_t done) {
        return pwrite(file, data.data() + done, data.size() - done, Offset(address, done));
    });
}

int ProcessMemory::Read(const uint8_t* address, std::span<uint8_t> data) const
{
    return Transfer(File(), data.size(), [&](int file, size_t done) {
        return pread(file, data.data() + done, data.size() - done, Offset(address, done));
    });
}

bool ProcessMemory::IsWritable(const uint8_t* address, size_t sizeBytes)
{
    if (!address)
        return false;
    auto position = reinterpret_cast<uintptr_t>(address);
    const uintptr_t end = position + sizeBytes;
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return false;
    // The mappings come in the order of their addresses.
    char* line = nullptr;
    size_t capacity = 0;
    while (position < end && getline(&line, &capacity, maps) > 0) {
        uintptr_t low = 0, high = 0;
        char permissions[5] = "";
        if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %4s", &low, &high, permissions) != 3 ||
            high <= position)
            continue;
        if (low > position || permissions[1] != 'w')
            break;
        position = high;
    }
    std::free(line);
    std::fclose(maps);
    return position >= end;
}

const uint8_t* ProcessMemory::FirstUnmappedPage(const uint8_t* address, size_t sizeBytes)
{
    const uintptr_t pageBytes = PageBytes();
    const uintptr_t end = reinterpret_cast<uintptr_t>(address) + sizeBytes;
    unsigned char residency = 0;
    // mincore answers ENOMEM where a page is not mapped, whatever its protection.
    for (uintptr_t page = reinterpret_cast<uintptr_t>(address) / pageBytes * pageBytes; page < end;
         page += pageBytes) {
        if (mincore(reinterpret_cast<void*>(page), pageBytes, &residency) != 0 && errno == ENOMEM)
            return reinterpret_cast<const uint8_t*>(page);
    }
    return nullptr;
}

} // namespace Sim
