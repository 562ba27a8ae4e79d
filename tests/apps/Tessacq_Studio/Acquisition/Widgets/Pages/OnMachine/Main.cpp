// The studio finds the driver by its name, as an installed program does: the build's library folder goes
// first on the search path, which the loader reads only when a program starts.
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const std::string folder = (Testing::BuildDirectory() / "lib").string();
    const char* path = std::getenv("LD_LIBRARY_PATH");
    if (!path || std::string(path).rfind(folder, 0) != 0) {
        setenv("LD_LIBRARY_PATH", (folder + (path ? ":" + std::string(path) : "")).c_str(), 1);
        execv("/proc/self/exe", argv);
        return 127;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
