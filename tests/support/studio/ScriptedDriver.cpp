#include "support/studio/ScriptedDriver.h"

#include "binding/BoardList.h"
#include "binding/Loader.h"
#include "support/BuildPaths.h"

#include <dlfcn.h>

#include <stdexcept>

namespace Testing {

DriverLibrary::DriverLibrary(const std::filesystem::path& path) : handle_(dlopen(path.c_str(), RTLD_NOW))
{
    if (!handle_)
        throw std::runtime_error(dlerror());
}

DriverLibrary::~DriverLibrary()
{
    Zendrel::Tessacq::FreeTessacq();
    Zendrel::Tessacq::Boards.Clear();
    dlclose(handle_);
}

ScriptedDriver::ScriptedDriver()
    : library_(Folder() / "libTessacq.so"),
      control_(reinterpret_cast<decltype(&ScriptedDriverControl)>(
          dlsym(library_.Handle(), "ScriptedDriverControl"))())
{
    control_->Reset();
}

std::filesystem::path ScriptedDriver::Folder()
{
    return BuildDirectory() / "tests/scripted";
}

} // namespace Testing
