#include "api/parameters/DynamicParameterMgr.h"

#include "api/Status.h"
#include "api/os/Mutex.h"
#include "api/parameters/Collection.h"
#include "api/parameters/ParameterManager.h"

#include <algorithm>
#include <cmath>

namespace Driver {
namespace {

std::unique_ptr<CParameter> MakeValue(const CQPXParameter& parameter)
{
    switch (parameter.type) {
    case SymbolType::Integer: return std::make_unique<CIntegerParameter>();
    case SymbolType::Enumeration: return std::make_unique<CEnumParameter>(parameter.itemList, 0);
    case SymbolType::Float: return std::make_unique<CFloatParameter>();
    case SymbolType::IntegerCollection: return std::make_unique<CIntegerCollectionIndirect>();
    case SymbolType::EnumCollection: return std::make_unique<CEnumCollectionIndirect>();
    case SymbolType::FloatCollection: return std::make_unique<CFloatCollectionIndirect>();
    default: return std::make_unique<CStringParameter>(parameter.text);
    }
}

/// What is no element index becomes one that no collection has.
uint32_t ToElement(double element)
{
    return element >= 0 && element <= TQ_PARAM_ELEMENT_MASK ? static_cast<uint32_t>(element) : UINT32_MAX;
}

int32_t SaturateToInt(double value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(TruncateToInteger(value), INT32_MIN, INT32_MAX));
}

} // namespace

/// Makes what happens during its life one step for all processes: takes the state lock and reads the
/// shared values first, and writes them back at the end.
class CDynamicParameterMgr::SharedAccess {
public:
    explicit SharedAccess(CDynamicParameterMgr& owner) : owner_(owner)
    {
        if (!owner_.sharedLock_)
            return;
        owner_.sharedLock_->Lock();
        const SharedValue* shared = owner_.sharedValues_->data();
        for (const CQPXParameter* parameter : owner_.model_->sharedParameters) {
            owner_.slots_[parameter->index].isExplicit = shared->isSet;
            owner_.Store(*parameter, shared->isSet ? shared->value : owner_.Compute(*parameter));
            ++shared;
        }
        owner_.EvaluateStale();
    }

    ~SharedAccess()
    {
        if (!owner_.sharedLock_)
            return;
        SharedValue* shared = owner_.sharedValues_->data();
        for (const CQPXParameter* parameter : owner_.model_->sharedParameters)
            *shared++ = {owner_.Number(*parameter), owner_.slots_[parameter->index].isExplicit};
        owner_.sharedLock_->Unlock();
    }

private:
    CDynamicParameterMgr& owner_;
};

void CDynamicParameterMgr::SetModel(ModelPtr model)
{
    model_ = std::move(model);
    CreateValues();
    stale_.assign(model_->evaluationOrder.size(), true);
    staleCount_ = stale_.size();
    firstStale_ = 0;
    dirtyCodes_.resize(model_->codes.size());
    SetAssociated(board_);
    dirtyCodes_.assign(dirtyCodes_.size(), false);
    isLayoutStale_ = true;
}

void CDynamicParameterMgr::CreateValues()
{
    ++modelVersion_;
    slots_.clear();
    slots_.resize(model_->symbols.size());
    for (const CQPXParameter* parameter : model_->evaluationOrder) {
        slots_[parameter->index].definition = parameter;
        slots_[parameter->index].value = MakeValue(*parameter);
    }
    for (const CQPXParameter* parameter : model_->evaluationOrder) {
        for (const int element : parameter->elements)
            static_cast<CCollectionIndirect&>(*slots_[parameter->index].value).Append(*slots_[element].value);
    }
}

void CDynamicParameterMgr::SetAssociated(CParameterManager* board)
{
    board_ = board;
    if (!model_)
        return;
    boardIndexes_.clear();
    for (const std::string& name : model_->boardNames)
        boardIndexes_.push_back(board ? board->FindParamByName(name) : kNoParameter);
    RefreshVolatile();
}

void CDynamicParameterMgr::ShareValues(SharedValues& values, CMutex& lock)
{
    if (!model_ || model_->sharedParameters.empty())
        return;
    sharedValues_ = &values;
    sharedLock_ = &lock;
    RefreshVolatile();
}

CParameter* CDynamicParameterMgr::GetValue(int index) const
{
    return static_cast<size_t>(index) < slots_.size() ? slots_[index].value.get() : nullptr;
}

const CQPXParameter* CDynamicParameterMgr::Resolve(int index, uint32_t element) const
{
    const CQPXParameter* parameter = slots_[index].definition;
    if (parameter->elements.empty())
        return element == 0 ? parameter : nullptr;
    return element < parameter->elements.size() ? slots_[parameter->elements[element]].definition : nullptr;
}

const CQPXAttribute* CDynamicParameterMgr::GetAttribute(int index, uint32_t element) const
{
    const CQPXParameter* parameter = GetValue(index) ? Resolve(index, element) : nullptr;
    return parameter ? model_->Get<CQPXAttribute>(parameter->attribute) : nullptr;
}

// ---- Formulas ----

double CDynamicParameterMgr::Load(uint32_t symbol, double element) const
{
    return slots_[symbol].value->Float(ToElement(element));
}

double CDynamicParameterMgr::LoadBoard(uint32_t boardName, double element) const
{
    double value = 0;
    if (board_)
        board_->GetFloat(boardIndexes_[boardName], value, ToElement(element));
    return value;
}

double CDynamicParameterMgr::Evaluate(const Formula& formula, SetValues set) const
{
    return formula.empty() ? 0 : Driver::Evaluate(formula, this, set);
}

bool CDynamicParameterMgr::Holds(const Formula& condition, SetValues set) const
{
    return condition.empty() || Evaluate(condition, set) != 0;
}

bool CDynamicParameterMgr::IsAllowed(const CQPXParameter& parameter, double item) const
{
    return std::ranges::any_of(parameter.items, [&](const QPXItem& candidate) {
        return candidate.value == item && Holds(candidate.condition);
    });
}

/// An enumeration whose item is no longer allowed falls back on its default, then on any allowed item.
double CDynamicParameterMgr::ChooseItem(const CQPXParameter& parameter, double wanted) const
{
    if (IsAllowed(parameter, wanted))
        return wanted;
    if (const double fallback = Evaluate(parameter.defaultValue); IsAllowed(parameter, fallback))
        return fallback;
    const auto first =
        std::ranges::find_if(parameter.items, [this](const QPXItem& item) { return Holds(item.condition); });
    return first != parameter.items.end() ? first->value : parameter.items.front().value;
}

double CDynamicParameterMgr::Compute(const CQPXParameter& parameter) const
{
    if (!parameter.value.empty())
        return Evaluate(parameter.value);

    double number = slots_[parameter.index].isExplicit ? Number(parameter) : Evaluate(parameter.defaultValue);
    if (parameter.type == SymbolType::Enumeration)
        return ChooseItem(parameter, number);
    if (!parameter.maximum.empty())
        number = std::min(number, Evaluate(parameter.maximum));
    if (!parameter.minimum.empty())
        number = std::max(number, Evaluate(parameter.minimum));
    return number;
}

// ---- Changes ----

// A set reads the value three times, so the types that MakeValue gives are read directly.
double CDynamicParameterMgr::Number(const CQPXParameter& parameter) const
{
    const CParameter& value = *slots_[parameter.index].value;
    switch (parameter.type) {
    case SymbolType::Integer:
    case SymbolType::Enumeration:
        return static_cast<double>(static_cast<const CIntegerParameter&>(value).Value());
    case SymbolType::Float: {
        const double number = static_cast<const CFloatParameter&>(value).Value();
        return std::isfinite(number) ? number : 0;
    }
    default: return value.Float();
    }
}

void CDynamicParameterMgr::Store(const CQPXParameter& parameter, double number)
{
    const double previous = Number(parameter);
    CParameter& value = *slots_[parameter.index].value;
    if (parameter.type == SymbolType::Float)
        static_cast<CFloatParameter&>(value).Store(std::isfinite(number) ? number : 0);
    else
        static_cast<CIntegerParameter&>(value).Store(TruncateToInteger(number));
    if (Number(parameter) == previous)
        return;

    for (const int dependant : parameter.dependants)
        MarkStale(*slots_[dependant].definition);
    for (const int code : parameter.dependentCodes)
        dirtyCodes_[code] = true;
    isLayoutStale_ |= parameter.movesSequences;
}

void CDynamicParameterMgr::StoreExplicit(const CQPXParameter& parameter, double number)
{
    slots_[parameter.index].isExplicit = true;
    Store(parameter, number);
    EvaluateStale();
}

void CDynamicParameterMgr::MarkStale(const CQPXParameter& parameter)
{
    const auto rank = static_cast<size_t>(parameter.rank);
    if (stale_[rank])
        return;
    stale_[rank] = true;
    firstStale_ = staleCount_++ == 0 ? rank : std::min(firstStale_, rank);
}

/// Dependants rank above their inputs, so one pass upward evaluates each parameter at most once.
void CDynamicParameterMgr::EvaluateStale()
{
    for (size_t rank = firstStale_; staleCount_ > 0; ++rank) {
        if (!stale_[rank])
            continue;
        stale_[rank] = false;
        --staleCount_;
        const CQPXParameter& parameter = *model_->evaluationOrder[rank];
        if (IsNumeric(parameter.type))
            Store(parameter, Compute(parameter));
    }
}

void CDynamicParameterMgr::RefreshVolatile()
{
    if (!model_)
        return;
    const SharedAccess access(*this);
    for (const CQPXParameter* parameter : model_->volatileParameters)
        MarkStale(*parameter);
    EvaluateStale();
}

void CDynamicParameterMgr::RefreshFor(int index, uint32_t element)
{
    const CQPXParameter* parameter = Resolve(index, element);
    if (parameter && parameter->followsOutside)
        RefreshVolatile();
}

TqStatus CDynamicParameterMgr::Validate(const CQPXParameter& parameter, const CValue& value,
                                        double& number) const
{
    std::optional<double> converted;
    if (parameter.type == SymbolType::Float)
        converted = value.ToNumber();
    else if (parameter.type == SymbolType::Integer)
        converted = value.ToInteger();
    else
        converted = ResolveItem(parameter.itemList, value);
    if (!converted)
        return TQ_INVALID_VALUE;

    number = *converted;
    if (parameter.type == SymbolType::Enumeration)
        return IsAllowed(parameter, number) ? TQ_OK : TQ_BAD_PARAMETER;
    const bool isOutside = (parameter.type == SymbolType::Integer && !FitsWord(number)) ||
                           (!parameter.minimum.empty() && number < Evaluate(parameter.minimum)) ||
                           (!parameter.maximum.empty() && number > Evaluate(parameter.maximum));
    return isOutside ? TQ_RANGE_ERROR : TQ_OK;
}

TqStatus CDynamicParameterMgr::Set(int index, const CValue& value, uint32_t element)
{
    const CQPXParameter* parameter = Resolve(index, element);
    if (!parameter)
        return TQ_OUT_OF_BOUND;
    if (parameter->type == SymbolType::String)
        return slots_[parameter->index].value->Assign(value);

    RefreshFor(index, element);
    const SharedAccess access(*this);
    SetValues set{0, Number(*parameter)};
    TQ_TRY(Validate(*parameter, value, set.written));
    if (parameter->forward.onBoard)
        return Write(parameter->forward, set.written);
    StoreExplicit(*parameter, set.written);
    return RunRules(*parameter, set);
}

TqStatus CDynamicParameterMgr::RunRules(const CQPXParameter& parameter, SetValues set)
{
    for (const QPXRule& rule : parameter.rules) {
        if (Holds(rule.condition, set))
            TQ_TRY(Write(rule.target, Evaluate(rule.value, set), set));
    }
    return TQ_OK;
}

TqStatus CDynamicParameterMgr::Write(const QPXTarget& target, double value, SetValues set)
{
    const uint32_t element = ToElement(Evaluate(target.element, set));
    if (!target.onBoard) {
        const CQPXParameter* parameter = Resolve(target.symbol, element);
        if (parameter)
            StoreExplicit(*parameter, value);
        return parameter ? TQ_OK : TQ_BAD_PARAMETER;
    }
    if (!board_)
        return TQ_BAD_PARAMETER;
    TQ_TRY(board_->SetParamByIndex(boardIndexes_[target.symbol], value, element));
    for (const CQPXParameter* parameter : model_->volatileParameters)
        MarkStale(*parameter);
    EvaluateStale();
    return TQ_OK;
}

CDynamicParameterMgr::SavedValue CDynamicParameterMgr::Save(int index, uint32_t element) const
{
    SavedValue saved;
    if (const CQPXParameter* parameter = Resolve(index, element)) {
        slots_[parameter->index].value->GetStr(saved.text);
        saved.number = Number(*parameter);
        saved.isExplicit = slots_[parameter->index].isExplicit;
    }
    return saved;
}

void CDynamicParameterMgr::Restore(int index, uint32_t element, const SavedValue& saved)
{
    const CQPXParameter& parameter = *Resolve(index, element);
    if (parameter.type == SymbolType::String) {
        slots_[parameter.index].value->Assign(std::string_view(saved.text));
    } else if (parameter.forward.onBoard) {
        Write(parameter.forward, saved.number);
    } else {
        const SharedAccess access(*this);
        StoreExplicit(parameter, saved.number);
        slots_[parameter.index].isExplicit = saved.isExplicit;
    }
}

// ---- Sequences ----

bool CDynamicParameterMgr::HasSequences() const
{
    return model_ && !model_->GetObjectsByType<CQPXSequence>().empty();
}

TqStatus CDynamicParameterMgr::AssignSequenceAddresses(uint32_t& address, uint32_t limit)
{
    if (!model_)
        return TQ_INTERNAL_ERROR;
    for (const CQPXSequence* sequence : model_->GetObjectsByType<CQPXSequence>()) {
        const bool isEnabled = sequence->enable.empty() || Evaluate(sequence->enable) == 1;
        if (sequence->address != kNoSymbol)
            StoreExplicit(*slots_[sequence->address].definition, isEnabled ? address : -1.0);
        if (isEnabled)
            address += static_cast<uint32_t>(sequence->GetWordCount());
    }
    isLayoutStale_ = address > limit;
    return isLayoutStale_ ? TQ_INTERNAL_ERROR : TQ_OK;
}

// ---- Parameter records ----

void CDynamicParameterMgr::Describe(int index, std::optional<uint32_t> element, TqParameterInfo& info)
{
    const CQPXParameter& whole = *slots_[index].definition;
    const CQPXParameter& parameter = element ? *Resolve(index, *element) : whole;
    info.Name = whole.name.c_str();
    info.ID = TQ_PARAM_ID(whole.number);
    info.Level = parameter.level;
    info.Category = parameter.category;
    info.Attribute = parameter.isVolatile;
    slots_[parameter.index].value->Describe(info, false);
    DescribeValues(parameter, info);
}

void CDynamicParameterMgr::DescribeValues(const CQPXParameter& parameter, TqParameterInfo& info)
{
    if (!parameter.minimum.empty())
        info.Min = SaturateToInt(Evaluate(parameter.minimum));
    if (!parameter.maximum.empty())
        info.Max = SaturateToInt(Evaluate(parameter.maximum));
    info.HasDefault = !parameter.defaultValue.empty();
    info.Default = SaturateToInt(Evaluate(parameter.defaultValue));

    const auto isConditional = [](const QPXItem& item) { return !item.condition.empty(); };
    if (!parameter.relevance.empty() || std::ranges::any_of(parameter.items, isConditional))
        info.EnumFilter = UpdateFilter(parameter);
}

const uint32_t* CDynamicParameterMgr::UpdateFilter(const CQPXParameter& parameter)
{
    std::array<uint32_t, TQ_ENUM_FILTER_WORDS> allowed{};
    if (Holds(parameter.relevance)) {
        allowed[0] = parameter.items.empty();
        for (const QPXItem& item : parameter.items)
            allowed[(item.value - 1) / 32] |= uint32_t{Holds(item.condition)} << (item.value - 1) % 32;
    }
    auto& filter = slots_[parameter.index].filter;
    if (!filter)
        filter = std::make_unique<uint32_t[]>(allowed.size());
    // Callers read the words without a lock, so leave them alone unless they change.
    if (!std::equal(allowed.begin(), allowed.end(), filter.get()))
        std::ranges::copy(allowed, filter.get());
    return filter.get();
}

} // namespace Driver
