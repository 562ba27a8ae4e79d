#include "api/model/ModelDependencies.h"

#include <algorithm>
#include <set>

namespace Driver {
namespace {

/// What a group of formulas reads.
struct Inputs {
    std::set<int> parameters;
    bool readsBoard = false;

    void Add(const CQPXSymbolTable& model, const Formula& formula)
    {
        for (const Instruction& step : formula) {
            const int symbol = static_cast<int>(step.symbol);
            if (step.op == Op::Load) {
                parameters.insert(symbol);
            } else if (step.op == Op::LoadElement) {
                const std::vector<int>& elements = model.Get<CQPXParameter>(symbol)->elements;
                parameters.insert(elements.begin(), elements.end());
            }
            readsBoard |= step.op == Op::LoadBoard;
        }
    }

    void Add(const CQPXSymbolTable& model, const CQPXWords& block)
    {
        Add(model, block.enable);
        for (const QPXField& field : block.fields)
            Add(model, field.value);
    }
};

Inputs InputsOf(const CQPXSymbolTable& model, const CQPXParameter& parameter)
{
    Inputs inputs;
    for (const Formula* formula :
         {&parameter.value, &parameter.defaultValue, &parameter.minimum, &parameter.maximum})
        inputs.Add(model, *formula);
    for (const QPXItem& item : parameter.items)
        inputs.Add(model, item.condition);
    return inputs;
}

CQPXParameter& ParameterAt(CQPXSymbolTable& model, int index)
{
    return static_cast<CQPXParameter&>(*model.symbols[index]);
}

void LinkCodes(CQPXSymbolTable& model)
{
    for (const CQPXCode* code : model.codes) {
        Inputs inputs;
        inputs.Add(model, *code);
        if (const auto* sequence = model.Get<CQPXSequence>(code->sequence))
            inputs.Add(model, *sequence);
        for (const int input : inputs.parameters)
            ParameterAt(model, input).dependentCodes.push_back(code->number);
    }
    for (const CQPXSequence* sequence : model.GetObjectsByType<CQPXSequence>()) {
        Inputs inputs;
        inputs.Add(model, sequence->enable);
        for (const int input : inputs.parameters)
            ParameterAt(model, input).movesSequences = true;
    }
}

/// Answers how many inputs each symbol has.
std::vector<size_t> LinkParameters(CQPXSymbolTable& model)
{
    std::vector<size_t> inputCounts(model.symbols.size());
    for (const CQPXParameter* found : model.GetObjectsByType<CQPXParameter>()) {
        CQPXParameter& parameter = ParameterAt(model, found->index);
        const Inputs inputs = InputsOf(model, parameter);
        for (const int input : inputs.parameters)
            ParameterAt(model, input).dependants.push_back(parameter.index);
        inputCounts[parameter.index] = inputs.parameters.size();

        parameter.isVolatile |= inputs.readsBoard;
        parameter.followsOutside = parameter.isVolatile || parameter.isShared;
        if (parameter.isShared)
            model.sharedParameters.push_back(&parameter);
        if (inputs.parameters.empty())
            model.evaluationOrder.push_back(&parameter);
    }
    return inputCounts;
}

/// Walks back through inputs that were never ordered; after enough steps that is inside a cycle.
int FindMemberOfCycle(const CQPXSymbolTable& model, const std::vector<size_t>& unorderedInputs, int start)
{
    std::set<int> seen;
    int symbol = start;
    while (seen.insert(symbol).second) {
        const Inputs inputs = InputsOf(model, *model.Get<CQPXParameter>(symbol));
        symbol = *std::ranges::find_if(inputs.parameters, [&](int i) { return unorderedInputs[i] != 0; });
    }
    return symbol;
}

} // namespace

std::optional<ModelFault> LinkDependencies(CQPXSymbolTable& model)
{
    LinkCodes(model);
    std::vector<size_t> unorderedInputs = LinkParameters(model);

    for (size_t rank = 0; rank < model.evaluationOrder.size(); ++rank) {
        CQPXParameter& parameter = ParameterAt(model, model.evaluationOrder[rank]->index);
        parameter.rank = static_cast<int>(rank);
        if (parameter.isVolatile)
            model.volatileParameters.push_back(&parameter);
        for (const int index : parameter.dependants) {
            CQPXParameter& dependant = ParameterAt(model, index);
            dependant.followsOutside |= parameter.followsOutside;
            if (--unorderedInputs[index] == 0)
                model.evaluationOrder.push_back(&dependant);
        }
    }

    const auto stuck = std::ranges::find_if(unorderedInputs, [](size_t count) { return count != 0; });
    if (stuck == unorderedInputs.end())
        return std::nullopt;
    const int start = static_cast<int>(stuck - unorderedInputs.begin());
    return ModelFault{FindMemberOfCycle(model, unorderedInputs, start), "it depends on itself"};
}

} // namespace Driver
