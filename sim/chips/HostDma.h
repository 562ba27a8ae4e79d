// How DMA channel 1 of either bridge carries host memory to the board.
#pragma once

#include "sim/bus/Board.h"

namespace Sim {

/// Takes a block that the bridge has fetched, with the local address that its descriptor names.
using LocalBusWrite = std::function<void(uint32_t localAddress, std::span<const uint8_t> data)>;

/// False when the block leaves mapped memory, which also fails the machine.
bool FetchBlock(Board& board, uint64_t busAddress, uint32_t localAddress, uint32_t sizeBytes,
                const LocalBusWrite& deliver);

/// Walks a chain in host memory: {bus address, local address, size, link}, and with `dualAddress` the
/// upper half of the bus address. Answers whether a descriptor asked for an interrupt. Unless
/// `linksAreInHost`, a link must say that its descriptor lies in host memory.
bool FetchChain(Board& board, uint32_t firstDescriptor, bool dualAddress, const LocalBusWrite& deliver,
                bool linksAreInHost = false);

} // namespace Sim
