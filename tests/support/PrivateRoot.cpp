#include "support/PrivateRoot.h"

namespace Testing {

PrivateRoot::PrivateRoot() : root_("TESSACQ_ROOT", Path().string()), home_("HOME", Home().string())
{
    for (const char* folder : {"etc", "tmp", "home"})
        std::filesystem::create_directory(directory_ / folder);
}

void PrivateRoot::WriteConfiguration(std::string_view text) const
{
    WriteFile(directory_ / "etc/tessacq.conf", text);
}

} // namespace Testing
