// Every constant of the parameter header as a C program sees it.
#ifndef TESSACQ_TESTS_CONSTANTS_IN_C_H
#define TESSACQ_TESTS_CONSTANTS_IN_C_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    const char* name;
    int64_t value;
} NamedConstant;

/** In the order of tessacq_params.def. */
extern const NamedConstant kConstantsInC[];
extern const size_t kConstantsInCCount;

#ifdef __cplusplus
}
#endif

#endif
