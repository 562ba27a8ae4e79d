#include "sim/chips/HostDma.h"

namespace Sim {
namespace {

constexpr uint32_t kLinkFlags = 0xF;
constexpr uint32_t kLinkInHostMemory = 1 << 0;
constexpr uint32_t kLinkEndOfChain = 1 << 1;
constexpr uint32_t kLinkInterrupt = 1 << 2;
constexpr uint32_t kLinkToHost = 1 << 3;

constexpr uint32_t kSizeMask = 0x7FFFFF;
constexpr uint32_t kMaxChainLength = 1 << 20;

struct ChainDescriptor {
    uint32_t busAddressLow;
    uint32_t localAddress;
    uint32_t sizeBytes;
    uint32_t link;
    uint32_t busAddressHigh;
};

} // namespace

bool FetchBlock(Board& board, uint64_t busAddress, uint32_t localAddress, uint32_t sizeBytes,
                const LocalBusWrite& deliver)
{
    std::vector<uint8_t> data(sizeBytes & kSizeMask);
    if (!board.DmaRead(busAddress, data))
        return false;
    if (deliver)
        deliver(localAddress, data);
    else
        Fail("%s has nothing behind DMA channel 1", board.Name().c_str());
    return true;
}

bool FetchChain(Board& board, uint32_t firstDescriptor, bool dualAddress, const LocalBusWrite& deliver,
                bool linksAreInHost)
{
    const size_t descriptorBytes =
        dualAddress ? sizeof(ChainDescriptor) : offsetof(ChainDescriptor, busAddressHigh);
    bool wantsInterrupt = false;
    uint32_t link = firstDescriptor | (linksAreInHost ? kLinkInHostMemory : 0);
    for (uint32_t count = 0;
         count < kMaxChainLength && (link & (kLinkInHostMemory | kLinkToHost)) == kLinkInHostMemory;
         ++count) {
        ChainDescriptor next{};
        if (!board.DmaRead(link & ~kLinkFlags, {reinterpret_cast<uint8_t*>(&next), descriptorBytes}) ||
            !FetchBlock(board, uint64_t{next.busAddressHigh} << 32 | next.busAddressLow, next.localAddress,
                        next.sizeBytes, deliver))
            return false;
        wantsInterrupt |= (next.link & kLinkInterrupt) != 0;
        if (next.link & kLinkEndOfChain)
            return wantsInterrupt;
        link = next.link | (linksAreInHost ? kLinkInHostMemory : 0);
    }
    Fail("%s: the chain of DMA channel 1 has no end, or the bad link 0x%08X", board.Name().c_str(), link);
    return false;
}

} // namespace Sim
