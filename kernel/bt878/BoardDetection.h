#pragma once

#include "Kernel.h"

namespace Bt878 {

/// Tells which board a chip sits on: by its subsystem ids, or else by what is wired to it. It polls the
/// chip and sleeps, so call it after a reset and before the interrupt routine is installed.
CardType DetectBoardType(const t_DeviceInfo& info, CMemoryResource& window);

} // namespace Bt878
