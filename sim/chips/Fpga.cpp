#include "sim/chips/Fpga.h"

#include "protocol/Bitstream.h"

#include <cstring>

namespace Sim {
namespace {

using Protocol::BitstreamHeader;

BitstreamHeader HeaderOf(std::span<const uint8_t> bytes)
{
    BitstreamHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

} // namespace

std::optional<uint32_t> CheckBitstream(std::span<const uint8_t> bytes, std::string_view design)
{
    uint32_t checksum;
    if (bytes.size() < sizeof(BitstreamHeader) + sizeof checksum)
        return std::nullopt;
    const BitstreamHeader header = HeaderOf(bytes);
    std::memcpy(&checksum, bytes.last(sizeof checksum).data(), sizeof checksum);
    const bool isSound =
        header.syncWord == Protocol::kBitstreamSyncWord && header.totalBytes == bytes.size() &&
        design == std::string_view(header.design, strnlen(header.design, sizeof header.design)) &&
        checksum == Protocol::BitstreamChecksum(bytes.data(), bytes.size() - sizeof checksum);
    return isSound ? std::optional(header.variant) : std::nullopt;
}

void Fpga::Feed(uint8_t byte)
{
    if (state_ != State::Loading)
        return;
    bytes_.push_back(byte);
    if (bytes_.size() < sizeof(BitstreamHeader) || bytes_.size() < HeaderOf(bytes_).totalBytes)
        return;

    const std::optional<uint32_t> variant = CheckBitstream(bytes_, design_);
    if (!variant || board_.Faults().badBitstream) {
        state_ = State::Rejected;
        return;
    }
    state_ = State::Configured;
    variant_ = *variant;
    ++configurationCount_;
    if (onConfigured)
        onConfigured();
}

void Fpga::Reset()
{
    state_ = State::Loading;
    bytes_.clear();
}

} // namespace Sim
