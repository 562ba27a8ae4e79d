#pragma once

#include "binding/TessacqObject.h"

namespace Zendrel::Tessacq {

/// The driver-wide configuration object.
class Configuration : public TessacqObject {
public:
    constexpr Configuration() : TessacqObject(TQ_CONFIGURATION) {}
};

inline Configuration Config;

} // namespace Zendrel::Tessacq
