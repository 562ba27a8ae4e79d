#include "sim/boards/video-bridge/DescriptorEngine.h"

#include <algorithm>
#include <memory>

namespace Sim::VideoBridge {
namespace {

constexpr uint32_t kMemoryBase = 0x40000000;
constexpr uint32_t kSlotMask = 0x1FFFFF0;
constexpr uint32_t kIdleLink = kMemoryBase | 8;
constexpr uint32_t kLastDescriptor = 0x1000000;
constexpr size_t kMaxChainLength = 0x200000;

struct DecoderOutput {
    PixelFormat format;
    uint32_t plane;
};

/// By the plane code of a descriptor.
constexpr DecoderOutput kDecoderOutputs[] = {{PixelFormat::PlanarYuv, 0}, {PixelFormat::PlanarYuv, 1},
                                             {PixelFormat::PlanarYuv, 2}, {PixelFormat::Yuv422, 0},
                                             {PixelFormat::Rgb15, 0},     {PixelFormat::Rgb16, 0},
                                             {PixelFormat::Bgr24, 0},     {PixelFormat::Bgr32, 0}};

} // namespace

std::vector<DescriptorEngine::Descriptor> DescriptorEngine::ReadChain(uint32_t address) const
{
    std::vector<Descriptor> chain;
    while (chain.size() < kMaxChainLength) {
        Descriptor& next = chain.emplace_back();
        memory_.Read(address, {reinterpret_cast<uint8_t*>(&next), sizeof next});
        const bool isLast = next.lengthAndFlags & kLastDescriptor;
        if ((next.link & ~kSlotMask) != kIdleLink || isLast != (next.link == kIdleLink))
            break;
        if (isLast)
            return chain;
        address = kMemoryBase | (next.link & kSlotMask);
    }
    Fail("%s: the chain is broken at the descriptor 0x%08X", board_.Name().c_str(), address);
    return {};
}

DescriptorEngine::Step DescriptorEngine::DeliverPicture(uint32_t firstDescriptor, const TestCard& picture,
                                                        const PictureAdjustment& adjustment)
{
    auto chain = std::make_shared<const std::vector<Descriptor>>(ReadChain(firstDescriptor));
    return [this, chain, picture, adjustment, next = size_t{0}]() mutable {
        next = DeliverRows(*chain, next, picture, adjustment);
        return next < chain->size();
    };
}

size_t DescriptorEngine::DeliverRows(std::span<const Descriptor> chain, size_t first, const TestCard& picture,
                                     const PictureAdjustment& adjustment)
{
    // A whole field in one event kept every board's interrupt and deferred routines waiting on the
    // machine's one thread, for milliseconds under ThreadSanitizer.
    constexpr uint32_t kRowsPerStep = 16;

    thread_local std::vector<uint8_t> row;
    for (uint32_t rows = 0; rows < kRowsPerStep && first < chain.size(); ++rows) {
        // Neighbours with the same source are the pieces of one row.
        size_t end = first;
        size_t rowBytes = 0;
        for (; end < chain.size() && chain[end].source == chain[first].source; ++end)
            rowBytes += chain[end].LengthBytes();

        const uint32_t line = (chain[first].source & ~kMemoryBase) >> 16;
        const DecoderOutput& output = kDecoderOutputs[chain[first].lengthAndFlags >> 29];
        // The card fills the whole row; rows below the picture are black.
        row.resize(rowBytes);
        if (line < picture.height)
            picture.EncodeRow({output.format}, output.plane, line, row, adjustment);
        else
            std::ranges::fill(row, 0);
        if (!Scatter(chain.subspan(first, end - first), row))
            return chain.size();
        first = end;
    }
    return first;
}

void DescriptorEngine::DeliverStream(uint32_t firstDescriptor, EncoderLane& lane)
{
    std::vector<uint8_t> bytes;
    for (const Descriptor& piece : ReadChain(firstDescriptor)) {
        bytes.resize(piece.LengthBytes());
        lane.ReadStream(bytes);
        if (!Scatter({&piece, 1}, bytes))
            return;
    }
}

bool DescriptorEngine::Scatter(std::span<const Descriptor> pieces, std::span<const uint8_t> data)
{
    for (const Descriptor& piece : pieces) {
        if (!board_.DmaWrite(piece.busAddress, data.first(piece.LengthBytes())))
            return false;
        data = data.subspan(piece.LengthBytes());
    }
    return true;
}

} // namespace Sim::VideoBridge
