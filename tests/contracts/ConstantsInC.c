#include "ConstantsInC.h"

#include "tessacq_params.h"

const NamedConstant kConstantsInC[] = {
#define TQ_PARAMETER(name, number) {#name, TQ_##name},
#define TQ_ALIAS(alias, name) {#alias, TQ_##alias},
#define TQ_ITEM(name, item, value) {#name "_" #item, TQ_##name##_##item},
#define TQ_SAME_ITEMS(name, other)
#include "tessacq_params.def"
};

const size_t kConstantsInCCount = sizeof kConstantsInC / sizeof kConstantsInC[0];
