#pragma once

#include "core/Errors.h"
#include "core/Image.h"
#include "operators/ColorPlanes.h"
#include "operators/detail/Operands.h"

namespace Zendrel::Imavio {

/// Runs `grayOperator(source plane, destination plane)` on each component of a colour image, up to the
/// first failure, which is traced.
template <class GrayOperator>
void ByComponent(const ZROI<ZC24>* source, ZROI<ZC24>* destination, const char* trace,
                 GrayOperator grayOperator)
{
    if (!CheckOperands(trace, {HasPixels(source), HasPixels(destination)}))
        return;
    ZImage<ZBW8> from(source->GetWidth(), source->GetHeight());
    ZImage<ZBW8> to(destination->GetWidth(), destination->GetHeight());
    for (unsigned int component = 0; component < 3 && ZGetError() == Z_OK; ++component) {
        ClrGetComponent(source, &from, component);
        if (ZGetError() == Z_OK)
            grayOperator(&from, &to);
        if (ZGetError() == Z_OK)
            ClrSetComponent(&to, destination, component);
    }
    ZTraceError(trace);
}

} // namespace Zendrel::Imavio
