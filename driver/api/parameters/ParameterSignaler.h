#pragma once

#include "api/parameters/Parameter.h"

#include <functional>

namespace Driver {

/// Ties a parameter to the object behind it. The setter runs after a value was stored, and its status
/// is that of the set; the getter runs before a read and may store a fresh value. Both run under the
/// manager's lock, and either may be absent.
struct CParameterBinder {
    using Handler = std::function<TqStatus(CParameter& value, uint32_t element)>;

    /// Makes a refusal by the setter bring back the previous value; otherwise the new one stays.
    CParameterBinder RestoringOnRefusal() const { return {setter, getter, true}; }

    Handler setter = nullptr;
    Handler getter = nullptr;
    bool restoresOnRefusal = false;
};

/// A binder whose setter and getter are members of `owner`.
template <typename T>
struct CParameterSignaler : CParameterBinder {
    using Member = TqStatus (T::*)(CParameter& value, uint32_t element);

    CParameterSignaler(T* owner, std::type_identity_t<Member> set, std::type_identity_t<Member> get = nullptr)
    {
        if (set)
            setter = std::bind_front(set, owner);
        if (get)
            getter = std::bind_front(get, owner);
    }
};

} // namespace Driver
