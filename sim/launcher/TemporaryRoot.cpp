#include "sim/launcher/TemporaryRoot.h"

#include "protocol/IpcObjects.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace Launcher {

namespace fs = std::filesystem;

TemporaryRoot::TemporaryRoot()
{
    std::string name = fs::absolute(fs::temp_directory_path() / "tessacq-sim-XXXXXX");
    if (!mkdtemp(name.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make " + name);
    path_ = name;
}

TemporaryRoot::~TemporaryRoot()
{
    std::error_code error;
    for (fs::directory_iterator entry(path_ / "tmp", error); !error && entry != end(entry);
         entry.increment(error))
        Protocol::RemoveIfAbandoned(entry->path().c_str());
    fs::remove_all(path_, error);
}

} // namespace Launcher
