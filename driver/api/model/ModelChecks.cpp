#include "api/model/ModelChecks.h"

#include <algorithm>

namespace Driver {
namespace {

/// Checks one symbol, and remembers the first thing that is wrong with it.
class SymbolChecker {
public:
    explicit SymbolChecker(const CQPXSymbolTable& model) : model_(model) {}

    /// Null when the symbol is sound.
    const char* FindFault(int index)
    {
        if (const auto* parameter = model_.Get<CQPXParameter>(index))
            Check(*parameter);
        else if (const auto* code = model_.Get<CQPXCode>(index))
            Check(*code);
        else if (const auto* sequence = model_.Get<CQPXSequence>(index))
            Check(*sequence);
        else if (const auto* set = model_.Get<CQPXSet>(index))
            Check(*set);
        return reason_;
    }

private:
    void Require(bool condition, const char* reason)
    {
        if (!condition && !reason_)
            reason_ = reason;
    }

    SymbolType TypeOf(int index) const
    {
        const bool exists = static_cast<size_t>(index) < model_.symbols.size();
        return exists ? model_.symbols[index]->type : SymbolType::Any;
    }

    bool IsBoardName(int index) const { return static_cast<size_t>(index) < model_.boardNames.size(); }

    void Check(const Formula& formula)
    {
        Require(IsWellFormed(formula), "a formula is malformed or nested too deeply");
        for (const Instruction& step : formula) {
            const int symbol = static_cast<int>(step.symbol);
            Require(step.op != Op::Load || IsNumeric(TypeOf(symbol)), "a formula reads no number");
            Require(step.op != Op::LoadElement || IsCollection(TypeOf(symbol)), "a formula indexes a scalar");
            Require(step.op != Op::LoadBoard || IsBoardName(symbol), "a formula reads no board parameter");
        }
    }

    void Check(const QPXTarget& target)
    {
        const SymbolType type = TypeOf(target.symbol);
        Require(target.onBoard ? IsBoardName(target.symbol) : IsNumeric(type) || IsCollection(type),
                "it writes to what is no number");
        Check(target.element);
    }

    void CheckItems(const CQPXParameter& parameter)
    {
        Require(parameter.type != SymbolType::Enumeration || !parameter.items.empty(), "it has no items");
        for (const QPXItem& item : parameter.items) {
            Require(item.value >= 1 && item.value <= kMaxEnumValue, "an item's value is outside 1 to 4096");
            Check(item.condition);
        }
    }

    void CheckElements(const CQPXParameter& parameter)
    {
        Require(parameter.elements.empty() != IsCollection(parameter.type), "its elements do not suit it");
        for (const int element : parameter.elements)
            Require(TypeOf(element) == ElementType(parameter.type), "an element is of another type");
    }

    void Check(const CQPXParameter& parameter)
    {
        Require(parameter.number <= kNoNumber, "its number is too large");
        for (const Formula* formula : {&parameter.value, &parameter.defaultValue, &parameter.minimum,
                                       &parameter.maximum, &parameter.relevance})
            Check(*formula);
        CheckItems(parameter);
        CheckElements(parameter);
        Require(parameter.attribute == kNoSymbol || TypeOf(parameter.attribute) == SymbolType::Attribute,
                "its attribute is none");
        Require(!parameter.isShared || (IsNumeric(parameter.type) && model_.modelClass == ModelClass::Board),
                "only the numbers of a board can be shared");
        if (parameter.forward.onBoard)
            Check(parameter.forward);
        for (const QPXRule& rule : parameter.rules) {
            Check(rule.target);
            Check(rule.value);
            Check(rule.condition);
        }
    }

    void CheckWords(const CQPXWords& block)
    {
        Check(block.enable);
        for (const QPXField& field : block.fields) {
            Require(field.position < block.words.size(), "a field lies outside the words");
            Check(field.value);
        }
    }

    void Check(const CQPXCode& code)
    {
        CheckWords(code);
        Require(code.delayMs >= CQPXCode::kNoDelay, "its delay is negative");
        Require(code.sequence == kNoSymbol || TypeOf(code.sequence) == SymbolType::Sequence,
                "its sequence part is no sequence");
        for (const QPXSignature& signature : code.signatures) {
            Check(signature.target);
            for (const Formula& input : signature.inputs)
                Check(input);
        }
    }

    void Check(const CQPXSequence& sequence)
    {
        CheckWords(sequence);
        Check(sequence.delayMs);
        Require(sequence.delay >= CQPXSequence::kComputedDelay, "its delay is negative");
        Require(sequence.address == kNoSymbol || TypeOf(sequence.address) == SymbolType::Integer,
                "its address is no integer parameter");
    }

    void Check(const CQPXSet& set)
    {
        for (const int member : set.members)
            Require(static_cast<size_t>(member) < model_.codes.size(), "a member is no code");
    }

    const CQPXSymbolTable& model_;
    const char* reason_ = nullptr;
};

} // namespace

std::optional<ModelFault> CheckModel(const CQPXSymbolTable& model)
{
    size_t sharedCount = 0;
    for (const auto& symbol : model.symbols) {
        if (static_cast<size_t>(symbol->index) >= kMaxSymbols)
            return ModelFault{symbol->index, "the model has too many symbols"};
        if (const char* reason = SymbolChecker(model).FindFault(symbol->index))
            return ModelFault{symbol->index, reason};
        const auto* parameter = model.Get<CQPXParameter>(symbol->index);
        if (parameter && parameter->isShared && ++sharedCount > kMaxSharedValues)
            return ModelFault{symbol->index, "the model has too many shared values"};
    }
    return std::nullopt;
}

} // namespace Driver
