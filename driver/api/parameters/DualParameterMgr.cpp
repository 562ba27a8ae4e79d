#include "api/parameters/DualParameterMgr.h"

namespace Driver {

namespace {

/// Beyond this many names the memory of them starts again.
constexpr size_t kMaxResolvedNames = 256;

} // namespace

CDualParameterMgr::Address CDualParameterMgr::Locate(const ParameterKey& key) const
{
    const std::lock_guard lock(GetLock());
    return LocateHeld(key);
}

CDualParameterMgr::Address CDualParameterMgr::LocateHeld(const ParameterKey& key) const
{
    if (isRetired_)
        return {kNoParameter, 0};
    if (const auto* id = std::get_if<TqParamId>(&key))
        return {FindParamById(*id), *id & TQ_PARAM_ELEMENT_MASK};

    const std::string_view name = std::get<std::string_view>(key);
    if (resolvedVersion_ != GetLayoutVersion()) {
        resolvedNames_.clear();
        resolvedVersion_ = GetLayoutVersion();
    }
    if (const auto found = resolvedNames_.find(name); found != resolvedNames_.end())
        return found->second;
    const Address address = LocateName(name);
    if (address.index != kNoParameter) {
        if (resolvedNames_.size() >= kMaxResolvedNames)
            resolvedNames_.clear();
        resolvedNames_.emplace(name, address);
    }
    return address;
}

CDualParameterMgr::Address CDualParameterMgr::LocateName(std::string_view name) const
{
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return {FindParamByName(name), 0};
    const auto element = ParseInteger(Trim(name.substr(colon + 1)));
    if (!element)
        return {kNoParameter, 0};
    const bool isIndex = *element >= 0 && *element <= TQ_PARAM_ELEMENT_MASK;
    return {FindParamByName(Trim(name.substr(0, colon))),
            isIndex ? static_cast<uint32_t>(*element) : UINT32_MAX};
}

TqStatus CDualParameterMgr::Write(const ParameterKey& key, const CValue& value)
{
    const std::lock_guard lock(GetLock());
    const Address address = LocateHeld(key);
    return SetHeld(address.index, value, address.element, false);
}

TqParameterInfo CDualParameterMgr::Describe(int index, std::optional<uint32_t> element)
{
    TqParameterInfo info{};
    info.Index = static_cast<uint32_t>(index);
    if (const auto* entry = StaticEntry(index)) {
        info.Name = entry->name;
        info.ID = TQ_PARAM_ID(entry->number);
        info.Category = entry->attributes.category;
        info.Level = entry->attributes.level;
        entry->value->Describe(info, element.has_value());
    } else {
        Dynamic().Describe(index, element, info);
    }
    return info;
}

TqStatus CDualParameterMgr::GetParamInfo(TqParamId id, TqParameterInfo& info)
{
    const std::lock_guard lock(GetLock());
    const Address address = LocateHeld(id);
    const CParameter* parameter = GetParameter(address.index);
    if (!parameter)
        return TQ_BAD_PARAMETER;
    if (address.element >= parameter->GetCount())
        return TQ_OUT_OF_BOUND;
    Dynamic().RefreshVolatile();
    info = Describe(address.index, address.element);
    info.ID = id;
    return TQ_OK;
}

std::vector<TqParameterInfo> CDualParameterMgr::DescribeAll()
{
    const std::lock_guard lock(GetLock());
    Dynamic().RefreshVolatile();
    std::vector<TqParameterInfo> records;
    if (GetModel()) {
        for (const CQPXParameter* parameter : GetModel()->GetObjectsByType<CQPXParameter>())
            records.push_back(Describe(parameter->index, std::nullopt));
    }
    for (int position = 0; position < StaticCount(); ++position)
        records.push_back(Describe(kFirstStaticIndex + position, std::nullopt));
    return records;
}

} // namespace Driver
