#include "CI2CSharable.h"

namespace Bt878 {

void CI2CSharable::AddSharedDevice(uint8_t address)
{
    Synchronised([&] {
        if (sharedCount_ < kTableSize && FindShared(address) == nullptr) {
            shared_[sharedCount_++] = {address, {0xFF, 0xFF}};
        }
    });
}

bool CI2CSharable::SharedWriteAndWait(const I2CCommand& write, uint16_t mask)
{
    return RunAndWait(write, [&](const I2CCommand& command) { return SharedWrite(command, mask); });
}

void CI2CSharable::SharedWriteSynchronised(const I2CCommand& write, uint16_t mask)
{
    Synchronised([&] {
        SharedWrite(write, mask);
        Kick();
    });
}

bool CI2CSharable::SharedWrite(I2CCommand write, uint16_t mask)
{
    if (mask == kUnmasked) {
        return Queue(write);
    }
    SharedDevice* device = FindShared(write.address);
    if (device == nullptr) {
        return false;
    }
    const uint8_t byteMasks[] = {static_cast<uint8_t>(mask >> 8), static_cast<uint8_t>(mask)};
    for (uint32_t i = 0; i < sizeof byteMasks; ++i) {
        device->bytes[i] = (device->bytes[i] & ~byteMasks[i]) | (write.bytes[i] & byteMasks[i]);
        write.bytes[i] = device->bytes[i];
    }
    return Queue(write);
}

CI2CSharable::SharedDevice* CI2CSharable::FindShared(uint8_t address)
{
    for (uint32_t i = 0; i < sharedCount_; ++i) {
        if (shared_[i].address == address) {
            return &shared_[i];
        }
    }
    return nullptr;
}

uint16_t CI2CSharable::ReadCached(uint16_t key)
{
    uint16_t value = 0;
    Synchronised([&] { value = FindOrAddCached(key); });
    return value;
}

uint16_t CI2CSharable::FindOrAddCached(uint16_t key)
{
    for (uint32_t i = 0; i < cacheCount_; ++i) {
        if (cache_[i].key == key) {
            return cache_[i].bytes[0] | cache_[i].bytes[1] << 8;
        }
    }
    if (cacheCount_ < kTableSize) {
        cache_[cacheCount_++] = {key, {}};
        I2CActivateCache(true);
    }
    return 0;
}

void CI2CSharable::RefreshCache()
{
    for (uint32_t i = 0; i < cacheCount_; ++i) {
        CachedRegister& cached = cache_[i];
        const uint8_t address = cached.key & 0xFF;
        const uint8_t subAddress = cached.key >> 8;
        if (subAddress != 0) {
            QueueReadAt(subAddress, I2CCommand::Read(address, 2, cached.bytes));
        } else {
            Queue(I2CCommand::Read(address, 1, cached.bytes));
        }
    }
}

void CI2CSharable::ResetCache()
{
    I2CActivateCache(false);
    cacheCount_ = 0;
}

} // namespace Bt878
