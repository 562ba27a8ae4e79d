#include "sim/os/Ledger.h"

#include "sim/Failure.h"

#include <algorithm>
#include <map>

namespace Sim {

void Ledger::Add(const void* resource, std::string_view kind)
{
    const std::lock_guard lock(mutex_);
    held_.emplace(resource, kind);
    ++takenCount_;
}

bool Ledger::Remove(const void* resource, std::string_view kind)
{
    const std::lock_guard lock(mutex_);
    const auto [first, last] = held_.equal_range(resource);
    const auto found = std::find_if(first, last, [kind](const auto& entry) { return entry.second == kind; });
    if (found == last) {
        Fail("%s %p is given back but not held", kind.data(), resource);
        return false;
    }
    held_.erase(found);
    return true;
}

size_t Ledger::Count(std::string_view kind) const
{
    const std::lock_guard lock(mutex_);
    return std::ranges::count_if(held_, [kind](const auto& entry) { return entry.second == kind; });
}

uint64_t Ledger::TakenCount() const
{
    const std::lock_guard lock(mutex_);
    return takenCount_;
}

std::vector<std::string> Ledger::Outstanding() const
{
    const std::lock_guard lock(mutex_);
    std::map<std::string_view, size_t> counts;
    for (const auto& [resource, kind] : held_)
        ++counts[kind];
    std::vector<std::string> lines;
    for (const auto& [kind, count] : counts)
        lines.push_back(std::to_string(count) + " x " + std::string(kind));
    return lines;
}

} // namespace Sim
