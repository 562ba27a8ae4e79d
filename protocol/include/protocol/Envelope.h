// How a request travels between the driver library and a kernel core.
//
// Every wire record spells out its padding and asserts its size, so that it is the same on x86-64
// and on i386.
#pragma once

#include <stddef.h>
#include <stdint.h>

/// The argument of every ioctl. Addresses are those of the calling process.
struct TqDeviceIoRequest {
    uint64_t inputAddress;
    uint64_t outputAddress;
    uint32_t inputSize;
    uint32_t outputSize;
};
static_assert(sizeof(TqDeviceIoRequest) == 24 && offsetof(TqDeviceIoRequest, inputSize) == 16);

/// The handler works on the caller's buffers.
constexpr uint32_t TQ_METHOD_DIRECT = 0;
/// The handler fills a kernel buffer, which reaches the caller's output when it succeeds.
constexpr uint32_t TQ_METHOD_COPY_OUT = 1;
/// The handler gets a kernel copy of the caller's output buffer, which carries data to be written.
constexpr uint32_t TQ_METHOD_COPY_IN = 2;

constexpr uint32_t TQ_IOCTL_CODE(uint32_t function, uint32_t method)
{
    constexpr uint32_t kDeviceType = 0x22;
    return kDeviceType << 16 | function << 2 | method;
}

namespace Protocol {

constexpr uint32_t kFirstGenericFunction = 0x800;
constexpr uint32_t kFirstFamilyFunction = 0xC00;

constexpr uint32_t FunctionOf(uint32_t code)
{
    return code >> 2 & 0xFFF;
}

constexpr uint32_t MethodOf(uint32_t code)
{
    return code & 3;
}

} // namespace Protocol
