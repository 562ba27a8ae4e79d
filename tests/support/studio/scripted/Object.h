#pragma once

#include "support/studio/scripted/Script.h"

#include <array>
#include <list>
#include <string>
#include <vector>

namespace Testing::Script {

/// A call that fails, on its way to the C API.
struct Failure {
    TqStatus status;
};

std::string ToText(const Value& value);

/// The parameters of one driver object, with the driver's rules for types and elements. Not locked.
/// Refusals are thrown as Failure.
class Object {
public:
    void Define(const Parameter& parameter);
    void Undefine(TqParamId id);
    bool Has(TqParamId id) const;
    const Parameter& Definition(TqParamId id) const;

    /// Takes "Name" or "Name:element"; TQ_NO_PARAM_ID when the object has no such parameter.
    TqParamId IdOf(const std::string& name) const;
    /// The reverse of IdOf.
    std::string NameOf(TqParamId id) const;

    std::int64_t GetInteger(TqParamId id) const;
    double GetFloat(TqParamId id) const;
    std::string GetText(TqParamId id) const;

    /// A caller's write, with all checks.
    void Set(TqParamId id, const Value& value);
    /// Only converts the value to the parameter's type.
    void Store(TqParamId id, const Value& value);

    TqParameterInfo Describe(TqParamId id) const;
    /// A collection gives its own record and then one, without an id, for each element.
    std::vector<TqParameterInfo> DescribeAll() const;

private:
    struct Entry {
        Parameter definition;
        std::vector<Value> values;
        std::vector<TqEnumItem> items{};
        std::array<std::uint32_t, TQ_ENUM_FILTER_WORDS> filter{};
    };

    const Entry& Find(TqParamId id) const;
    const Value& At(TqParamId id) const;

    /// Holds replaced entries too, since callers keep the pointers of a record.
    std::list<Entry> storage_;
    std::vector<Entry*> entries_;
};

} // namespace Testing::Script
