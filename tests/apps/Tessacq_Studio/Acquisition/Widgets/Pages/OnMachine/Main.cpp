// The studio finds the driver by its name, as an installed program does: the build's library folder goes
// first on the search path, which the loader reads only when a program starts.
#include "support/studio/DriverSearchPath.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (Testing::StartAgainWithDriverSearchPath() != 0)
        return 127;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
