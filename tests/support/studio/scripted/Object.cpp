#include "support/studio/scripted/Object.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <sstream>

namespace Testing::Script {
namespace {

/// The type of a collection of floats or texts, which the studio does not list.
constexpr std::uint32_t kOtherCollection = 8;

TqParamId BaseOf(TqParamId id)
{
    return id & ~TQ_PARAM_ELEMENT_MASK;
}

template <typename Number>
Number ToNumber(const Value& value)
{
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return static_cast<Number>(*integer);
    if (const auto* real = std::get_if<double>(&value))
        return static_cast<Number>(*real);

    const std::string& text = std::get<std::string>(value);
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size())
        throw Failure{TQ_INVALID_VALUE};
    return number;
}

Value Convert(const Parameter& parameter, const Value& value)
{
    if (parameter.type == TQ_TYPE_STRING)
        return ToText(value);
    if (parameter.type == TQ_TYPE_FLOAT)
        return ToNumber<double>(value);
    if (const auto* text = std::get_if<std::string>(&value)) {
        for (const Item& item : parameter.items) {
            if (strcasecmp(item.name.c_str(), text->c_str()) == 0)
                return item.value;
        }
    }
    return ToNumber<std::int64_t>(value);
}

void CheckValue(const Parameter& parameter, const Value& value)
{
    if (parameter.type == TQ_TYPE_ENUM) {
        const std::int64_t number = std::get<std::int64_t>(value);
        const auto& allowed = parameter.allowedItems;
        if (std::ranges::count(parameter.items, number, &Item::value) == 0 ||
            (!allowed.empty() && std::ranges::count(allowed, number) == 0))
            throw Failure{TQ_INVALID_VALUE};
    } else if (parameter.type != TQ_TYPE_STRING && parameter.id != TQ_SurfaceAddr) {
        const double number = ToNumber<double>(value);
        if (number < parameter.min || number > parameter.max)
            throw Failure{TQ_RANGE_ERROR};
    }
}

std::uint32_t CollectionType(std::uint32_t elementType)
{
    switch (elementType) {
    case TQ_TYPE_INTEGER: return TQ_TYPE_INTEGER_COLLECTION;
    case TQ_TYPE_ENUM: return TQ_TYPE_ENUM_COLLECTION;
    default: return kOtherCollection;
    }
}

} // namespace

std::string ToText(const Value& value)
{
    std::ostringstream text;
    std::visit([&](const auto& content) { text << content; }, value);
    return text.str();
}

void Object::Define(const Parameter& parameter)
{
    Undefine(parameter.id);
    const auto valueCount = static_cast<std::size_t>(std::max(parameter.elementCount, 1));
    Entry& entry = storage_.emplace_back(Entry{parameter, std::vector<Value>(valueCount, parameter.value)});
    for (const Item& item : entry.definition.items)
        entry.items.push_back({item.name.c_str(), item.value});
    for (const int value : parameter.allowedItems)
        entry.filter.at((value - 1) / 32) |= 1u << (value - 1) % 32;
    entries_.push_back(&entry);
}

void Object::Undefine(TqParamId id)
{
    std::erase_if(entries_, [id](const Entry* entry) { return entry->definition.id == id; });
}

bool Object::Has(TqParamId id) const
{
    return std::ranges::any_of(entries_, [id](const Entry* entry) {
        return entry->definition.id == BaseOf(id) && id - BaseOf(id) < entry->values.size();
    });
}

const Parameter& Object::Definition(TqParamId id) const
{
    return Find(id).definition;
}

TqParamId Object::IdOf(const std::string& name) const
{
    const std::size_t colon = name.find(':');
    const std::string base = name.substr(0, colon);
    const auto element = colon == std::string::npos ? 0 : static_cast<TqParamId>(std::atoi(&name[colon + 1]));
    for (const Entry* entry : entries_) {
        const Parameter& parameter = entry->definition;
        if (strcasecmp(parameter.name.c_str(), base.c_str()) == 0)
            return parameter.id + element;
    }
    const TqParamId alias = RegisteredId(base);
    return Has(alias) ? alias + element : TQ_NO_PARAM_ID;
}

std::string Object::NameOf(TqParamId id) const
{
    const Parameter& parameter = Definition(id);
    return parameter.name + (parameter.elementCount > 0 ? ':' + std::to_string(id - parameter.id) : "");
}

std::int64_t Object::GetInteger(TqParamId id) const
{
    if (Definition(id).type == TQ_TYPE_STRING)
        throw Failure{TQ_INVALID_VALUE};
    return ToNumber<std::int64_t>(At(id));
}

double Object::GetFloat(TqParamId id) const
{
    if (Definition(id).type == TQ_TYPE_STRING)
        throw Failure{TQ_INVALID_VALUE};
    return ToNumber<double>(At(id));
}

std::string Object::GetText(TqParamId id) const
{
    for (const Item& item : Definition(id).items) {
        if (At(id) == Value(item.value))
            return item.name;
    }
    return ToText(At(id));
}

void Object::Set(TqParamId id, const Value& value)
{
    const Parameter& parameter = Definition(id);
    if (parameter.level & TQ_LEVEL_READ_ONLY)
        throw Failure{TQ_NOT_SUPPORTED};
    CheckValue(parameter, Convert(parameter, value));
    Store(id, value);
}

void Object::Store(TqParamId id, const Value& value)
{
    const_cast<Value&>(At(id)) = Convert(Definition(id), value);
}

TqParameterInfo Object::Describe(TqParamId id) const
{
    const Entry& entry = Find(id);
    const Parameter& parameter = entry.definition;
    const auto* initial = std::get_if<std::int64_t>(&parameter.value);
    return {.Name = parameter.name.c_str(),
            .ID = id,
            .Type = parameter.type,
            .Level = parameter.level,
            .Category = parameter.category,
            .Min = parameter.min,
            .Max = parameter.max,
            .Default = initial ? static_cast<std::int32_t>(*initial) : 0,
            .HasDefault = initial != nullptr,
            .EnumCount = static_cast<std::uint32_t>(entry.items.size()),
            .EnumList = entry.items.empty() ? nullptr : entry.items.data(),
            .EnumFilter = parameter.allowedItems.empty() ? nullptr : entry.filter.data(),
            .Index = id - parameter.id,
            .Attribute = 0};
}

std::vector<TqParameterInfo> Object::DescribeAll() const
{
    std::vector<TqParameterInfo> records;
    for (const Entry* entry : entries_) {
        const Parameter& parameter = entry->definition;
        records.push_back(Describe(parameter.id));
        if (parameter.elementCount > 0)
            records.back().Type = CollectionType(parameter.type);
        for (int element = 0; element < parameter.elementCount; ++element) {
            records.push_back(Describe(parameter.id + static_cast<TqParamId>(element)));
            records.back().ID = TQ_NO_PARAM_ID;
        }
    }
    return records;
}

const Object::Entry& Object::Find(TqParamId id) const
{
    for (const Entry* entry : entries_) {
        if (entry->definition.id != BaseOf(id))
            continue;
        if (id - BaseOf(id) >= entry->values.size())
            throw Failure{TQ_OUT_OF_BOUND};
        return *entry;
    }
    throw Failure{TQ_BAD_PARAMETER};
}

const Value& Object::At(TqParamId id) const
{
    return Find(id).values[id - BaseOf(id)];
}

} // namespace Testing::Script
