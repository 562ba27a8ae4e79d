// The binding's tests load the driver they need by its path. The name alone must find none, whatever the
// machine has installed, so that a test can see the binding without a driver.
#include "support/studio/DriverSearchPath.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (Testing::StartAgainWithoutDriver() != 0)
        return 127;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
