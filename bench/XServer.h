// The X server that the drawing rows use.
#pragma once

#include <sys/types.h>

#include <string>

struct _XDisplay;

namespace bench {

/// A connection to the server that $DISPLAY names or, when it names none, to an Xvfb of the program's own,
/// started here and ended when the object goes. Another program's server is never started or ended.
class XServer {
public:
    /// Blocks until the connection is made or has failed; Display() is then null and Failure() says why.
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    _XDisplay* Display() const { return display_; }
    const std::string& Failure() const { return failure_; }

private:
    /// Answers the new server's name, or "" with failure_ set.
    std::string StartOwn();
    void EndOwn();

    pid_t ownServer_ = -1;
    _XDisplay* display_ = nullptr;
    std::string failure_;
};

} // namespace bench
