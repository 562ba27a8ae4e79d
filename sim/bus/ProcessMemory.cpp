#include "sim/bus/ProcessMemory.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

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
    return Transfer(data.size(), [&](int file, size_t done) {
        return pwrite(file, data.data() + done, data.size() - done, Offset(address, done));
    });
}

int Read(const uint8_t* address, std::span<uint8_t> data)
{
    return Transfer(data.size(), [&](int file, size_t done) {
        return pread(file, data.data() + done, data.size() - done, Offset(address, done));
    });
}

} // namespace Sim::ProcessMemory
