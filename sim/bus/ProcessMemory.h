#pragma once

#include <cstdint>
#include <span>

namespace Sim::ProcessMemory {

// The pages of this process that a kernel has pinned for a board, reached as its bus master reaches them:
// through the process's memory file, not through its mapping. A write lands in the page that backs the
// address, where the client reads it, even when the mapping now lets the process only read it; an address
// that no page backs any more answers an error in place of a fault. Only the bytes given are touched, so
// whatever else the page holds stays.
//
// What the simulation cannot hold: pages whose mapping has gone are lost with it (a real kernel keeps them
// while they are pinned), a new mapping at the same address would take the writes, and a shared mapping
// made read-only refuses them. Any thread may call these.

/// Answer 0, or the errno of the failed access, after which a part of the bytes may have moved.
int Write(uint8_t* address, std::span<const uint8_t> data);
int Read(const uint8_t* address, std::span<uint8_t> data);

} // namespace Sim::ProcessMemory
