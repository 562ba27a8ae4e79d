#include "Imavio.h"

#include <gmock/gmock.h>

#include <climits>
#include <memory>

namespace {

TEST(UntypedVectorTest, PredefinedLayoutsAllocateTheirDefaults)
{
    const struct {
        int type, bytes, groups, use;
    } layouts[] = {{1, 24000, 2000, 2}, {2, 1024, 1, 1}, {3, 256, 1, 10}, {4, 6144, 512, 5},
                   {5, 12000, 1000, 9}, {6, 800, 50, 3}, {7, 4, 1, 10}};
    for (const auto& layout : layouts) {
        ZVector vector;
        EXPECT_EQ(vector.SetType(layout.type), 0);
        vector.SetType(8);
        EXPECT_EQ(vector.GetVectType(), layout.type);
        EXPECT_EQ(vector.GetAllocatedSize(), layout.bytes);
        EXPECT_EQ(vector.GetNbMaxGroup(), layout.groups);
        EXPECT_EQ(vector.GetUse(), layout.use);
        EXPECT_EQ(vector.IsSameVectType(layout.type), layout.type != 7);
    }
}

TEST(UntypedVectorTest, AFittingLayoutRetagsTheVector)
{
    ZVector vector;
    vector.SetType(1, 7);
    EXPECT_TRUE(vector.IsSameVectType(4));
    EXPECT_FALSE(vector.IsSameVectType(6));
    EXPECT_EQ(vector.GetVectType(), 4);
    EXPECT_EQ(vector.GetUse(), 5);
    vector.SetType(ZVector::kHistogram, 2);
    EXPECT_FALSE(vector.IsSameVectType(ZVector::kHistogram));
}

TEST(UntypedVectorTest, MaxGroupsCountWholeGroupsOfTheItemSize)
{
    const ZVector none(0);
    EXPECT_EQ(none.GetAllocatedSize(), 0);
    EXPECT_EQ(none.GetDataPtr(), nullptr);

    const struct {
        int dataSize, dataType, bytes, maxGroups;
    } cases[] = {{ZVector::k32Bits, ZVector::kSigned, 10, 0},   {ZVector::k32Bits, ZVector::kSigned, 24, 2},
                 {ZVector::k16Bits, ZVector::kUnsigned, 24, 4}, {ZVector::k8Bits, ZVector::kUnsigned, 24, 8},
                 {ZVector::k64Bits, ZVector::kFloat, 48, 2},    {ZVector::k32Bits, ZVector::kFloat, 48, 4}};
    for (const auto& each : cases) {
        ZVector vector;
        vector.SetStructure(each.dataSize, 1, 3, each.dataType);
        EXPECT_EQ(vector.SetAllocatedSize(each.bytes), 0);
        EXPECT_EQ(vector.GetAllocatedSize(), each.bytes);
        EXPECT_EQ(vector.GetNbMaxGroup(), each.maxGroups) << each.dataSize << ' ' << each.dataType;
    }
    ZVector vector;
    vector.SetType(ZVector::kHistogram);
    EXPECT_EQ(vector.Reallocate(0), 0);
    EXPECT_EQ(vector.GetDataPtr(), nullptr);
    EXPECT_EQ(vector.GetAllocatedSize(), 0);
}

TEST(UntypedVectorTest, ItemsMoveOnlyUnderTheirOwnType)
{
    ZVector vector;
    vector.SetStructure(ZVector::k16Bits, 3, 3, ZVector::kSigned);
    const short values[] = {1, 2, 3, 4, 5, -6};
    vector.SetGroups(1, 2, values);
    vector.SetData(1, 0, short{9});
    vector.Reallocate(100);
    EXPECT_EQ(vector.GetNbMaxGroup(), 16);
    short copy[9];
    EXPECT_EQ(vector.GetGroups(0, 3, copy), 0);
    EXPECT_THAT(copy, testing::ElementsAre(0, 0, 0, 9, 2, 3, 4, 5, -6));

    ZSetTraceMode(Z_TRACE_MODE_PRINT);
    testing::internal::CaptureStdout();
    unsigned short otherType = 0;
    int otherSize = 0;
    EXPECT_EQ(vector.GetData(2, 2, otherType), 1005);
    EXPECT_EQ(vector.GetData(2, 2, otherSize), 1006);
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::StartsWith("Function: ZVector::GetData UINT16\n"));
}

TEST(UntypedVectorTest, ImpossibleSizesFailAndKeepTheMaximumOfGroups)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZVector vector;
    vector.SetType(1);
    EXPECT_EQ(vector.Reallocate(-4), 1303);
    EXPECT_EQ(vector.GetAllocatedSize(), 24000);
    for (const int count : {-2, 1 << 15, INT_MAX}) {
        EXPECT_EQ(vector.SetType(1, count, count), 1303);
        EXPECT_EQ(vector.GetDataPtr(), nullptr);
        EXPECT_EQ(vector.GetAllocatedSize(), 0);
        EXPECT_EQ(vector.GetNbMaxGroup(), 2000);
    }
    // Without a block, the count stands until a block is had.
    vector.SetStructure(ZVector::k32Bits, 1, 3, ZVector::kSigned);
    EXPECT_EQ(vector.SetAllocatedSize(24), 0);
    EXPECT_EQ(vector.GetNbMaxGroup(), 2);
    EXPECT_EQ(vector.SetItemsAllocatedSize(0), 0);
    EXPECT_EQ(vector.GetNbMaxGroup(), 2);
    EXPECT_EQ(vector.Reallocate(0), 0);
    EXPECT_EQ(vector.GetNbMaxGroup(), 2);
    EXPECT_EQ(vector.Reallocate(36), 0);
    EXPECT_EQ(vector.GetNbMaxGroup(), 3);
}

TEST(UntypedVectorTest, MakingAndDestroyingAVectorClearTheErrorCode)
{
    ZSetTraceMode(Z_TRACE_MODE_PRINT);
    testing::internal::CaptureStdout();
    const auto negative = std::make_unique<ZVector>(-1);
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::StartsWith("Function: ZVector::SetItemsAllocatedSize\n"));
    EXPECT_EQ(ZGetError(), 0);
    EXPECT_EQ(negative->GetDataPtr(), nullptr);

    auto vector = std::make_unique<ZVector>(3);
    ZSetError(Z_ERROR_NO_MEMORY);
    vector.reset();
    EXPECT_EQ(ZGetError(), 0);
}

} // namespace
