#include "portability/RootPath.h"

#include <cstdlib>

namespace Portability {

std::string RootPath(std::string_view absolutePath)
{
    const char* root = secure_getenv("TESSACQ_ROOT");
    std::string path = root ? root : "";
    while (path.ends_with('/'))
        path.pop_back();
    return path.append(absolutePath);
}

std::string ConfigurationFilePath()
{
    return RootPath("/etc/tessacq.conf");
}

} // namespace Portability
