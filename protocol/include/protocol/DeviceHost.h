// A device host: a shared library that stands between the driver library and the device files. When
// TESSACQ_DEVICE_HOST names one, its three functions are called in place of the system's.
//
// They behave like open(2), close(2) and ioctl(2): any thread may call them, an ioctl may block, and a
// failure answers -1 and sets errno.
#pragma once

extern "C" {

/// Opens a device file such as "/dev/unitqfilter0". Answers a descriptor that is not negative.
__attribute__((visibility("default"))) int TqHostOpen(const char* path, int flags);

__attribute__((visibility("default"))) int TqHostClose(int descriptor);

/// `argument` points to the request's envelope, a TqDeviceIoRequest.
__attribute__((visibility("default"))) int TqHostIoctl(int descriptor, unsigned long request, void* argument);
}

namespace Protocol {

constexpr char kDeviceHostVariable[] = "TESSACQ_DEVICE_HOST";

constexpr char kHostOpenSymbol[] = "TqHostOpen";
constexpr char kHostCloseSymbol[] = "TqHostClose";
constexpr char kHostIoctlSymbol[] = "TqHostIoctl";

} // namespace Protocol
