#pragma once

#include <cstdint>

namespace Zendrel::Imavio {

/// The targets that kernels may use, as Highway's bits.
std::int64_t UsableSimdTargets();

/// Keeps all threads to those of `targets` that the processor has, so that the forms of a kernel can
/// be compared. 0 leaves the plain form alone, and -1 lifts the limit.
void LimitSimdTargets(std::int64_t targets);

} // namespace Zendrel::Imavio
