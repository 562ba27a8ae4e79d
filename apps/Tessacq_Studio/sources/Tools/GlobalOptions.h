#pragma once

#include <string>

namespace Zendrel::TessacqStudio::Tools {

/// Switches of the whole program. The GUI thread sets them at start-up and shutdown.
struct GlobalOptions {
    /// Camera files come from the test server.
    static inline bool UseTestServer = false;
    /// Parameters of the private level are shown too.
    static inline bool PrivateUsage = false;
    /// The main frame is closing: controls apply no value and panels need not detach.
    static inline bool Exiting = false;

    /// The root URL of the web server, ending with a slash. $TESSACQ_CAMFILE_SERVER and
    /// $TESSACQ_CAMFILE_TEST_SERVER override the build settings of the same names.
    static std::string GetWebsiteServer();
};

} // namespace Zendrel::TessacqStudio::Tools
