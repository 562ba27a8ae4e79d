#pragma once

#include "api/Text.h"
#include "api/model/QPXObjects.h"

#include <memory>

namespace Driver {

enum class ModelClass : uint32_t { Channel = 2, Board = 3 };

constexpr size_t kMaxSymbols = 0x4000;
/// Room for the values of shared parameters in a board's state block.
constexpr size_t kMaxSharedValues = 1024;

/// Why a model is refused.
struct ModelFault {
    int symbol;
    const char* reason;
};

/// The root object of a parameter model.
class CQPXSymbolTable {
public:
    static constexpr uint32_t kAnyFamily = 0;

    /// Appends an empty object; null for an unknown type word.
    CQPXObject* Add(SymbolType type);
    /// Checks every reference and derives the order of evaluation. Must succeed before the model is used.
    std::optional<ModelFault> Link();

    bool Suits(ModelClass wantedClass, uint32_t wantedFamily) const
    {
        return modelClass == wantedClass && (family == kAnyFamily || family == wantedFamily);
    }
    /// What the model is for, in words, such as "a board model of the family 14".
    std::string Kind() const;

    /// By name or alias, in any case; null when absent or of another type.
    const CQPXObject* FindSymbol(std::string_view name, SymbolType type = SymbolType::Any) const;
    /// Likewise the symbol's index, or kNoSymbol.
    int FindIndex(std::string_view name, SymbolType type = SymbolType::Any) const;
    int FindNumber(uint32_t number) const;

    /// Null when `index` names no object of the class T.
    template <typename T>
    const T* Get(int index) const
    {
        const bool found = static_cast<size_t>(index) < symbols.size() && T::Is(symbols[index]->type);
        return found ? static_cast<const T*>(symbols[index].get()) : nullptr;
    }

    template <typename T>
    const T* Find(std::string_view name) const
    {
        return Get<T>(FindIndex(name));
    }

    /// In symbol order.
    template <typename T>
    std::vector<const T*> GetObjectsByType() const
    {
        std::vector<const T*> objects;
        for (const auto& symbol : symbols) {
            if (const T* object = Get<T>(symbol->index))
                objects.push_back(object);
        }
        return objects;
    }

    ModelClass modelClass = ModelClass::Channel;
    uint32_t family = kAnyFamily;
    uint32_t revision = 1;
    std::vector<std::unique_ptr<CQPXObject>> symbols;
    std::vector<std::string> boardNames; ///< the parameters of the associated board that the model uses

    // Derived by Link.
    std::vector<const CQPXParameter*> evaluationOrder; ///< every parameter after its inputs
    std::vector<const CQPXParameter*> volatileParameters;
    std::vector<const CQPXParameter*> sharedParameters;
    std::vector<const CQPXCode*> codes; ///< by number

private:
    std::optional<ModelFault> IndexSymbols();

    NameIndex names_;
    std::unordered_map<uint32_t, int> numbers_;
};

using ModelPtr = std::shared_ptr<const CQPXSymbolTable>;

} // namespace Driver
