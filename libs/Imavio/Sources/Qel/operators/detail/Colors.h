// What the colour operators share.
#pragma once

#include "core/Pixels.h"
#include "operators/detail/Operands.h"

namespace Zendrel::Imavio {

inline constexpr unsigned int kComponents = 3;

/// Component 0, 1 or 2 of a pixel.
template <class Color>
auto& Component(Color& color, unsigned int component)
{
    return component == 0 ? color.m_un8C0 : component == 1 ? color.m_un8C1 : color.m_un8C2;
}

/// The usual checks of one source and one destination.
inline bool CheckPair(const char* trace, const ZGenericROI* source, const ZGenericROI* destination)
{
    return CheckOperands(trace, {HasPixels(source), HasPixels(destination), SameSize(source, destination)});
}

/// False, with error 9000 raised, unless `source` is tagged with `system`.
inline bool CheckColorSystem(const char* trace, const ZGenericROI* source, Z_COLOR_SYSTEM system)
{
    if (source->GetColorSystem() == system)
        return true;
    ZRaiseError(Z_ERROR_COLOR_SYSTEM_MISMATCH, trace);
    return false;
}

} // namespace Zendrel::Imavio
