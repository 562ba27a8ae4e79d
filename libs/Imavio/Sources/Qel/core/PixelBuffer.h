#pragma once

#include "core/ROIBase.h"

#include <optional>

/// The pixel memory of an image: a block of its own, or a caller's that it only points at.
class ZPixelBuffer {
public:
    /// The row pitch of an own block, or nothing when the image is too big for one.
    static std::optional<int> OwnBitsPerRow(int width, int height, int bitsPerPixel);

    /// Replaces the memory by an unset block. False, with no memory left, when there is none to be had.
    bool Allocate(int bitsPerRow, int height);
    /// Replaces the memory by `pixels`, which may be null.
    void Wrap(void* pixels, int bitsPerRow);

    bool IsOwn() const { return m_pAllocatedBuffer != nullptr; }
    std::uint8_t* Pixels() const { return m_pImagePtr; }
    int BitsPerRow() const { return m_n32BitsPerRow; }
    std::ptrdiff_t PitchBytes() const { return m_n32BitsPerRow >> 3; }
    ZRowLayout Rows(int height) const { return {m_pImagePtr, PitchBytes(), height}; }

private:
    std::unique_ptr<std::uint8_t[]> m_pAllocatedBuffer;
    std::uint8_t* m_pImagePtr = nullptr;
    int m_n32BitsPerRow = 0;
};
