#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Sim {

/// Everything that the cores have taken from the OS layer and not yet given back.
class Ledger {
public:
    /// `kind` must be a literal.
    void Add(const void* resource, std::string_view kind);
    /// False, and a failure of the machine, when the resource is not held as that kind.
    bool Remove(const void* resource, std::string_view kind);

    size_t Count(std::string_view kind) const;
    /// How many resources of any kind the cores have ever taken: flat while they take nothing new.
    uint64_t TakenCount() const;
    /// One line for each kind that is held, such as "3 x allocation".
    std::vector<std::string> Outstanding() const;

private:
    mutable std::mutex mutex_;
    std::unordered_multimap<const void*, std::string_view> held_;
    uint64_t takenCount_ = 0;
};

} // namespace Sim
