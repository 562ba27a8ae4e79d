#pragma once

#include "tessacq.h"

#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

/// One change of a parameter's value.
struct ParameterUpdateInfo {
    std::string paramName;
    /// For a collection, the id of its first element.
    TqParamId paramId = 0;
    /// TQ_TYPE_INTEGER or TQ_TYPE_ENUM for `intValue`, TQ_TYPE_FLOAT for `floatValue`.
    int valueType = TQ_TYPE_INTEGER;
    int intValue = 0;
    double floatValue = 0;
    /// The value goes to all `elementCount` elements of a collection.
    bool isCollection = false;
    unsigned int elementCount = 0;
};

} // namespace Zendrel::TessacqStudio::Acquisition
