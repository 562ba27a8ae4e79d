#include "boards/cameralink/LutTable.h"

#include <gmock/gmock.h>

#include <cmath>

namespace Driver {
namespace {

using ::testing::ElementsAre;

std::vector<int32_t> Sample(const LutTable& table)
{
    return {table.Get(0), table.Get(64), table.Get(128), table.Get(192), table.Get(255)};
}

TEST(LutTable, ResponseControl)
{
    LutTable table(8, 8);
    ASSERT_EQ(table.BuildResponseControl(false, 1, 0, 0), TQ_OK);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(table.Get(i), i);
    ASSERT_EQ(table.BuildResponseControl(true, 0, 1, 0.25), TQ_OK);
    EXPECT_THAT(Sample(table), ElementsAre(64, 48, 32, 16, 0));
}

TEST(LutTable, EmphasisKeepsWhiteWhite)
{
    LutTable table(8, 8);
    ASSERT_EQ(table.BuildEmphasis(false, std::log10(2)), TQ_OK);
    EXPECT_THAT(Sample(table), ElementsAre(0, 128, 181, 222, 255));
    ASSERT_EQ(table.BuildEmphasis(true, 0), TQ_OK);
    EXPECT_THAT(Sample(table), ElementsAre(255, 191, 126, 62, 0));
}

TEST(LutTable, ThresholdScalesItsThreeLevelsToTheOutput)
{
    LutTable table(8, 10);
    ASSERT_EQ(table.BuildThreshold(0.5, 0.2, 1, 0.25, 0), TQ_OK);
    EXPECT_THAT(Sample(table), ElementsAre(0, 0, 256, 1023, 1023));
    EXPECT_EQ(table.Get(256), -1);
}

TEST(LutTable, RefusesValuesOutOfRange)
{
    LutTable table(8, 8);
    for (const TqStatus status : {table.BuildResponseControl(false, 2.1, 0, 0),
                                  table.BuildEmphasis(false, NAN), table.BuildThreshold(0, 0, 0, 0, -0.1)})
        EXPECT_EQ(status, TQ_INVALID_VALUE);
    EXPECT_EQ(table.Get(0), LutTable::kUnset);
}

} // namespace
} // namespace Driver
