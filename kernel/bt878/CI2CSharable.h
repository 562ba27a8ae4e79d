#pragma once

#include "CI2CQueue.h"

namespace Bt878 {

/// An I2C queue with two more services: port expanders whose bits several users change independently, and
/// a cache of device registers for callers that cannot block.
class CI2CSharable : public CI2CQueue {
public:
    /// The mask of a write that goes out as it is.
    static constexpr uint16_t kUnmasked = 0;

    // Not from the interrupt routine.

    /// Makes masked writes to the device possible. Its two bytes start as all ones.
    void AddSharedDevice(uint8_t address);
    /// SharedWrite that blocks; answers whether the device acknowledged.
    bool SharedWriteAndWait(const I2CCommand& write, uint16_t mask);
    void SharedWriteSynchronised(const I2CCommand& write, uint16_t mask);
    /// The last refreshed value of a register, first byte lowest. A new key reads 0 until the next field.
    /// `key` holds the device's address and, in its high byte, a sub-address; 0 there reads one byte only.
    uint16_t ReadCached(uint16_t key);

    // These need the interrupt routine excluded, or are called from it.

    /// Queues a write that changes only the bits of `mask`, whose high byte covers the first byte sent.
    /// False when the queue is full, or the write is masked and the device is not shared.
    bool SharedWrite(I2CCommand write, uint16_t mask);
    /// Queues the reads of every cached register.
    void RefreshCache();
    void ResetCache();

protected:
    /// Switches the per-field interrupt that leads to RefreshCache. The interrupt routine is excluded.
    virtual void I2CActivateCache(bool active) = 0;

private:
    static constexpr uint32_t kTableSize = 10;

    struct SharedDevice {
        uint8_t address;
        uint8_t bytes[2];
    };

    struct CachedRegister {
        uint16_t key;
        uint8_t bytes[2];
    };

    SharedDevice* FindShared(uint8_t address);
    uint16_t FindOrAddCached(uint16_t key);

    SharedDevice shared_[kTableSize] = {};
    uint32_t sharedCount_ = 0;
    CachedRegister cache_[kTableSize] = {};
    uint32_t cacheCount_ = 0;
};

} // namespace Bt878
