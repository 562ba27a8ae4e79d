#pragma once

#include "sim/boards/PictureAdjustment.h"
#include "sim/boards/video-bridge/EncoderLane.h"
#include "sim/bus/Board.h"
#include "sim/chips/LocalMemory.h"

#include <functional>

namespace Sim::VideoBridge {

/// Moves a frame to the host by following a chain of descriptors in the board's memory.
/// A broken chain fails the machine.
class DescriptorEngine {
public:
    DescriptorEngine(Board& board, const LocalMemory& memory) : board_(board), memory_(memory) {}

    /// Moves a picture's next rows to the host; answers true while some are left.
    using Step = std::function<bool()>;

    /// Reads the chain, and answers the step that delivers the picture a few rows at a time, so that no
    /// event of the machine draws a whole frame. Each descriptor names a line, a plane and the decoder
    /// output that feeds it. Call the step with the board locked.
    Step DeliverPicture(uint32_t firstDescriptor, const TestCard& picture,
                        const PictureAdjustment& adjustment);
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
    /// Answers the position in `chain` after the rows delivered; the end when the DMA failed.
    size_t DeliverRows(std::span<const Descriptor> chain, size_t first, const TestCard& picture,
                       const PictureAdjustment& adjustment);
    bool Scatter(std::span<const Descriptor> pieces, std::span<const uint8_t> data);

    Board& board_;
    const LocalMemory& memory_;
};

} // namespace Sim::VideoBridge
