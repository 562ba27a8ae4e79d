#include "core/PixelBuffer.h"

#include <climits>
#include <new>

namespace {

// Archives hold rows with this padding. It is a whole number of pixels of every type.
constexpr std::int64_t kRowUnitBits = 192;
constexpr std::size_t kAlignmentBytes = 32;
// Room to align the first row, and eight bytes after the last.
constexpr std::int64_t kSlackBytes = kAlignmentBytes - 1 + 8;

std::int64_t BlockBytes(std::int64_t bitsPerRow, int height)
{
    return bitsPerRow / 8 * height + kSlackBytes;
}

} // namespace

std::optional<int> ZPixelBuffer::OwnBitsPerRow(int width, int height, int bitsPerPixel)
{
    const std::int64_t bitsPerRow =
        (std::int64_t{width} * bitsPerPixel + kRowUnitBits - 1) / kRowUnitBits * kRowUnitBits;
    if (bitsPerRow > INT_MAX || BlockBytes(bitsPerRow, height) > UINT32_MAX)
        return std::nullopt;
    return static_cast<int>(bitsPerRow);
}

bool ZPixelBuffer::Allocate(int bitsPerRow, int height)
{
    Wrap(nullptr, bitsPerRow);
    if (bitsPerRow == 0 || height == 0)
        return true;

    auto sizeBytes = static_cast<std::size_t>(BlockBytes(bitsPerRow, height));
    m_pAllocatedBuffer.reset(new (std::nothrow) std::uint8_t[sizeBytes]);
    void* block = m_pAllocatedBuffer.get();
    if (block)
        m_pImagePtr = static_cast<std::uint8_t*>(std::align(kAlignmentBytes, 1, block, sizeBytes));
    return IsOwn();
}

void ZPixelBuffer::Wrap(void* pixels, int bitsPerRow)
{
    m_pAllocatedBuffer.reset();
    m_pImagePtr = static_cast<std::uint8_t*>(pixels);
    m_n32BitsPerRow = bitsPerRow;
}
