#pragma once

#include <wx/cursor.h>

#include <map>
#include <string>

namespace Zendrel::TessacqStudio::Resources {

/// The studio's mouse cursors. For the GUI thread only.
class ResourceManager {
public:
    static ResourceManager* GetInstance();
    static void DeleteInstance();

    /// `name` must be "Standard", "Busy", "Magnify", "Inside", "SizeNS", "SizeWE", "SizeNE-SW" or
    /// "SizeNW-SE". The reference lasts until DeleteInstance.
    static const wxCursor& GetCursor(const std::string& name);

private:
    ResourceManager();

    static inline ResourceManager* instance_ = nullptr;

    const std::map<std::string, wxCursor> cursors_;
};

} // namespace Zendrel::TessacqStudio::Resources
