// What keeps an HFM firmware file from a board, in words for the error log.
#pragma once

#include "tessacq.h"

#include <optional>
#include <string>
#include <string_view>

namespace Driver {

/// What in the layout of `image` makes it unfit for any board, such as "it has 0 bytes, fewer than its
/// header takes"; nothing when its layout is sound.
std::optional<std::string> FindHfmFault(std::string_view image);

/// What FindHfmFault finds in `image`; for a sound image, that the kernel log says what the board's core
/// found wrong.
std::string ExplainRefusedHfm(std::string_view image);

/// Logs with `status` that `board`, such as "the board wardel0", refused the firmware file at `path`, and
/// `why`.
void LogRefusedFirmware(const std::string& board, const std::string& path, const std::string& why,
                        TqStatus status);

} // namespace Driver
