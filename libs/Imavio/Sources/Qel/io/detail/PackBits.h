#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Zendrel::Imavio::Files {

/// Appends the PackBits code of one row to `code`. Three or more equal bytes make a replicate run.
void EncodePackBits(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& code);

/// Takes the first run off `code`, which must not be empty, and appends its at most 128 bytes to `bytes`.
/// A run that the end of the code cuts short gives the bytes that are there.
void DecodePackBitsRun(std::span<const std::uint8_t>& code, std::vector<std::uint8_t>& bytes);

} // namespace Zendrel::Imavio::Files
