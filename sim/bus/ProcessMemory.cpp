#include "sim/bus/ProcessMemory.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_read_range(void* address, unsigned long sizeBytes);
extern "C" void __tsan_write_range(void* address, unsigned long sizeBytes);
#endif

namespace Sim::ProcessMemory {
namespace {

/// A descriptor of the memory file names the memory of the process that opened it, so a forked child
/// opens its own.
std::atomic<int> memoryFile{-1};

void ForgetAfterFork()
{
    const int inherited = memoryFile.exchange(-1);
    if (inherited >= 0)
        close(inherited);
}

/// -1 with errno set when the file cannot be opened.
int MemoryFile()
{
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, ForgetAfterFork); });
    int file = memoryFile.load();
    if (file >= 0)
        return file;
    const int opened = open("/proc/self/mem", O_RDWR | O_CLOEXEC);
    if (opened < 0)
        return -1;
    if (memoryFile.compare_exchange_strong(file, opened))
        return opened;
    close(opened);
    return file;
}

/// Moves all bytes, or answers the errno of the step that failed.
template <typename Step>
int Transfer(size_t sizeBytes, Step step)
{
    const int file = MemoryFile();
    if (file < 0)
        return errno;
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

} // namespace

int Write(uint8_t* address, std::span<const uint8_t> data)
{
#if defined(__SANITIZE_ADDRESS__)
    // Memory that the allocator has taken back is still mapped; a store through it lets the sanitizer say
    // whose it is, as it did for the board's writes before.
    if (__asan_region_is_poisoned(address, data.size())) {
        std::memcpy(address, data.data(), data.size());
        return 0;
    }
#endif
    const int error = Transfer(data.size(), [&](int file, size_t done) {
        return pwrite(file, data.data() + done, data.size() - done, Offset(address, done));
    });
#if defined(__SANITIZE_THREAD__)
    if (error == 0)
        __tsan_write_range(address, data.size());
#endif
    return error;
}

int Read(const uint8_t* address, std::span<uint8_t> data)
{
    const int error = Transfer(data.size(), [&](int file, size_t done) {
        return pread(file, data.data() + done, data.size() - done, Offset(address, done));
    });
#if defined(__SANITIZE_THREAD__)
    if (error == 0)
        __tsan_read_range(const_cast<uint8_t*>(address), data.size());
#endif
    return error;
}

} // namespace Sim::ProcessMemory
