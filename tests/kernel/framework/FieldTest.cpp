// Register fields: what they read out of a word and what they put into one.
#include "framework/MemoryResource.h"

#include <gtest/gtest.h>

namespace {

using Framework::Field;
using Framework::Register;

constexpr Register kControl{0x2000};
constexpr Field kStartIndex{kControl, 11, 2};

static_assert(kStartIndex.Mask() == 0x1800);
static_assert(kStartIndex(3) == 0x1800 && kStartIndex(2) == 0x1000);
static_assert(kStartIndex.Extract(0xFFFFF7FF) == 2);
static_assert(kStartIndex.Deposit(0xFFFFFFFF, 1) == 0xFFFFEFFF);
static_assert(Field{kControl, 31, 1}(3) == 0x80000000 && Field{kControl, 0, 32}.Extract(~0u) == ~0u);
static_assert(kStartIndex.At(2).shift == 15 && kStartIndex.At(2).reg.offset == 0x2000);

TEST(Field, ExtractsAndDepositsAtTheEdgesOfTheWord)
{
    struct Case {
        uint32_t shift, width, value, placed, extractedFromAllOnes;
    };
    constexpr Case kCases[] = {
        {31, 1, 1, 0x80000000, 1},            // the top bit
        {31, 1, 3, 0x80000000, 1},            // a value too wide for the field loses its high bits
        {0, 32, 0xDEADBEEF, 0xDEADBEEF, ~0u}, // the whole word
        {20, 10, 0x7FF, 0x3FF00000, 0x3FF},   // one bit too many for ten
        {0, 1, 2, 0, 1},                      // nothing of the value fits
    };
    for (const Case& c : kCases) {
        const Field field{kControl, c.shift, c.width};
        SCOPED_TRACE(testing::Message() << "bits " << c.shift << "+" << c.width);
        EXPECT_EQ(field(c.value), c.placed);
        EXPECT_EQ(field.Extract(~0u), c.extractedFromAllOnes);
        EXPECT_EQ(field.Extract(field(c.value)), c.placed >> c.shift);
        // Depositing leaves every bit outside the field as it was.
        EXPECT_EQ(field.Deposit(0x5A5A5A5A, c.value) & ~field.Mask(), 0x5A5A5A5Au & ~field.Mask());
        EXPECT_EQ(field.Deposit(0x5A5A5A5A, c.value) & field.Mask(), c.placed);
    }
}

} // namespace
