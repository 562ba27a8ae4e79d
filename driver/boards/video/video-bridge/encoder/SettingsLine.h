#pragma once

#include "CommandProgram.h"
#include "EncoderSettings.h"

namespace Talvo {

/// The last line of every program. The encoder starts when it has taken this line.
CommandLine MakeSettingsLine(const EncoderSettings& settings);

} // namespace Talvo
