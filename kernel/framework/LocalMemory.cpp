#include "framework/LocalMemory.h"

using namespace Framework;

namespace Surfaces {

int32_t CLocalMemoryWriter::WriteTable(const IoRequest& request, uint32_t unitBytes)
{
    // The writer's length register has 16 bits.
    constexpr uint32_t kMaxPieceBytes = 0xFFFC;

    uint32_t offset;
    if (!request.Read(offset) || request.outputSize % unitBytes != 0)
        return kRefused;
    const auto* table = static_cast<const uint8_t*>(request.output);
    for (uint32_t done = 0; done < request.outputSize;) {
        const uint32_t pieceBytes = Min(request.outputSize - done, kMaxPieceBytes);
        if (!WriteLocalMemory(kLocalMemoryBase + offset + done, table + done, pieceBytes))
            return kRefused;
        done += pieceBytes;
    }
    return kOk;
}

int32_t CBoardWindows::Read(const IoRequest& request) const
{
    Register start;
    const CMemoryResource* window = Locate(request, start);
    if (!window)
        return kRefused;
    for (uint32_t i = 0; i < request.outputSize / sizeof(uint32_t); ++i) {
        const uint32_t word = window->Read(start.At(i, sizeof word));
        OsMemCopy(static_cast<uint8_t*>(request.output) + i * sizeof word, &word, sizeof word);
    }
    return kOk;
}

int32_t CBoardWindows::Write(const IoRequest& request) const
{
    Register start;
    const CMemoryResource* window = Locate(request, start);
    if (!window)
        return kRefused;
    CopyToRegisters(request.output, *window, start, request.outputSize / sizeof(uint32_t));
    return kOk;
}

const CMemoryResource* CBoardWindows::Locate(const IoRequest& request, Register& start) const
{
    constexpr uint32_t kWindowBytes = 0x40000;

    uint32_t offset;
    if (!request.Read(offset) || offset % sizeof(uint32_t) != 0)
        return nullptr;
    const bool inData = offset >= kLocalMemoryBase;
    const CMemoryResource& window = inData ? data_ : registers_;
    start.offset = inData ? offset - kLocalMemoryBase : offset;
    return RangeFits(start.offset, request.outputSize, Min(kWindowBytes, window.Length())) ? &window
                                                                                           : nullptr;
}

} // namespace Surfaces
