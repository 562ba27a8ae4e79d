// Look-ups in the registry of parameters (tessacq_params.def). Names match in any case.
#pragma once

#include "tessacq_params.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Driver {

constexpr uint32_t kNoNumber = 0x3FFFF;
static_assert(TQ_PARAM_ID(kNoNumber) == TQ_NO_PARAM_ID);

constexpr uint32_t NumberOf(TqParamId id)
{
    return id >> TQ_PARAM_ELEMENT_BITS;
}

using EnumItems = std::span<const TqEnumItem>;

struct RegisteredParameter {
    const char* name;
    uint32_t number;
    std::vector<const char*> aliases;
    std::vector<TqEnumItem> items;
};

/// By name or alias; null when there is none. Entries live as long as the library.
const RegisteredParameter* FindRegistered(std::string_view name);
/// `id` must be one of the header's TQ_ constants.
const RegisteredParameter& Registered(TqParamId id);

std::optional<int32_t> FindItemValue(EnumItems items, std::string_view name);
/// Null when no item has the value.
const char* FindItemName(EnumItems items, int64_t value);

} // namespace Driver
