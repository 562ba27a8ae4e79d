#include "framework/IntelHex.h"

namespace Framework {
namespace {

using Protocol::kPsocBlockBytes;

constexpr uint8_t kDataRecord = 0x00;
constexpr uint8_t kExtendedAddressRecord = 0x04;

/// The colon, length, address, type and checksum, and the line end.
constexpr uint32_t kFramingCharacters = 13;
constexpr uint32_t kBlockCharacters = kFramingCharacters + 2 * kPsocBlockBytes;

constexpr uint8_t DigitValue(char digit)
{
    if (digit >= 'a')
        return digit - 'a' + 10;
    return digit >= 'A' ? digit - 'A' + 10 : digit - '0';
}

} // namespace

/// One line of the text.
class IntelHex::Record {
public:
    explicit Record(const char* start) : start_(start) {}

    uint32_t DataBytes() const { return Byte(0); }
    uint16_t Address() const { return Word(1); }
    uint8_t Type() const { return Byte(3); }
    uint16_t DataWord() const { return Word(kHeaderBytes); }
    uint32_t Characters() const { return kFramingCharacters + 2 * DataBytes(); }
    bool IsData(uint32_t dataBytes) const { return Type() == kDataRecord && DataBytes() == dataBytes; }

    void CopyBlock(PsocBlock& data) const
    {
        for (uint32_t i = 0; i < kPsocBlockBytes; ++i)
            data[i] = Byte(kHeaderBytes + i);
    }

    /// Reads no more than `available` characters.
    bool IsSound(uint32_t available) const
    {
        if (available < kFramingCharacters || start_[0] != ':' || Characters() > available)
            return false;
        const char last = start_[Characters() - 1];
        return (last == '\n' || last == '\r') && SumWithChecksum() == 0;
    }

private:
    static constexpr uint32_t kHeaderBytes = 4;

    uint8_t Byte(uint32_t index) const
    {
        return DigitValue(start_[1 + 2 * index]) << 4 | DigitValue(start_[2 + 2 * index]);
    }
    uint16_t Word(uint32_t index) const { return Byte(index) << 8 | Byte(index + 1); }

    uint8_t SumWithChecksum() const
    {
        uint8_t sum = 0;
        for (uint32_t i = 0; i <= kHeaderBytes + DataBytes(); ++i)
            sum += Byte(i);
        return sum;
    }

    const char* start_;
};

bool IntelHex::Load()
{
    if (!Validate())
        return false;
    CountBlocks();
    return FindSecurityAndChecksum();
}

void IntelHex::GetSecurityData(PsocBlock& data) const
{
    Record(securityRecord_).CopyBlock(data);
}

void IntelHex::GetBlock(uint32_t index, uint16_t* address, PsocBlock& data) const
{
    const Record record(text_ + index * kBlockCharacters);
    *address = record.Address();
    record.CopyBlock(data);
}

bool IntelHex::Validate() const
{
    for (uint32_t at = 0; at < length_; at += Record(text_ + at).Characters()) {
        if (!Record(text_ + at).IsSound(length_ - at))
            return false;
    }
    return true;
}

void IntelHex::CountBlocks()
{
    blockCount_ = 0;
    while (blockCount_ < length_ / kBlockCharacters &&
           Record(text_ + blockCount_ * kBlockCharacters).IsData(kPsocBlockBytes))
        ++blockCount_;
}

bool IntelHex::FindSecurityAndChecksum()
{
    securityRecord_ = FindAfterExtendedAddress(kPsocBlockBytes);
    const char* checksumRecord = FindAfterExtendedAddress(sizeof checksum_);
    if (!securityRecord_ || !checksumRecord)
        return false;
    checksum_ = Record(checksumRecord).DataWord();
    return true;
}

const char* IntelHex::FindAfterExtendedAddress(uint32_t dataBytes) const
{
    bool followsExtendedAddress = false;
    for (uint32_t at = 0; at < length_; at += Record(text_ + at).Characters()) {
        const Record record(text_ + at);
        if (followsExtendedAddress && record.IsData(dataBytes))
            return text_ + at;
        followsExtendedAddress = record.Type() == kExtendedAddressRecord;
    }
    return nullptr;
}

} // namespace Framework
