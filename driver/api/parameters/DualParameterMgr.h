#pragma once

#include "api/parameters/ParameterManager.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace Driver {

/// How a caller names a parameter and its element: by id, or as "Name" or "Name:3".
using ParameterKey = std::variant<TqParamId, std::string_view>;

/// The base of every board, channel and surface and of the configuration: their compiled-in and model
/// parameters as the C API sees them.
class CDualParameterMgr : public CParameterManager {
public:
    struct Address {
        int index;
        uint32_t element;
    };

    /// Takes the lock.
    Address Locate(const ParameterKey& key) const;

    /// Hands the refreshed value object and the element to `read`, under the lock, and answers its status.
    template <typename Reader>
    TqStatus Read(const ParameterKey& key, Reader read)
    {
        const std::lock_guard lock(GetLock());
        const Address address = LocateHeld(key);
        TqStatus status = TQ_OK;
        const CParameter* parameter = GetHeld(address.index, address.element, status);
        return parameter ? read(*parameter, address.element) : status;
    }

    /// A set on behalf of the application.
    TqStatus Write(const ParameterKey& key, const CValue& value);

    /// For a collection, describes the element that `id` names.
    TqStatus GetParamInfo(TqParamId id, TqParameterInfo& info);
    /// The records of the model's parameters, then those of the compiled-in ones.
    std::vector<TqParameterInfo> DescribeAll();

protected:
    /// From now on the application finds no parameter here. For calls that overlap a deletion.
    void Retire() { isRetired_ = true; }
    bool IsRetired() const { return isRetired_; }

private:
    struct ExactHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    /// Locate for a caller that holds the lock.
    Address LocateHeld(const ParameterKey& key) const;
    /// A name is looked up without regard to case, in the compiled-in table and then in the model's.
    Address LocateName(std::string_view name) const;
    TqParameterInfo Describe(int index, std::optional<uint32_t> element);

    bool isRetired_ = false;
    // What the names that callers used have meant, spelt as they spelt them: one exact hash for a program
    // that reads or writes a parameter by name again and again. Names that mean nothing are not kept.
    mutable std::unordered_map<std::string, Address, ExactHash, std::equal_to<>> resolvedNames_;
    mutable uint64_t resolvedVersion_ = 0;
};

} // namespace Driver
