#pragma once

namespace Testing {

/// The studio asks for the driver by name. Under a sanitizer, whose dlopen ignores the program's run
/// path, only the search path finds it, and the loader reads that only when a program starts: so the
/// program starts again with the build's library folder first on it. Returns 0 once the folder is
/// there; otherwise the errno of the failed start.
int StartAgainWithDriverSearchPath();

} // namespace Testing
