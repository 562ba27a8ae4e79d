#include "api/os/Device.h"

#include "protocol/DeviceHost.h"
#include "protocol/Envelope.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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
    // The library stays loaded for good, as a kernel would.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    const auto find = [library](const char* name) { return library ? dlsym(library, name) : nullptr; };
    const DeviceCalls calls{reinterpret_cast<decltype(&TqHostOpen)>(find(Protocol::kHostOpenSymbol)),
                            reinterpret_cast<decltype(&TqHostClose)>(find(Protocol::kHostCloseSymbol)),
                            reinterpret_cast<decltype(&TqHostIoctl)>(find(Protocol::kHostIoctlSymbol))};
    if (calls.open && calls.close && calls.ioctl)
        return calls;
    std::fprintf(stderr, "libTessacq: %s is no device host%s\n", path,
                 library ? "" : ": it cannot be loaded");
    return {};
}

const DeviceCalls& Calls()
{
    static const DeviceCalls calls = [] {
        const char* host = secure_getenv(Protocol::kDeviceHostVariable);
        return host && *host ? LoadHost(host) : kSystemCalls;
    }();
    return calls;
}

} // namespace

bool SysOpenDevice(int& descriptor, const char* baseName, int index)
{
    char path[kMaxPathLength];
    const int length = std::snprintf(path, sizeof path, "/dev/%s%d", baseName, index);
    const bool canOpen = static_cast<size_t>(length) < sizeof path && Calls().open;
    const int opened = canOpen ? Calls().open(path, O_RDWR) : kNoDevice;
    descriptor = opened < 0 ? kNoDevice : opened;
    return SysIsDeviceHandleValid(descriptor);
}

void SysCloseDevice(int& descriptor)
{
    if (SysIsDeviceHandleValid(descriptor))
        Calls().close(descriptor);
    descriptor = kNoDevice;
}

bool SysDeviceIoControl(int descriptor, uint32_t code, const void* input, uint32_t inputSize, void* output,
                        uint32_t outputSize)
{
    TqDeviceIoRequest request{reinterpret_cast<uintptr_t>(input), reinterpret_cast<uintptr_t>(output),
                              inputSize, outputSize};
    return SysIsDeviceHandleValid(descriptor) && Calls().ioctl(descriptor, code, &request) == 0;
}

} // namespace Driver
