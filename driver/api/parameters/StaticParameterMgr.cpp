#include "api/parameters/StaticParameterMgr.h"

namespace Driver {

int CStaticParameterMgr::Add(Entry entry)
{
    const int position = GetCount();
    byName_[entry.name] = position;
    if (entry.number != kNoNumber)
        byNumber_.at(entry.number) = static_cast<uint16_t>(position);
    entries_.push_back(std::move(entry));
    return position;
}

void CStaticParameterMgr::RemoveNumber(uint32_t number)
{
    if (Entry* entry = At(FindByNumber(number))) {
        entry->number = kNoNumber;
        byNumber_[number] = kAbsent;
    }
}

int CStaticParameterMgr::FindByName(std::string_view name) const
{
    const auto found = byName_.find(name);
    return found == byName_.end() ? -1 : found->second;
}

int CStaticParameterMgr::FindByNumber(uint32_t number) const
{
    return number < kNumberCount && byNumber_[number] != kAbsent ? byNumber_[number] : -1;
}

} // namespace Driver
