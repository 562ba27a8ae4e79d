#pragma once

#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"

#include <optional>
#include <string>

namespace Testing {

/// An X server of the test's own, named by $DISPLAY while the object lives. Tests that run side by
/// side thus never share a pointer or the keyboard focus.
class VirtualDisplay {
public:
    /// Blocks until the server takes connections; throws when it does not start.
    explicit VirtualDisplay(int depth = 24, int width = 1600, int height = 1200);

    const std::string& Name() const { return name_; }

    /// Blocks until the window manager is ready; throws when it does not start.
    void StartWindowManager();

private:
    ChildProcess server_;
    std::string name_;
    ScopedEnvironment display_;
    std::optional<ChildProcess> windowManager_;
};

} // namespace Testing
