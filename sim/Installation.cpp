#include "sim/Installation.h"

#include <dlfcn.h>

#include <fstream>

namespace Sim {

namespace fs = std::filesystem;

namespace {

/// The folder of this library, lib/tessacq.
fs::path PrivateDirectory()
{
    static const fs::path directory = [] {
        static const char anchor = 0;
        Dl_info library{};
        dladdr(&anchor, &library);
        return fs::canonical(library.dli_fname).parent_path();
    }();
    return directory;
}

} // namespace

fs::path LibraryDirectory()
{
    return PrivateDirectory().parent_path();
}

fs::path Prefix()
{
    // An installed library may lie one level deeper, in lib/<architecture>.
    const fs::path prefix = LibraryDirectory().parent_path();
    const fs::path deeper = prefix.parent_path();
    return !fs::exists(prefix / "share/tessacq") && fs::exists(deeper / "share/tessacq") ? deeper : prefix;
}

fs::path DataDirectory()
{
    return Prefix() / "share/tessacq";
}

fs::path CamerasDirectory()
{
    // Installed, the camera files lie in the local state folder, which users may update: inside the
    // prefix, or for /usr in /var beside it.
    const fs::path folder = TESSACQ_INSTALLED_CAMERAS;
    const fs::path prefix = Prefix();
    if (fs::exists(prefix / folder))
        return prefix / folder;
    if (prefix.filename() == "usr" && fs::exists(prefix.parent_path() / folder))
        return prefix.parent_path() / folder;
    return DataDirectory() / "cameras";
}

fs::path CorePath(const std::string& driverName)
{
    return LibraryDirectory() / "tessacq/cores" / (driverName + ".so");
}

fs::path DeviceHostPath()
{
    return LibraryDirectory() / "tessacq/device-host.so";
}

std::vector<uint8_t> ReadEepromFile(const std::string& name)
{
    const fs::path path = DataDirectory() / "eeprom" / (name + ".bin");
    std::vector<uint8_t> bytes(fs::file_size(path));
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes));
    return bytes;
}

} // namespace Sim
