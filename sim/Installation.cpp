#include "sim/Installation.h"

#include <dlfcn.h>

namespace Sim {

namespace fs = std::filesystem;

fs::path LibraryDirectory()
{
    static const fs::path directory = [] {
        static const char anchor = 0;
        Dl_info library{};
        dladdr(&anchor, &library);
        return fs::canonical(library.dli_fname).parent_path();
    }();
    return directory;
}

fs::path DataDirectory()
{
    // An installed library may lie one level deeper, in lib/<architecture>.
    const fs::path prefix = LibraryDirectory().parent_path();
    const fs::path deeper = prefix.parent_path() / "share/tessacq";
    return !fs::exists(prefix / "share/tessacq") && fs::exists(deeper) ? deeper : prefix / "share/tessacq";
}

fs::path CorePath(const std::string& driverName)
{
    return LibraryDirectory() / "tessacq/cores" / (driverName + ".so");
}

fs::path DeviceHostPath()
{
    return LibraryDirectory() / "tessacq/device-host.so";
}

} // namespace Sim
