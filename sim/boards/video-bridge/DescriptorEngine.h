#pragma once

#include "sim/boards/TestCard.h"
#include "sim/boards/video-bridge/EncoderLane.h"
#include "sim/bus/Board.h"
#include "sim/chips/LocalMemory.h"

namespace Sim::VideoBridge {

/// Moves a frame to the host by following a chain of descriptors in the board's memory.
/// A broken chain fails the machine.
class DescriptorEngine {
public:
    DescriptorEngine(Board& board, const LocalMemory& memory) : board_(board), memory_(memory) {}

    /// Each descriptor names a line, a plane and the decoder output that feeds it.
    void DeliverPicture(uint32_t firstDescriptor, const TestCard& picture);
    void DeliverStream(uint32_t firstDescriptor, EncoderLane& lane);

private:
    struct Descriptor {
        uint32_t busAddress;
        uint32_t source;
        uint32_t lengthAndFlags;
        uint32_t link;

        uint32_t LengthBytes() const { return lengthAndFlags & 0xFFFFFF; }
    };

    std::vector<Descriptor> ReadChain(uint32_t address) const;
    bool Scatter(std::span<const Descriptor> pieces, std::span<const uint8_t> data);

    Board& board_;
    const LocalMemory& memory_;
};

} // namespace Sim::VideoBridge
