#pragma once

#include "C878Video.h"

namespace Bt878 {

/// Brings the PSoC beside `chip` to the version of each entry of an HFM image, and leaves alone one that
/// has it already. Answers -22 for a malformed image, -1 at the first entry that is not for a PSoC or that
/// cannot be programmed. Takes seconds.
int32_t ProgramJaskFirmware(C878Video& chip, const void* image, uint32_t sizeBytes);

} // namespace Bt878
