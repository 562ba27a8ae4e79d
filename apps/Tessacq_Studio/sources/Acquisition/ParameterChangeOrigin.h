#pragma once

#include "Tools/ObserverDP.h"
#include "tessacq.h"

namespace Zendrel::TessacqStudio::Acquisition {

class ObjectHandler;

/// Something that writes one driver parameter and then notifies its observers, such as a control.
/// It is the only kind of broadcaster that a SourceNode may observe.
class ParameterChangeOrigin : public Tools::Broadcaster {
public:
    /// Null while nothing is bound.
    virtual const ObjectHandler* GetObjectHandler() const = 0;
    virtual TqParamId GetParamId() const = 0;
    /// Whether the value went to every element of a collection.
    virtual bool GetCollectionMode() const = 0;

protected:
    ~ParameterChangeOrigin() = default;
};

} // namespace Zendrel::TessacqStudio::Acquisition
