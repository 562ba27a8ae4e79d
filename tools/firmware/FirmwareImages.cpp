#include "firmware/FirmwareImages.h"

#include "protocol/Bitstream.h"
#include "protocol/IsspVectors.h"

#include <cstring>
#include <numeric>
#include <stdexcept>

namespace Firmware {
namespace {

using Protocol::kPsocBlockBytes;

constexpr uint8_t kDataRecord = 0x00;
constexpr uint8_t kEndRecord = 0x01;
constexpr uint8_t kExtendedAddressRecord = 0x04;
constexpr uint16_t kSecuritySegment = 0x0010;
constexpr uint16_t kChecksumSegment = 0x0020;
constexpr uint8_t kFullProtection = 0xFF;

template <typename Record>
void Put(Bytes& bytes, size_t offset, const Record& record)
{
    std::memcpy(&bytes.at(offset + sizeof record - 1) - (sizeof record - 1), &record, sizeof record);
}

Bytes BigEndian(uint16_t value)
{
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

uint32_t Sum(std::span<const uint8_t> bytes)
{
    return std::accumulate(bytes.begin(), bytes.end(), 0u);
}

void AppendRecord(std::string& text, uint8_t type, uint16_t address, std::span<const uint8_t> data)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    Bytes record{static_cast<uint8_t>(data.size()), BigEndian(address)[0], BigEndian(address)[1], type};
    for (const uint8_t byte : data)
        record.push_back(byte);
    record.push_back(static_cast<uint8_t>(-Sum(record)));

    text += ':';
    for (const uint8_t byte : record)
        text += {kDigits[byte >> 4], kDigits[byte & 0xF]};
    text += "\r\n";
}

void AppendSegment(std::string& text, uint16_t segment, const Bytes& data)
{
    AppendRecord(text, kExtendedAddressRecord, 0, BigEndian(segment));
    AppendRecord(text, kDataRecord, 0, data);
}

} // namespace

Bytes MakeFiller(size_t count, uint32_t seed)
{
    Bytes bytes(count);
    for (uint8_t& byte : bytes) {
        seed = seed * 1664525 + 1013904223;
        byte = seed >> 24;
    }
    return bytes;
}

Bytes MakeBitstream(std::string_view design, uint32_t variant, uint32_t totalBytes)
{
    Protocol::BitstreamHeader header{Protocol::kBitstreamSyncWord, totalBytes, variant, {}};
    if (design.size() > sizeof header.design || totalBytes < sizeof header + sizeof(uint32_t))
        throw std::invalid_argument("the bitstream is too short, or its design's name too long");
    design.copy(header.design, design.size());

    Bytes bytes = MakeFiller(totalBytes, variant);
    const uint32_t checksumOffset = totalBytes - sizeof(uint32_t);
    Put(bytes, 0, header);
    Put(bytes, checksumOffset, Protocol::BitstreamChecksum(bytes.data(), checksumOffset));
    return bytes;
}

Bytes MakePsocProgram(uint16_t version, uint32_t blockCount)
{
    Bytes program = MakeFiller(blockCount * kPsocBlockBytes, version);
    program.at(0) = BigEndian(version)[0];
    program.at(1) = BigEndian(version)[1];
    return program;
}

Bytes ToIntelHex(std::span<const uint8_t> program)
{
    if (program.size() % kPsocBlockBytes != 0)
        throw std::invalid_argument("a PSoC program consists of whole blocks");
    std::string text;
    for (size_t address = 0; address < program.size(); address += kPsocBlockBytes)
        AppendRecord(text, kDataRecord, address, program.subspan(address, kPsocBlockBytes));
    AppendSegment(text, kSecuritySegment, Bytes(kPsocBlockBytes, kFullProtection));
    AppendSegment(text, kChecksumSegment, BigEndian(Sum(program)));
    AppendRecord(text, kEndRecord, 0, {});
    return {text.begin(), text.end()};
}

HfmBuilder& HfmBuilder::Add(HfmEntry entry, Bytes data)
{
    entry.dataBytes = data.size();
    entries_.emplace_back(entry, std::move(data));
    return *this;
}

HfmBuilder& HfmBuilder::AddFpga(const HfmIds& ids, const FpgaLoad& load, Bytes bitstream)
{
    HfmEntry entry{};
    entry.ids = ids;
    entry.type = HfmEntryType::Fpga;
    entry.position = load.portOffset;
    entry.delayUs = load.delayUs;
    entry.checkBar = load.checkBar;
    entry.checkOffset = load.checkOffset;
    entry.checkMask = load.checkMask;
    entry.expected = load.expected;
    return Add(entry, std::move(bitstream));
}

HfmBuilder& HfmBuilder::AddPsoc(const HfmIds& ids, uint16_t version)
{
    HfmEntry entry{};
    entry.ids = ids;
    entry.type = HfmEntryType::Psoc;
    entry.expected = version;
    return Add(entry, ToIntelHex(MakePsocProgram(version)));
}

Bytes HfmBuilder::Build(uint32_t formatVersion) const
{
    Bytes file(sizeof(HfmHeader) + entries_.size() * sizeof(uint32_t));
    for (size_t index = 0; const auto& [entry, data] : entries_) {
        const uint32_t offset = (file.size() + 3) / 4 * 4;
        Put(file, sizeof(HfmHeader) + index++ * sizeof offset, offset);
        file.resize(offset + sizeof entry);
        Put(file, offset, entry);
        file.insert(file.end(), data.begin(), data.end());
    }

    HfmHeader header{};
    header.totalBytes = file.size();
    header.version = formatVersion;
    header.entryCount = entries_.size();
    Put(file, 0, header);
    return file;
}

EepromImage& EepromImage::PutText(size_t offset, std::string_view text)
{
    for (const char c : text)
        bytes_.at(offset++) = c;
    return *this;
}

EepromImage& EepromImage::PutNumber(size_t offset, uint32_t value, size_t widthBytes)
{
    for (size_t i = 0; i < widthBytes; ++i, value >>= 8)
        bytes_.at(offset + i) = value & 0xFF;
    return *this;
}

} // namespace Firmware
