#pragma once

#include "api/parameters/DualParameterMgr.h"

namespace Driver {

/// Applies the "Name = Value" lines of a camera file to `channel`, in order, and stops at the first that
/// is refused. A name without a folder is looked for in the CAMERAS folder and below it, and may lack
/// its extension. TQ_FILE_NOT_FOUND when there is no such file.
TqStatus LoadCameraFile(const std::string& name, CDualParameterMgr& channel);

} // namespace Driver
