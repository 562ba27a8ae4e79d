#include "sim/MachineRoot.h"

#include "sim/Installation.h"

#include <fstream>

namespace Sim {

namespace fs = std::filesystem;

void PrepareRoot(const fs::path& root)
{
    const fs::path installDirectory = fs::absolute(root) / "opt/tessacq";
    const fs::path cameras = installDirectory / "cameras";
    for (const fs::path& folder : {root / "etc", root / "tmp", installDirectory / "bin"})
        fs::create_directories(folder);
    if (fs::create_directory(cameras) && fs::exists(CamerasDirectory()))
        fs::copy(CamerasDirectory(), cameras, fs::copy_options::recursive);

    const fs::path configuration = root / "etc/tessacq.conf";
    if (fs::exists(configuration))
        return;
    std::ofstream file(configuration);
    file << "[PARAMETERS]\n"
         << "HARD=" << (DataDirectory() / "hard").string() << '\n'
         << "PROCESSORS=" << (installDirectory / "processors").string() << '\n'
         << "CAMERAS=" << cameras.string() << '\n'
         << "INSTALLDIR=" << installDirectory.string() << '\n';
    if (!file.flush())
        throw std::runtime_error("cannot write " + configuration.string());
}

} // namespace Sim
