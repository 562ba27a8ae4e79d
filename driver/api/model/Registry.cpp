#include "api/model/Registry.h"

#include "api/Text.h"

#include <algorithm>
#include <cassert>

namespace Driver {
namespace {

enum class RowKind { Parameter, Alias, Item, SameItems };

struct Row {
    RowKind kind;
    TqParamId id;
    const char* text;
    int32_t value;
};

constexpr Row kRows[] = {
#define TQ_PARAMETER(name, number) {RowKind::Parameter, TQ_##name, #name, 0},
#define TQ_ALIAS(alias, name) {RowKind::Alias, TQ_##name, #alias, 0},
#define TQ_ITEM(name, item, value) {RowKind::Item, TQ_##name, #item, value},
#define TQ_SAME_ITEMS(name, other) {RowKind::SameItems, TQ_##name, #other, TQ_##other},
#include "tessacq_params.def"
};

// Two parameters with one number would be two equal case labels.
[[maybe_unused]] void CheckNumbersAreDistinct(int numberToCheck)
{
#undef TQ_PARAMETER
#undef TQ_ALIAS
#undef TQ_ITEM
#undef TQ_SAME_ITEMS
#define TQ_PARAMETER(name, number) case number:
#define TQ_ALIAS(alias, name)
#define TQ_ITEM(name, item, value)
#define TQ_SAME_ITEMS(name, other)
    switch (numberToCheck) {
#include "tessacq_params.def"
        break;
    }
}

void AddDetails(RegisteredParameter& parameter, TqParamId id, bool itemsOnly)
{
    for (const Row& row : kRows) {
        if (row.id != id)
            continue;
        if (row.kind == RowKind::Item)
            parameter.items.push_back({row.text, row.value});
        else if (row.kind == RowKind::Alias && !itemsOnly)
            parameter.aliases.push_back(row.text);
        else if (row.kind == RowKind::SameItems)
            AddDetails(parameter, static_cast<TqParamId>(row.value), true);
    }
}

std::vector<RegisteredParameter> CollectParameters()
{
    std::vector<RegisteredParameter> parameters;
    for (const Row& row : kRows) {
        if (row.kind == RowKind::Parameter) {
            parameters.push_back({row.text, NumberOf(row.id), {}, {}});
            AddDetails(parameters.back(), row.id, false);
        }
    }
    return parameters;
}

const std::vector<RegisteredParameter>& Parameters()
{
    // Never destroyed: a program may exit while the driver's threads still run.
    static const auto* parameters = new std::vector(CollectParameters());
    return *parameters;
}

} // namespace

const RegisteredParameter* FindRegistered(std::string_view name)
{
    const auto matches = [name](const char* candidate) { return EqualsNoCase(candidate, name); };
    for (const RegisteredParameter& parameter : Parameters()) {
        if (matches(parameter.name) || std::ranges::any_of(parameter.aliases, matches))
            return &parameter;
    }
    return nullptr;
}

const RegisteredParameter& Registered(TqParamId id)
{
    const auto found = std::ranges::find(Parameters(), NumberOf(id), &RegisteredParameter::number);
    assert(found != Parameters().end());
    return *found;
}

std::optional<int32_t> FindItemValue(EnumItems items, std::string_view name)
{
    for (const TqEnumItem& item : items) {
        if (EqualsNoCase(item.Name, name))
            return item.Value;
    }
    return std::nullopt;
}

const char* FindItemName(EnumItems items, int64_t value)
{
    const auto found = std::ranges::find(items, value, &TqEnumItem::Value);
    return found == items.end() ? nullptr : found->Name;
}

} // namespace Driver
