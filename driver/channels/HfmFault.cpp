#include "channels/HfmFault.h"

#include "api/ErrorLog.h"
#include "api/Text.h"
#include "protocol/Hfm.h"

#include <cstring>

namespace Driver {

std::optional<std::string> FindHfmFault(std::string_view image)
{
    const auto size = static_cast<uint64_t>(image.size());
    HfmHeader header{};
    if (size < sizeof header)
        return "it has " + std::to_string(size) + " bytes, fewer than its header takes";
    std::memcpy(&header, image.data(), sizeof header);
    if (header.totalBytes != size)
        return "its header gives its size as " + std::to_string(header.totalBytes) + " bytes, but it has " +
               std::to_string(size);
    if (header.version != kHfmVersion)
        return "it has the format version " + std::to_string(header.version) + ", where " +
               std::to_string(kHfmVersion) + " is taken";
    if (sizeof header + uint64_t{header.entryCount} * sizeof(uint32_t) > size)
        return "its table of " + std::to_string(header.entryCount) + " entries goes past its end";
    for (uint32_t index = 0; index < header.entryCount; ++index) {
        uint32_t offset = 0;
        HfmEntry entry{};
        std::memcpy(&offset, image.data() + sizeof header + index * sizeof offset, sizeof offset);
        if (offset + uint64_t{sizeof entry} > size)
            return "its entry " + std::to_string(index) + " goes past its end";
        std::memcpy(&entry, image.data() + offset, sizeof entry);
        if (offset + uint64_t{sizeof entry} + entry.dataBytes > size)
            return "the data of its entry " + std::to_string(index) + " go past its end";
    }
    return std::nullopt;
}

std::string ExplainRefusedHfm(std::string_view image)
{
    return FindHfmFault(image).value_or(
        "its layout is sound, so the kernel log says what the board's core found wrong");
}

void LogRefusedFirmware(const std::string& board, const std::string& path, const std::string& why,
                        TqStatus status)
{
    LogError(board + " refused the firmware file " + Escaped(path) + ": " + why, status);
}

} // namespace Driver
