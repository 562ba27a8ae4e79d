#include "operators/detail/SimdTargets.h"

#include <hwy/targets.h>

#include <atomic>

namespace Zendrel::Imavio {
namespace {

std::atomic<std::int64_t> allowedTargets{-1};

} // namespace

std::int64_t UsableSimdTargets()
{
    // Asked once: in a virtual machine each CPUID instruction costs many microseconds.
    static const std::int64_t supported = hwy::SupportedTargets();
    return supported & allowedTargets.load(std::memory_order_relaxed);
}

void LimitSimdTargets(std::int64_t targets)
{
    allowedTargets = targets;
}

} // namespace Zendrel::Imavio
