#pragma once

#include <wx/thread.h>

namespace Zendrel::TessacqStudio::Tools {

/// Disposes of a worker in the background, so that the GUI thread never waits for one.
class ThreadDeleter {
public:
    /// Takes over a joinable thread that was started, and deletes it once it has ended. When no deleter
    /// can be started, `thread` is left alone.
    static void Delete(wxThread* thread);

    /// Blocks until every thread handed over so far is gone. The toolkit's clean-up does this too; call
    /// it earlier before destroying something that a worker uses.
    static void WaitForAll();
};

} // namespace Zendrel::TessacqStudio::Tools
