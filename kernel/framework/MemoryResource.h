#pragma once

#include "RegisterAccess.h"
#include "framework/Basics.h"
#include "framework/Locks.h"
#include "protocol/BitField.h"

namespace Framework {

/// A register, as its byte offset in a memory range.
struct Register {
    uint32_t offset;

    /// The register `index` places on in a row of like ones.
    constexpr Register At(uint32_t index, uint32_t strideBytes) const
    {
        return {offset + index * strideBytes};
    }
};

/// A field of a register: `kStartIndex(index)` places a value in it, `kStartIndex.Extract(word)` reads it.
struct Field : Protocol::BitField {
    Register reg;

    constexpr Field(Register inRegister, uint32_t shift, uint32_t width)
        : BitField{shift, width}, reg{inRegister}
    {
    }

    /// The field `index` places on, in a row of like fields of the same register.
    constexpr Field At(uint32_t index) const { return {reg, shift + index * width, width}; }
};

/// One mapped PCI memory range. The accessors work in any context and do not check the offset.
class CMemoryResource : CPinned {
public:
    CMemoryResource() = default;
    ~CMemoryResource() { Unmap(); }

    /// 0, or -1 when the range cannot be mapped.
    int32_t Map(uint64_t physicalAddress, uint32_t lengthBytes);
    void Unmap();

    bool IsMapped() const { return address_ != nullptr; }
    uint32_t Length() const { return lengthBytes_; }
    /// Whether an access of that width is aligned and inside the range: the test for a caller's offset.
    bool Contains(Register reg, uint32_t widthBytes = 4) const
    {
        return reg.offset % widthBytes == 0 && RangeFits(reg.offset, widthBytes, lengthBytes_);
    }

    uint32_t Read(Register reg) const { return TqReadRegister32(address_ + reg.offset); }
    uint16_t Read16(Register reg) const { return TqReadRegister16(address_ + reg.offset); }
    uint8_t Read8(Register reg) const { return TqReadRegister8(address_ + reg.offset); }
    void Write(Register reg, uint32_t value) const { TqWriteRegister32(address_ + reg.offset, value); }
    void Write16(Register reg, uint16_t value) const { TqWriteRegister16(address_ + reg.offset, value); }
    void Write8(Register reg, uint8_t value) const { TqWriteRegister8(address_ + reg.offset, value); }

    /// Reads the register and writes it back changed.
    void Modify(Register reg, uint32_t clearBits, uint32_t setBits) const
    {
        Write(reg, (Read(reg) & ~clearBits) | setBits);
    }

private:
    uint8_t* address_ = nullptr;
    uint32_t lengthBytes_ = 0;
};

/// Writes `wordCount` words, which need not be aligned, one after another to the same register.
void CopyToRegisters(const void* words, const CMemoryResource& resource, Register port, uint32_t wordCount);

} // namespace Framework
