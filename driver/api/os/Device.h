// Device files. When TESSACQ_DEVICE_HOST names a library, its functions replace the system's. The
// variable is read when a file is opened while no other is open.
#pragma once

#include <cstdint>

namespace Driver {

constexpr int kNoDevice = -1;

/// Opens /dev/<baseName><index> for reading and writing; on failure `descriptor` is kNoDevice.
bool SysOpenDevice(int& descriptor, const char* baseName, int index);
void SysCloseDevice(int& descriptor);

constexpr bool SysIsDeviceHandleValid(int descriptor)
{
    return descriptor != kNoDevice;
}

/// True when the core answered 0. May block.
bool SysDeviceIoControl(int descriptor, uint32_t code, const void* input, uint32_t inputSize, void* output,
                        uint32_t outputSize);

} // namespace Driver
