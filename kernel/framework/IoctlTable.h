// From a request code to the member of a board device that serves it.
#pragma once

#include "framework/Allocation.h"
#include "framework/IoRequest.h"
#include "protocol/Envelope.h"

namespace Framework {

template <typename Device>
struct IoctlEntry {
    uint32_t code; ///< only its function number counts; the caller's code gives the method
    int32_t (Device::*handler)(const IoRequest& request);
    int32_t nullBufferResult = kRefused; ///< the answer to a null address that comes with a size
};

/// The code of a function that has no request name of its own: one that a table answers with a fixed
/// result.
constexpr uint32_t FunctionCode(uint32_t function)
{
    return TQ_IOCTL_CODE(function, TQ_METHOD_DIRECT);
}

/// The generic functions, followed by `FamilyLength` family functions. Build it as a constexpr, from one
/// or more lists of rows that name each function once.
template <typename Device, uint32_t FamilyLength>
class IoctlTable {
public:
    template <size_t... Counts>
    constexpr IoctlTable(const IoctlEntry<Device> (&... rows)[Counts])
    {
        (Add(rows), ...);
    }

    /// The index of the code's handler, or -1. The code's device type and access bits do not matter.
    constexpr int32_t LookupIoctlHandler(uint32_t code) const
    {
        const int32_t index = IndexOf(code);
        return index >= 0 && entries_[index].handler ? index : -1;
    }

    constexpr const IoctlEntry<Device>* Entries() const { return entries_; }

private:
    static constexpr uint32_t kGenericLength = 33;

    template <size_t Count>
    constexpr void Add(const IoctlEntry<Device> (&rows)[Count])
    {
        for (const IoctlEntry<Device>& row : rows)
            entries_[IndexOf(row.code)] = row;
    }

    static constexpr int32_t IndexOf(uint32_t code)
    {
        constexpr uint32_t kFamilyBit = 0x400;
        const uint32_t function = Protocol::FunctionOf(code);
        const uint32_t number = function & (kFamilyBit - 1);
        if (function & kFamilyBit)
            return number < FamilyLength ? static_cast<int32_t>(kGenericLength + number) : -1;
        return number < kGenericLength ? static_cast<int32_t>(number) : -1;
    }

    IoctlEntry<Device> entries_[kGenericLength + FamilyLength]{};
};

/// Calls a handler with the buffers that the transfer method asks for. Takes no lock.
template <typename Device>
int32_t CallIoctlHandler(Device* device, const IoctlEntry<Device>* table, uint32_t index, uint32_t method,
                         FileSlot* file, const void* input, uint32_t inputSize, void* output,
                         uint32_t outputSize)
{
    const IoctlEntry<Device>& entry = table[index];
    if ((!input && inputSize != 0) || (!output && outputSize != 0))
        return entry.nullBufferResult;
    if (method != TQ_METHOD_COPY_OUT && method != TQ_METHOD_COPY_IN)
        return (device->*entry.handler)({file, input, inputSize, output, outputSize});

    COwnedArray<uint8_t> copy;
    if (!copy.Allocate(outputSize, NonPagedPool))
        return kRefused;
    if (method == TQ_METHOD_COPY_IN && outputSize != 0)
        OsMemCopy(copy.Get(), output, outputSize);
    const int32_t result = (device->*entry.handler)({file, input, inputSize, copy.Get(), outputSize});
    if (method == TQ_METHOD_COPY_OUT && result == kOk && outputSize != 0)
        OsMemCopy(output, copy.Get(), outputSize);
    return result;
}

inline void* CallerAddress(uint64_t address)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(address));
}

/// The body of a board device's Ioctl; -22 when the code has no handler.
template <typename Device, uint32_t FamilyLength>
int32_t DispatchIoctl(Device* device, const IoctlTable<Device, FamilyLength>& table, FileSlot* file,
                      uint32_t code, const TqDeviceIoRequest* request)
{
    const int32_t index = table.LookupIoctlHandler(code);
    if (index < 0 || !request)
        return kInvalid;
    const TqDeviceIoRequest envelope = *request;
    return CallIoctlHandler(device, table.Entries(), index, Protocol::MethodOf(code), file,
                            CallerAddress(envelope.inputAddress), envelope.inputSize,
                            CallerAddress(envelope.outputAddress), envelope.outputSize);
}

} // namespace Framework
