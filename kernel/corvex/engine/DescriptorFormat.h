// How a Corvex board reads its on-board DMA descriptors.
#pragma once

#include <stdint.h>

namespace Corvex {

/// What differs between the generations in the descriptors and in the chains that copy them.
struct DescriptorFormat {
    uint32_t base;          ///< where the grabber sees descriptor 0
    uint32_t linkFlags;     ///< ORed into every link to a successor
    uint32_t lastLink;      ///< the link of the last descriptor of a chain
    uint32_t chainLinkFlag; ///< ORed into every link of a copy chain

    /// The link that names descriptor `index`.
    constexpr uint32_t LinkTo(int32_t index) const { return base + 16 * static_cast<uint32_t>(index); }
};

// Bits of a descriptor's count word.
constexpr uint32_t kCountMask = 0xFFFFFF;
constexpr uint32_t kLastDescriptor = 1 << 24;
constexpr uint32_t kDiscard = 1 << 26;
constexpr uint32_t kDiscardPieceBytes = 4096;

constexpr DescriptorFormat kFormat2G{0x40000000, 8, 0x4000000C, 1};
constexpr DescriptorFormat kFormat3G{0x40002000, 0, 0x40002000, 0};

/// Where the core writes descriptor 0 of a grabber's chains.
constexpr uint32_t GrabberDescriptorBase(const DescriptorFormat& format, uint32_t grabber)
{
    return format.base + (grabber << 28);
}

} // namespace Corvex
