#include "support/studio/scripted/Script.h"

#include <strings.h>

#include <utility>

namespace Testing::Script {
namespace {

/// A name when `item` is null, else an item; `itemsOf` points at another parameter's items.
struct RegistryRow {
    TqParamId id;
    const char* name = nullptr;
    const char* item = nullptr;
    int value = 0;
    TqParamId itemsOf = TQ_NO_PARAM_ID;
};

constexpr RegistryRow kRegistry[] = {
#define TQ_PARAMETER(parameter, number) {.id = TQ_##parameter, .name = #parameter},
#define TQ_ALIAS(alias, parameter) {.id = TQ_##parameter, .name = #alias},
#define TQ_ITEM(parameter, itemName, number) {.id = TQ_##parameter, .item = #itemName, .value = (number)},
#define TQ_SAME_ITEMS(parameter, other) {.id = TQ_##parameter, .itemsOf = TQ_##other},
#include <tessacq_params.def>
};

std::string RegisteredName(TqParamId id)
{
    for (const RegistryRow& row : kRegistry) {
        if (row.id == id && row.name)
            return row.name;
    }
    return "Parameter" + std::to_string(id >> TQ_PARAM_ELEMENT_BITS);
}

std::vector<Item> RegisteredItems(TqParamId id)
{
    std::vector<Item> items;
    for (const RegistryRow& row : kRegistry) {
        if (row.id == id && row.itemsOf != TQ_NO_PARAM_ID)
            return RegisteredItems(row.itemsOf);
        if (row.id == id && row.item)
            items.push_back({row.item, row.value});
    }
    return items;
}

} // namespace

Parameter Parameter::Range(int lowest, int highest) &&
{
    min = lowest;
    max = highest;
    return std::move(*this);
}

Parameter Parameter::Elements(int count) &&
{
    elementCount = count;
    return std::move(*this);
}

Parameter Parameter::Only(std::vector<int> values) &&
{
    allowedItems = std::move(values);
    return std::move(*this);
}

Parameter Parameter::In(std::uint32_t categoryNumber, std::uint32_t levelWord) &&
{
    category = categoryNumber;
    level = levelWord | (level & TQ_LEVEL_READ_ONLY);
    return std::move(*this);
}

Parameter Parameter::ReadOnly() &&
{
    level |= TQ_LEVEL_READ_ONLY;
    return std::move(*this);
}

Parameter Parameter::Named(std::string newName) &&
{
    name = std::move(newName);
    return std::move(*this);
}

Parameter Integer(TqParamId id, std::int64_t value)
{
    return {id, TQ_TYPE_INTEGER, RegisteredName(id), value};
}

Parameter Float(TqParamId id, double value)
{
    return {id, TQ_TYPE_FLOAT, RegisteredName(id), value};
}

Parameter Text(TqParamId id, std::string value)
{
    return {id, TQ_TYPE_STRING, RegisteredName(id), std::move(value)};
}

Parameter Enum(TqParamId id, int value, std::vector<Item> items)
{
    return {id, TQ_TYPE_ENUM, RegisteredName(id), value, items.empty() ? RegisteredItems(id) : items};
}

TqParamId RegisteredId(const std::string& name)
{
    for (const RegistryRow& row : kRegistry) {
        if (row.name && strcasecmp(row.name, name.c_str()) == 0)
            return row.id;
    }
    return TQ_NO_PARAM_ID;
}

} // namespace Testing::Script
