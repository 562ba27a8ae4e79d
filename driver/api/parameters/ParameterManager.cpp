#include "api/parameters/ParameterManager.h"

namespace Driver {
namespace {

class SetInProgress {
public:
    explicit SetInProgress(CParameterLock& lock) : depth_(lock.SetDepth()) { ++depth_; }
    ~SetInProgress() { --depth_; }

    bool IsOutermost() const { return depth_ == 1; }

private:
    int& depth_;
};

template <typename Read>
TqStatus ReadFresh(CParameterManager& manager, int index, uint32_t element, Read read)
{
    const std::lock_guard lock(manager.GetLock());
    TqStatus status = TQ_OK;
    const CParameter* parameter = manager.GetParamByIndex(index, element, status);
    return parameter ? read(*parameter) : status;
}

} // namespace

int CParameterManager::FindParamByName(std::string_view name) const
{
    const int position = statics_.FindByName(name);
    return position >= 0 ? kFirstStaticIndex + position : FindModelParam(name, SymbolType::Any);
}

int CParameterManager::FindParamById(TqParamId id) const
{
    const int position = statics_.FindByNumber(NumberOf(id));
    if (position >= 0)
        return kFirstStaticIndex + position;
    return GetModel() ? GetModel()->FindNumber(NumberOf(id)) : kNoParameter;
}

int CParameterManager::FindModelParam(std::string_view name, SymbolType type) const
{
    const int index = GetModel() ? GetModel()->FindIndex(name, type) : kNoParameter;
    return dynamic_.GetValue(index) ? index : kNoParameter;
}

CStaticParameterMgr::Entry* CParameterManager::StaticEntry(int index) const
{
    return index >= kFirstStaticIndex ? statics_.At(index - kFirstStaticIndex) : nullptr;
}

CParameter* CParameterManager::GetParameter(int index) const
{
    const auto* entry = StaticEntry(index);
    return entry ? entry->value : dynamic_.GetValue(index);
}

const CQPXObject* CParameterManager::GetModelObject(int index) const
{
    const bool exists = GetModel() && static_cast<size_t>(index) < GetModel()->symbols.size();
    return exists ? GetModel()->symbols[index].get() : nullptr;
}

CParameterBinder& CParameterManager::BinderOf(int index)
{
    auto* entry = StaticEntry(index);
    return entry ? entry->binder : dynamic_.Binder(index);
}

void CParameterManager::Bind(int index, const CParameterBinder& binder)
{
    if (GetParameter(index))
        BinderOf(index) = binder;
}

int CParameterManager::AddStatic(TqParamId id, StaticAttributes attributes, CParameter& value,
                                 const CParameterBinder& binder)
{
    ++staticsVersion_;
    return kFirstStaticIndex + statics_.Add({Registered(id).name, NumberOf(id), attributes, &value, binder});
}

int CParameterManager::AddUnnumbered(const char* name, StaticAttributes attributes, CParameter& value,
                                     const CParameterBinder& binder)
{
    ++staticsVersion_;
    return kFirstStaticIndex + statics_.Add({name, kNoNumber, attributes, &value, binder});
}

CParameter* CParameterManager::GetParamByIndex(int index, uint32_t element, TqStatus& status)
{
    const std::lock_guard lock(lock_);
    return GetHeld(index, element, status);
}

CParameter* CParameterManager::GetHeld(int index, uint32_t element, TqStatus& status)
{
    CParameter* parameter = GetParameter(index);
    status = !parameter ? TQ_BAD_PARAMETER : element >= parameter->GetCount() ? TQ_OUT_OF_BOUND : TQ_OK;
    if (status != TQ_OK)
        return nullptr;
    if (index < kFirstStaticIndex)
        dynamic_.RefreshFor(index, element);
    if (const auto& getter = BinderOf(index).getter)
        status = getter(*parameter, element);
    return status == TQ_OK ? parameter : nullptr;
}

TqStatus CParameterManager::GetInt(int index, int32_t& value, uint32_t element)
{
    return ReadFresh(*this, index, element, [&](const CParameter& p) { return p.GetInt(value, element); });
}

TqStatus CParameterManager::GetFloat(int index, double& value, uint32_t element)
{
    return ReadFresh(*this, index, element, [&](const CParameter& p) { return p.GetFloat(value, element); });
}

TqStatus CParameterManager::GetStr(int index, std::string& text, uint32_t element)
{
    return ReadFresh(*this, index, element, [&](const CParameter& p) { return p.GetStr(text, element); });
}

bool CParameterManager::IsReadOnly(int index, uint32_t element) const
{
    if (const auto* entry = StaticEntry(index))
        return (entry->attributes.level & TQ_LEVEL_READ_ONLY) && !entry->attributes.isAlwaysWritable;
    const auto* parameter = GetModel()->Get<CQPXParameter>(index);
    if (!parameter->elements.empty())
        parameter = GetModel()->Get<CQPXParameter>(parameter->elements[element]);
    return parameter->level & TQ_LEVEL_READ_ONLY;
}

TqStatus CParameterManager::SetParamByIndex(int index, const CValue& value, uint32_t element, bool internal)
{
    const std::lock_guard lock(lock_);
    return SetHeld(index, value, element, internal);
}

TqStatus CParameterManager::SetHeld(int index, const CValue& value, uint32_t element, bool internal)
{
    const CParameter* parameter = GetParameter(index);
    if (!parameter)
        return TQ_BAD_PARAMETER;
    if (element >= parameter->GetCount())
        return TQ_OUT_OF_BOUND;
    if (!internal && IsReadOnly(index, element))
        return TQ_NOT_SUPPORTED;

    const SetInProgress set(lock_);
    TQ_TRY(BinderOf(index).restoresOnRefusal ? StoreOrRestore(index, value, element)
                                             : StoreAndNotify(index, value, element));
    return set.IsOutermost() ? CommitParameters() : TQ_OK;
}

TqStatus CParameterManager::Store(int index, const CValue& value, uint32_t element)
{
    const auto* entry = StaticEntry(index);
    return entry ? entry->value->Assign(value, element) : dynamic_.Set(index, value, element);
}

TqStatus CParameterManager::StoreAndNotify(int index, const CValue& value, uint32_t element)
{
    TQ_TRY(Store(index, value, element));
    const auto& setter = BinderOf(index).setter;
    return setter ? setter(*GetParameter(index), element) : TQ_OK;
}

TqStatus CParameterManager::StoreOrRestore(int index, const CValue& value, uint32_t element)
{
    const auto* entry = StaticEntry(index);
    CDynamicParameterMgr::SavedValue saved;
    if (entry) {
        entry->value->GetStr(saved.text, element);
    } else {
        dynamic_.RefreshFor(index, element);
        saved = dynamic_.Save(index, element);
    }

    TQ_TRY(Store(index, value, element));
    const auto& setter = BinderOf(index).setter;
    const TqStatus status = setter ? setter(*GetParameter(index), element) : TQ_OK;
    if (status != TQ_OK && entry)
        entry->value->Assign(std::string_view(saved.text), element);
    else if (status != TQ_OK)
        dynamic_.Restore(index, element, saved);
    return status;
}

} // namespace Driver
