#include "api/os/Device.h"

#include "api/Text.h"
#include "protocol/DeviceHost.h"
#include "protocol/Envelope.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace Driver {
namespace {

constexpr size_t kMaxPathLength = 80;

struct DeviceCalls {
    decltype(&TqHostOpen) open;
    decltype(&TqHostClose) close;
    decltype(&TqHostIoctl) ioctl;
};

constexpr DeviceCalls kSystemCalls{[](const char* path, int flags) { return open(path, flags | O_CLOEXEC); },
                                   [](int descriptor) { return close(descriptor); },
                                   [](int descriptor, unsigned long request, void* argument) {
                                       return ioctl(descriptor, request, argument);
                                   }};

/// A host that cannot be used must not fall back on the real devices: nothing opens then.
DeviceCalls LoadHost(const char* path)
{
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    const auto find = [library](const char* name) { return library ? dlsym(library, name) : nullptr; };
    const DeviceCalls calls{reinterpret_cast<decltype(&TqHostOpen)>(find(Protocol::kHostOpenSymbol)),
                            reinterpret_cast<decltype(&TqHostClose)>(find(Protocol::kHostCloseSymbol)),
                            reinterpret_cast<decltype(&TqHostIoctl)>(find(Protocol::kHostIoctlSymbol))};
    if (calls.open && calls.close && calls.ioctl)
        return calls;
    std::fprintf(stderr, "libTessacq: %s is no device host%s\n", Escaped(path).c_str(),
                 library ? "" : ": it cannot be loaded");
    return {};
}

/// The calls behind the device files. They are chosen again whenever a file is opened while none is
/// open, so that a program that closes all its boards, names another host and opens them again talks
/// to that host; an open file always keeps the calls that opened it. Any thread may call.
class DeviceHost {
public:
    /// Counts a file as open and answers the calls to open it with. Call Closed when it does not open.
    const DeviceCalls& Opening()
    {
        const std::lock_guard lock(mutex_);
        if (openCount_++ == 0)
            current_.store(&Choose(), std::memory_order_release);
        return Current();
    }

    void Closed()
    {
        const std::lock_guard lock(mutex_);
        if (openCount_ > 0)
            --openCount_;
    }

    /// The calls of the files that are open.
    const DeviceCalls& Current() const { return *current_.load(std::memory_order_acquire); }

private:
    const DeviceCalls& Choose()
    {
        const char* host = secure_getenv(Protocol::kDeviceHostVariable);
        if (!host || !*host)
            return kSystemCalls;
        // Each library is loaded once and stays loaded for good, as a kernel would.
        auto [loaded, isNew] = hosts_.try_emplace(host);
        if (isNew)
            loaded->second = LoadHost(host);
        return loaded->second;
    }

    std::mutex mutex_;
    size_t openCount_ = 0;
    std::atomic<const DeviceCalls*> current_{&kSystemCalls};
    std::map<std::string, DeviceCalls> hosts_;
};

DeviceHost& Host()
{
    // Never destroyed: a thread of the program may still end a request while it exits.
    static auto* host = new DeviceHost;
    return *host;
}

} // namespace

bool SysOpenDevice(int& descriptor, const char* baseName, int index)
{
    char path[kMaxPathLength];
    const int length = std::snprintf(path, sizeof path, "/dev/%s%d", baseName, index);
    const DeviceCalls& calls = Host().Opening();
    const bool canOpen = static_cast<size_t>(length) < sizeof path && calls.open;
    const int opened = canOpen ? calls.open(path, O_RDWR) : kNoDevice;
    descriptor = opened < 0 ? kNoDevice : opened;
    if (!SysIsDeviceHandleValid(descriptor))
        Host().Closed();
    return SysIsDeviceHandleValid(descriptor);
}

void SysCloseDevice(int& descriptor)
{
    if (SysIsDeviceHandleValid(descriptor)) {
        Host().Current().close(descriptor);
        Host().Closed();
    }
    descriptor = kNoDevice;
}

bool SysDeviceIoControl(int descriptor, uint32_t code, const void* input, uint32_t inputSize, void* output,
                        uint32_t outputSize)
{
    TqDeviceIoRequest request{reinterpret_cast<uintptr_t>(input), reinterpret_cast<uintptr_t>(output),
                              inputSize, outputSize};
    return SysIsDeviceHandleValid(descriptor) && Host().Current().ioctl(descriptor, code, &request) == 0;
}

} // namespace Driver
