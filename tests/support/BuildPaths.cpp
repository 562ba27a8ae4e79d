#include "support/BuildPaths.h"

namespace Testing {

std::filesystem::path SourceDirectory()
{
    return SOURCE_DIRECTORY;
}

std::filesystem::path BuildDirectory()
{
    return BUILD_DIRECTORY;
}

} // namespace Testing
