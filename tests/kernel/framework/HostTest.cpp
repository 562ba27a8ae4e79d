// The device host, as the driver library uses it.
#include "Bench.h"
#include "protocol/DeviceHost.h"
#include "sim/Installation.h"

#include <dlfcn.h>

namespace {

TEST(DeviceHost, BehavesLikeTheSystemCalls)
{
    Bench bench;
    void* host = dlopen(Sim::DeviceHostPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(host, nullptr) << dlerror();
    const auto open = reinterpret_cast<decltype(&TqHostOpen)>(dlsym(host, Protocol::kHostOpenSymbol));
    const auto close = reinterpret_cast<decltype(&TqHostClose)>(dlsym(host, Protocol::kHostCloseSymbol));
    const auto ioctl = reinterpret_cast<decltype(&TqHostIoctl)>(dlsym(host, Protocol::kHostIoctlSymbol));
    const auto errorOf = [](int result) { return result == -1 ? errno : 0; };

    EXPECT_EQ(errorOf(open("/dev/testcore1", 0)), ENOENT);
    const int descriptor = open("/dev/testcore0", 0);
    uint32_t status = 0;
    TqDeviceIoRequest request{0, reinterpret_cast<uintptr_t>(&status), 0, sizeof status};
    EXPECT_EQ(ioctl(descriptor, IOCTL_TQ_GET_BOARD_STATUS, &request), 0);
    EXPECT_EQ(status, Protocol::kBoardReady);
    EXPECT_EQ(errorOf(ioctl(descriptor, TQ_IOCTL_CODE(0x800, 0), &request)), EINVAL);
    EXPECT_EQ(errorOf(ioctl(descriptor, IOCTL_TQ_GET_BOARD_STATUS, nullptr)), EFAULT);
    EXPECT_EQ(close(descriptor), 0);
    EXPECT_EQ(errorOf(close(descriptor)), EBADF);
    EXPECT_EQ(errorOf(ioctl(descriptor, IOCTL_TQ_GET_BOARD_STATUS, &request)), EBADF);
    dlclose(host);
}

} // namespace
