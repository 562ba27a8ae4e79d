#pragma once

#include "Os.h"
#include "framework/Results.h"

namespace Framework {

/// The word that the module glue keeps for an open file.
using FileSlot = uint64_t;

/// A request as its handler sees it. A buffer with a size is never null, but may be unaligned.
struct IoRequest {
    FileSlot* file;
    const void* input;
    uint32_t inputSize;
    void* output; ///< the caller's buffer or a kernel copy, by the method of the request's code
    uint32_t outputSize;

    uint32_t OwnerKey() const { return file ? static_cast<uint32_t>(*file) : 0; }

    /// Copies the start of the input; false when the input is shorter than the record.
    template <typename Record>
    [[nodiscard]] bool Read(Record& record) const
    {
        if (inputSize < sizeof(Record))
            return false;
        OsMemCopy(&record, input, sizeof(Record));
        return true;
    }

    template <typename Record>
    bool HasRoomFor() const
    {
        return outputSize >= sizeof(Record);
    }

    /// Copies the record to the output and answers 0; -1 when the output is too short.
    template <typename Record>
    int32_t Reply(const Record& record) const
    {
        if (!HasRoomFor<Record>())
            return kRefused;
        OsMemCopy(output, &record, sizeof(Record));
        return kOk;
    }
};

} // namespace Framework
