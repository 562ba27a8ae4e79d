#include "io/detail/PackBits.h"

#include <algorithm>

namespace Zendrel::Imavio::Files {
namespace {

constexpr std::size_t kLongestRun = 128;
constexpr std::size_t kShortestReplicateRun = 3;
constexpr int kNoOperation = -128;

void WriteLiteralRun(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& code)
{
    while (!bytes.empty()) {
        const std::size_t chunk = std::min(bytes.size(), kLongestRun);
        code.push_back(static_cast<std::uint8_t>(chunk - 1));
        code.insert(code.end(), bytes.begin(), bytes.begin() + chunk);
        bytes = bytes.subspan(chunk);
    }
}

void WriteReplicateRun(std::uint8_t byte, std::size_t count, std::vector<std::uint8_t>& code)
{
    while (count > 0) {
        const std::size_t chunk = std::min(count, kLongestRun);
        code.push_back(static_cast<std::uint8_t>(1 - chunk));
        code.push_back(byte);
        count -= chunk;
    }
}

} // namespace

void EncodePackBits(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& code)
{
    std::size_t unwritten = 0;
    for (std::size_t start = 0, end = 0; start < row.size(); start = end) {
        while (end < row.size() && row[end] == row[start])
            ++end;
        if (end - start >= kShortestReplicateRun) {
            WriteLiteralRun(row.subspan(unwritten, start - unwritten), code);
            WriteReplicateRun(row[start], end - start, code);
            unwritten = end;
        }
    }
    WriteLiteralRun(row.subspan(unwritten), code);
}

void DecodePackBitsRun(std::span<const std::uint8_t>& code, std::vector<std::uint8_t>& bytes)
{
    const int header = static_cast<std::int8_t>(code.front());
    code = code.subspan(1);
    if (header == kNoOperation || code.empty())
        return;
    if (header < 0) {
        bytes.insert(bytes.end(), 1 - header, code.front());
        code = code.subspan(1);
        return;
    }
    const std::size_t count = std::min<std::size_t>(header + 1, code.size());
    bytes.insert(bytes.end(), code.begin(), code.begin() + count);
    code = code.subspan(count);
}

} // namespace Zendrel::Imavio::Files
