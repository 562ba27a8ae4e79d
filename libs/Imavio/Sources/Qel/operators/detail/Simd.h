// Run-time dispatch of vector kernels.
//
// A kernel is a row function that Highway compiles once for each target. It handles the whole vectors
// that fit, under `#if Z_SIMD_TARGET`, and ends with a plain loop. That loop does the rest of the row,
// and all of it on a processor without vectors; the two agree byte for byte.
// operators/Resize.cpp is a short example of such a file.
#pragma once

#include "operators/detail/SimdTargets.h"

#include <hwy/targets.h>

#include <initializer_list>
#include <type_traits>
#include <utility>

/// False in the pass that compiles the fallback without vectors.
#define Z_SIMD_TARGET (HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128)

/// A pointer to the best form of a kernel for this processor. Unlike HWY_EXPORT it accepts an instance
/// of a template: `Z_SIMD_KERNEL(AddRow<ZBW8, ZBW16>)`. Take it once for each image, not for each row.
// clang-format off
#define Z_SIMD_KERNEL(...)                                                          \
    ::Zendrel::Imavio::ChooseKernel(&HWY_STATIC_DISPATCH(Z_SIMD_NAME(__VA_ARGS__)), \
        {{HWY_AVX3, HWY_CHOOSE_AVX3(Z_SIMD_NAME(__VA_ARGS__))},                     \
         {HWY_AVX2, HWY_CHOOSE_AVX2(Z_SIMD_NAME(__VA_ARGS__))},                     \
         {HWY_SSE4, HWY_CHOOSE_SSE4(Z_SIMD_NAME(__VA_ARGS__))},                     \
         {HWY_SSSE3, HWY_CHOOSE_SSSE3(Z_SIMD_NAME(__VA_ARGS__))}})
// clang-format on

// Carries the commas of template arguments through Highway's macros.
#define Z_SIMD_NAME(...) __VA_ARGS__

namespace Zendrel::Imavio {

/// `forms` pairs a target with its kernel, best first. A kernel that was not compiled is null.
template <class Kernel>
Kernel ChooseKernel(Kernel baseline,
                    std::initializer_list<std::pair<std::int64_t, std::type_identity_t<Kernel>>> forms)
{
    for (const auto& [target, kernel] : forms) {
        if (kernel && (UsableSimdTargets() & target))
            return kernel;
    }
    return baseline;
}

} // namespace Zendrel::Imavio
