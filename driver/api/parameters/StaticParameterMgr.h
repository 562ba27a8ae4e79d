#pragma once

#include "api/Text.h"
#include "api/parameters/ParameterSignaler.h"

#include <array>
#include <deque>

namespace Driver {

/// What a parameter record says of a compiled-in parameter.
struct StaticAttributes {
    uint32_t category;
    uint32_t level;
    /// For the few parameters that report TQ_LEVEL_READ_ONLY, to keep them out of property pages, and
    /// yet are meant to be written.
    bool isAlwaysWritable = false;
};

/// The compiled-in parameters of one object.
class CStaticParameterMgr {
public:
    /// Compiled-in parameters have numbers below this.
    static constexpr uint32_t kNumberCount = 102;

    struct Entry {
        const char* name;
        uint32_t number;
        StaticAttributes attributes;
        CParameter* value;
        CParameterBinder binder;
    };

    CStaticParameterMgr() { byNumber_.fill(kAbsent); }

    /// Answers the entry's position. The name and the value must outlive this object.
    int Add(Entry entry);
    /// From now on the entry is reached by name only.
    void RemoveNumber(uint32_t number);

    // Both answer a position, or -1.
    int FindByName(std::string_view name) const;
    int FindByNumber(uint32_t number) const;

    int GetCount() const { return static_cast<int>(entries_.size()); }
    /// Null outside the table.
    Entry* At(int position) { return position >= 0 && position < GetCount() ? &entries_[position] : nullptr; }

private:
    static constexpr uint16_t kAbsent = 0xFFFF;

    std::deque<Entry> entries_; // a setter may add entries while its own is in use
    NameIndex byName_;
    std::array<uint16_t, kNumberCount> byNumber_;
};

} // namespace Driver
