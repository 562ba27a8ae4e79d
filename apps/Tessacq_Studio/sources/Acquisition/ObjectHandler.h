#pragma once

#include "tessacq.h"

#include <string>

namespace Zendrel::Tessacq {
class Channel;
class Surface;
class TessacqObject;
} // namespace Zendrel::Tessacq

namespace Zendrel::TessacqStudio::Acquisition {

/// Reads and writes the parameters of one driver object by id.
///
/// Every access throws Tools::Exception while no object is wrapped and Tessacq::Exception when the
/// driver refuses; catch Zendrel::Exception to treat both alike. A handler has no lock.
class ObjectHandler {
public:
    ObjectHandler() = default;
    ObjectHandler(Tessacq::TessacqObject* object, bool owner);
    ~ObjectHandler();

    /// Only handlers that do not own their object may be copied or assigned.
    ObjectHandler(const ObjectHandler& other);
    ObjectHandler& operator=(const ObjectHandler& other);

    /// Deletes an owned object and wraps `object`, which may be null. When the driver refuses the
    /// deletion, the handler changes all the same and the refusal is thrown afterwards.
    void SetObject(Tessacq::TessacqObject* object, bool owner);
    /// Empties the handler like SetObject, for callers that can do nothing about a refusal.
    void Release() noexcept;
    /// Empties the handler without deleting the object, which is the caller's from now on.
    Tessacq::TessacqObject* Detach() noexcept;
    bool IsObjectAvailable() const { return object_ != nullptr; }

    /// The caller knows the kind of the object.
    Tessacq::Channel* GetChannel() const;
    Tessacq::Surface* GetSurface() const;
    TqHandle GetHandle() const;

    /// A failed read leaves `value` as it was.
    void GetParam(TqParamId id, std::string& value) const;
    void GetParam(TqParamId id, int& value) const;
    void GetParam(TqParamId id, unsigned int& value) const;
    /// Element `id` is the low word and the next element the high word.
    void GetParam(TqParamId id, unsigned long long& value) const;
    void GetParam(TqParamId id, double& value) const;
    void GetParam(TqParamId id, void*& value) const;

    /// GetParam as an expression.
    template <typename T>
    T Get(TqParamId id) const
    {
        T value{};
        GetParam(id, value);
        return value;
    }

    void SetParam(TqParamId id, const std::string& value) const;
    void SetParam(TqParamId id, int value) const;
    void SetParam(TqParamId id, unsigned int value) const;
    void SetParam(TqParamId id, Tessacq::Surface& surface) const;
    void SetParam(TqParamId id, double value) const;
    /// The memory stays the caller's.
    void SetPointer(TqParamId id, void* value) const;

    void RetrieveParamInfo(TqParamId id, TqParameterInfo* info) const;
    /// Runs `callback` for each parameter of the object before it returns.
    void EnumerateParameters(TqParameterCallback callback, void* context) const;
    /// True when the object has the parameter, even if it refuses to read it just now.
    bool IsSupported(TqParamId id) const;

    /// Cleared by SetObject. The display manager sets it once it has scaled the surface's samples.
    bool processed_ = false;

private:
    Tessacq::TessacqObject& Object() const;

    Tessacq::TessacqObject* object_ = nullptr;
    bool owner_ = false;
};

} // namespace Zendrel::TessacqStudio::Acquisition
