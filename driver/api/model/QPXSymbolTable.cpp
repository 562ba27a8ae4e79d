#include "api/model/QPXSymbolTable.h"

#include "api/model/ModelChecks.h"
#include "api/model/ModelDependencies.h"

namespace Driver {
namespace {

std::unique_ptr<CQPXObject> MakeObject(SymbolType type)
{
    switch (type) {
    case SymbolType::Code: return std::make_unique<CQPXCode>();
    case SymbolType::Sequence: return std::make_unique<CQPXSequence>();
    case SymbolType::Set: return std::make_unique<CQPXSet>();
    case SymbolType::Attribute: return std::make_unique<CQPXAttribute>();
    default: return CQPXParameter::Is(type) ? std::make_unique<CQPXParameter>() : nullptr;
    }
}

} // namespace

CQPXObject* CQPXSymbolTable::Add(SymbolType type)
{
    std::unique_ptr<CQPXObject> object = MakeObject(type);
    if (!object)
        return nullptr;
    object->type = type;
    object->index = static_cast<int>(symbols.size());
    if (type == SymbolType::Code) {
        auto& code = static_cast<CQPXCode&>(*object);
        code.number = static_cast<int>(codes.size());
        codes.push_back(&code);
    }
    return symbols.emplace_back(std::move(object)).get();
}

std::string CQPXSymbolTable::Kind() const
{
    const std::string of = family == kAnyFamily ? "of any family" : "of the family " + std::to_string(family);
    switch (modelClass) {
    case ModelClass::Board: return "a board model " + of;
    case ModelClass::Channel: return "a channel model " + of;
    }
    return "a model of the class " + std::to_string(static_cast<uint32_t>(modelClass)) + " " + of;
}

std::optional<ModelFault> CQPXSymbolTable::Link()
{
    if (const auto fault = IndexSymbols())
        return fault;
    if (const auto fault = CheckModel(*this))
        return fault;
    return LinkDependencies(*this);
}

std::optional<ModelFault> CQPXSymbolTable::IndexSymbols()
{
    for (const auto& symbol : symbols) {
        bool isUnique = names_.emplace(symbol->name, symbol->index).second;
        for (const std::string& alias : symbol->aliases)
            isUnique &= names_.emplace(alias, symbol->index).second;
        if (!isUnique)
            return ModelFault{symbol->index, "its name is taken"};
        if (!CQPXParameter::Is(symbol->type))
            continue;

        auto& parameter = static_cast<CQPXParameter&>(*symbol);
        if (parameter.number != kNoNumber && !numbers_.emplace(parameter.number, symbol->index).second)
            return ModelFault{symbol->index, "its number is taken"};
        for (const QPXItem& item : parameter.items)
            parameter.itemList.push_back({item.name.c_str(), item.value});
    }
    return std::nullopt;
}

const CQPXObject* CQPXSymbolTable::FindSymbol(std::string_view name, SymbolType type) const
{
    const int index = FindIndex(name, type);
    return index == kNoSymbol ? nullptr : symbols[index].get();
}

int CQPXSymbolTable::FindIndex(std::string_view name, SymbolType type) const
{
    const auto found = names_.find(name);
    if (found == names_.end() || (type != SymbolType::Any && symbols[found->second]->type != type))
        return kNoSymbol;
    return found->second;
}

int CQPXSymbolTable::FindNumber(uint32_t number) const
{
    const auto found = numbers_.find(number);
    return found == numbers_.end() ? kNoSymbol : found->second;
}

} // namespace Driver
