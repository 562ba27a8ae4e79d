#pragma once

#include "support/Files.h"
#include "support/ScopedEnvironment.h"

namespace Testing {

/// Gives a test machine-wide files of its own: an empty etc/ and tmp/ under $TESSACQ_ROOT, and an
/// empty $HOME. Programs that the test starts inherit both.
class PrivateRoot {
public:
    PrivateRoot();

    const std::filesystem::path& Path() const { return directory_.Path(); }
    std::filesystem::path Home() const { return directory_ / "home"; }

    /// Makes `text` the machine's configuration file.
    void WriteConfiguration(std::string_view text) const;

private:
    TemporaryDirectory directory_;
    ScopedEnvironment root_;
    ScopedEnvironment home_;
};

} // namespace Testing
