#pragma once

#include <cstdint>
#include <span>

namespace Sim::ProcessMemory {

// The memory of this process reached through its memory file, not through its mapping: where user pages
// cannot be pinned, the boards reach them this way (`PinnedRange`). A write lands in the page that backs the
// address now, even when the mapping lets the process only read it; an address that no page backs answers
// an error in place of a fault. Only the bytes given are touched, so whatever else the page holds stays.
//
// What this cannot hold: pages whose mapping has gone are lost with it, a new mapping at the same address
// takes the writes, and a shared mapping made read-only refuses them. Any thread may call these; a forked
// child reaches its own memory.

/// Answer 0, or the errno of the failed access, after which a part of the bytes may have moved.
int Write(uint8_t* address, std::span<const uint8_t> data);
int Read(const uint8_t* address, std::span<uint8_t> data);

} // namespace Sim::ProcessMemory
