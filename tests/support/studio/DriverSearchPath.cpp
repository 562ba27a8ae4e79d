#include "support/studio/DriverSearchPath.h"

#include "support/BuildPaths.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace Testing {
namespace {

int StartAgainWithFirstOnSearchPath(const std::filesystem::path& first)
{
    const std::string folder = first.string();
    const char* current = std::getenv("LD_LIBRARY_PATH");
    if (current && std::string_view(current).starts_with(folder))
        return 0;
    setenv("LD_LIBRARY_PATH", (folder + (current ? ":" + std::string(current) : "")).c_str(), 1);
    std::ifstream file("/proc/self/cmdline");
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(file, argument, '\0');)
        arguments.push_back(argument);
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    std::fflush(stdout);
    execv("/proc/self/exe", pointers.data());
    return errno;
}

} // namespace

int StartAgainWithDriverSearchPath()
{
    return StartAgainWithFirstOnSearchPath(BuildDirectory() / "lib");
}

int StartAgainWithoutDriver()
{
    return StartAgainWithFirstOnSearchPath(NoDriverFolder());
}

std::filesystem::path NoDriverFolder()
{
    return BuildDirectory() / "tests/no-driver";
}

} // namespace Testing
