// The memory on a board, which holds its DMA descriptors and its lookup tables.
#pragma once

#include "framework/IoRequest.h"
#include "framework/MemoryResource.h"

namespace Surfaces {

/// Where a board's own memory starts, as the board sees it.
constexpr uint32_t kLocalMemoryBase = 0x40000000;

/// A family's way into that memory.
class CLocalMemoryWriter {
public:
    /// Returns when the board has the data, or has not answered in time. Process context.
    virtual bool WriteLocalMemory(uint32_t localAddress, const void* source, uint32_t lengthBytes) = 0;

    /// Serves IOCTL_TQ_WRITE_LUT for a board whose tables are multiples of `unitBytes` long.
    int32_t WriteTable(const Framework::IoRequest& request, uint32_t unitBytes);

protected:
    ~CLocalMemoryWriter() = default;
};

/// Serves the two maintenance requests that reach straight into a board's windows: offsets from 0 lie
/// in its registers, and offsets from kLocalMemoryBase in its data window.
class CBoardWindows {
public:
    CBoardWindows(const Framework::CMemoryResource& registers, const Framework::CMemoryResource& data)
        : registers_(registers), data_(data)
    {
    }

    /// Reads consecutive words.
    int32_t Read(const Framework::IoRequest& request) const;
    /// Writes every word to the one address, as the board's ports expect.
    int32_t Write(const Framework::IoRequest& request) const;

private:
    /// Null unless the request's whole range lies in one window.
    const Framework::CMemoryResource* Locate(const Framework::IoRequest& request,
                                             Framework::Register& start) const;

    const Framework::CMemoryResource& registers_;
    const Framework::CMemoryResource& data_;
};

} // namespace Surfaces
