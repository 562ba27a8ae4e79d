#pragma once

#include "Tools/Exception.h"
#include "core/Image.h"

namespace Zendrel::TessacqStudio::Acquisition {

/// Calls `visit` with a pixel of the given Z_PIXEL_TYPE, whose C++ type selects the template to use.
/// Throws for a type that no colour format has.
template <typename Visitor>
auto VisitPixelType(int type, Visitor visit)
{
    switch (type) {
    case Z_PIXEL_TYPE_BW8: return visit(ZBW8{});
    case Z_PIXEL_TYPE_BW16: return visit(ZBW16{});
    case Z_PIXEL_TYPE_C15: return visit(ZC15{});
    case Z_PIXEL_TYPE_C16: return visit(ZC16{});
    case Z_PIXEL_TYPE_C24: return visit(ZC24{});
    case Z_PIXEL_TYPE_C24A: return visit(ZC24A{});
    default: throw Tools::Exception("Unsupported image type!", 0);
    }
}

} // namespace Zendrel::TessacqStudio::Acquisition
