#pragma once

#include <stdint.h>

namespace Framework {

/// The registers through which a board takes blocks of words for its own memory, one block at a time.
/// While it is unmasked, the controller interrupts when it is ready for a block. Any context.
class L2fController {
public:
    virtual ~L2fController() = default;

    virtual void MaskInterrupt() = 0;
    virtual void UnmaskInterrupt() = 0;
    /// Announces the block and pushes its whole words, which need not be aligned, through the data port.
    virtual void WriteCommand(uint32_t address, const void* words, uint32_t lengthBytes) = 0;
    virtual void SetAddressAndLength(uint32_t address, uint32_t lengthBytes) = 0;
    virtual bool IsReady() = 0;
    virtual void ClearReady() = 0;
    /// True when the controller was ready; the caller then owes it a block.
    virtual bool TestAndClearReady() = 0;
};

} // namespace Framework
