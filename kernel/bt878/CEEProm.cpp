#include "CEEProm.h"

#include "I2CDevices.h"

namespace Bt878 {
namespace {

constexpr uint32_t kSignature = 0xEE000003;
constexpr uint32_t kJaskSignature = 0xFFFFFFFF;
constexpr uint32_t kChecksumWord = kNvChecksum / sizeof(uint32_t);

bool CheckRange(uint32_t offset, uint32_t count, uint32_t limit)
{
    return offset <= limit && count <= limit - offset;
}

} // namespace

CEEProm::CEEProm(CI2CQueue& master, CardType cardType)
    : master_(master), signature_(cardType == CardType::Jask ? kJaskSignature : kSignature)
{
    constexpr uint32_t kCarefulHz = 137500;
    constexpr uint32_t kFullSpeedHz = 2062500;

    ReadPart();
    if (!IsValid()) {
        master_.I2CSetFrequency(kCarefulHz);
        ReadPart();
        master_.I2CSetFrequency(kFullSpeedHz);
    }
}

void CEEProm::ReadPart()
{
    for (uint32_t offset = 0; offset < kNvSizeBytes; ++offset) {
        master_.ReadAtAndWait(kEeprom, static_cast<uint8_t>(offset), 1, Bytes() + offset);
    }
}

bool CEEProm::IsValid()
{
    const CGuard lock(mutex_);
    return words_[0] == signature_ && words_[kChecksumWord] == ComputeChecksum();
}

uint32_t CEEProm::ComputeChecksum() const
{
    uint32_t checksum = 0;
    for (uint32_t word = 0; word < kChecksumWord; ++word) {
        checksum ^= words_[word];
    }
    return checksum;
}

void CEEProm::Read(uint32_t offset, void* bytes, uint32_t count)
{
    if (CheckRange(offset, count, kNvSizeBytes)) {
        const CGuard lock(mutex_);
        OsMemCopy(bytes, Bytes() + offset, count);
    }
}

uint32_t CEEProm::Word32At(uint32_t offset)
{
    constexpr uint32_t kLastWordOffset = kNvSizeBytes - sizeof(uint32_t);

    uint32_t word = 0xFFFFFFFF;
    if (offset <= kLastWordOffset) {
        Read(offset & ~3u, &word, sizeof word);
    }
    return word;
}

int32_t CEEProm::Write(uint32_t offset, const void* bytes, uint32_t count)
{
    if (!CheckRange(offset, count, kNvChecksum)) {
        return kInvalid;
    }
    const CGuard lock(mutex_);
    const bool written = WriteBytes(offset, bytes, count);

    // Also after a failure: the bytes before it are in the part.
    const uint32_t checksum = ComputeChecksum();
    return WriteBytes(kNvChecksum, &checksum, sizeof checksum) && written ? 0 : kRefused;
}

int32_t CEEProm::WriteTail(uint32_t offset, const void* bytes, uint32_t count)
{
    if (offset < kNvMaintenancePair || !CheckRange(offset, count, kNvSizeBytes)) {
        return kInvalid;
    }
    const CGuard lock(mutex_);
    return WriteBytes(offset, bytes, count) ? 0 : kRefused;
}

bool CEEProm::WriteBytes(uint32_t offset, const void* bytes, uint32_t count)
{
    constexpr uint32_t kWriteCycleMs = 20;

    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t byte = static_cast<const uint8_t*>(bytes)[i];
        if (!master_.WriteAndWait(I2CCommand::Write(kEeprom, offset + i, byte))) {
            return false;
        }
        OsSleep(kWriteCycleMs);
        Bytes()[offset + i] = byte;
    }
    return true;
}

} // namespace Bt878
