#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>

namespace Sim {

/// A board's own memory: 4 GB of addresses, of which only the pages written take up room.
class LocalMemory {
public:
    /// `blank` is what unwritten bytes read as.
    explicit LocalMemory(uint8_t blank = 0) : blank_(blank) {}

    void Write(uint32_t address, std::span<const uint8_t> data);
    void Read(uint32_t address, std::span<uint8_t> data) const;
    void WriteWord(uint32_t address, uint32_t word);
    uint32_t ReadWord(uint32_t address) const;

    /// Makes whole 4 KiB pages blank again.
    void Erase(uint32_t address, uint32_t sizeBytes);
    void Clear() { pages_.clear(); }

private:
    static constexpr uint32_t kPageBytes = 4096;

    uint8_t blank_;
    std::unordered_map<uint32_t, std::array<uint8_t, kPageBytes>> pages_;
};

} // namespace Sim
