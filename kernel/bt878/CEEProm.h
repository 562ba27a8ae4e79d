#pragma once

#include "CI2CQueue.h"

namespace Bt878 {

/// A board's 256-byte serial EEPROM. It is read once; reads are then served from that copy, and writes
/// keep the copy and the checksum word in step with the part. Process context only.
class CEEProm {
public:
    /// Reads the part; contents that fail IsValid are read once more at a lower rate, and then kept.
    CEEProm(CI2CQueue& master, CardType cardType);

    /// Whether signature and checksum hold.
    bool IsValid();

    /// Does nothing for a range that leaves the part.
    void Read(uint32_t offset, void* bytes, uint32_t count);
    /// The aligned word that holds `offset`; all ones past the offset of the last word.
    uint32_t Word32At(uint32_t offset);

    /// Writes below the checksum word, and then that word; 20 ms for each byte. Answers -22 for any other
    /// range, and -1 when the part did not acknowledge.
    int32_t Write(uint32_t offset, const void* bytes, uint32_t count);
    /// The same for the word behind the checksum, which that does not cover.
    int32_t WriteTail(uint32_t offset, const void* bytes, uint32_t count);

private:
    void ReadPart();
    bool WriteBytes(uint32_t offset, const void* bytes, uint32_t count);
    uint32_t ComputeChecksum() const;
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(words_); }

    CI2CQueue& master_;
    const uint32_t signature_;
    CMutex mutex_;
    uint32_t words_[kNvSizeBytes / sizeof(uint32_t)] = {};
};

} // namespace Bt878
