#pragma once

#include "support/PrivateRoot.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

class wxAppConsole;

namespace Testing {

/// For studio code without windows: a private root and home, the XML library, and the toolkit without a
/// display. A toolkit assertion fails the test.
class StudioTest : public testing::Test {
protected:
    StudioTest() : StudioTest(&StartConsole) {}
    /// Waits for download threads and saves the configuration, as the studio does at exit.
    ~StudioTest() override;

    /// `startToolkit` runs once the environment is set, and answers true to have the toolkit shut down
    /// after the test.
    explicit StudioTest(bool (*startToolkit)());

    /// Takes over `application`. Throws when the toolkit does not start.
    static void StartToolkit(wxAppConsole* application);

    PrivateRoot root_;

private:
    static bool StartConsole();

    ScopedEnvironment temporaryFolder_{"TMPDIR", root_.Path() / "tmp"};
    ScopedEnvironment noProxy_{"no_proxy", "*"};
    bool ownsToolkit_;
};

} // namespace Testing
