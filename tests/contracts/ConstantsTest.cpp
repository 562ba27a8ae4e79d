// C and C++ programs see the same parameter constants, although C sees enumerators and C++ int constants.
#include "ConstantsInC.h"

#include "tessacq_params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<NamedConstant> kConstantsInCxx = {
#define TQ_PARAMETER(name, number) {#name, TQ_##name},
#define TQ_ALIAS(alias, name) {#alias, TQ_##alias},
#define TQ_ITEM(name, item, value) {#name "_" #item, TQ_##name##_##item},
#define TQ_SAME_ITEMS(name, other)
#include "tessacq_params.def"
#undef TQ_PARAMETER
#undef TQ_ALIAS
#undef TQ_ITEM
#undef TQ_SAME_ITEMS
};

TEST(ParameterConstants, HaveTheSameValuesInCAndInCxx)
{
    ASSERT_EQ(kConstantsInCCount, kConstantsInCxx.size());
    for (size_t i = 0; i < kConstantsInCCount; ++i) {
        EXPECT_EQ(std::string(kConstantsInC[i].name), kConstantsInCxx[i].name);
        EXPECT_EQ(kConstantsInC[i].value, kConstantsInCxx[i].value) << kConstantsInCxx[i].name;
    }
}

} // namespace
