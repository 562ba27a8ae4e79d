#pragma once

#include "support/studio/scripted/Control.h"

#include <filesystem>

namespace Testing {

/// Loads a build of libTessacq.so by its path, so that the binding finds that one when it asks for the
/// library by name. When the object goes, the binding is unloaded.
class DriverLibrary {
public:
    /// Throws when the file cannot be loaded.
    explicit DriverLibrary(const std::filesystem::path& path);
    ~DriverLibrary();
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    void* Handle() const { return handle_; }

private:
    void* handle_;
};

/// Puts the scripted driver under the binding. It starts with the boards Script::VideoBoard,
/// AreaScanBoard and LineScanBoard, in that order.
class ScriptedDriver {
public:
    ScriptedDriver();

    Script::Control* operator->() const { return control_; }

    /// For the LD_LIBRARY_PATH of another program.
    static std::filesystem::path Folder();

private:
    DriverLibrary library_;
    Script::Control* control_;
};

} // namespace Testing
