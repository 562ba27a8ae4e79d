#include "sim/launcher/TemporaryRoot.h"

namespace Launcher {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNamePrefix = "tessacq-sim-";

/// The temporary folder, once the roots that earlier runs left and let go are gone from it.
fs::path ParentWithoutLeftovers()
{
    const fs::path parent = fs::absolute(fs::temp_directory_path());
    Protocol::RemoveFoldersLetGo(parent, kNamePrefix);
    return parent;
}

} // namespace

TemporaryRoot::TemporaryRoot()
    : folder_(ParentWithoutLeftovers(), kNamePrefix, Protocol::MarkedFolder::Holders::ForPrograms)
{
}

TemporaryRoot::~TemporaryRoot()
{
    // A process that the program left may still hold the lock, or use objects of the root: the root then
    // stays, for a later run to take once they are let go.
    folder_.Remove();
}

} // namespace Launcher
