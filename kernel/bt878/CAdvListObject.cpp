#include "CAdvListObject.h"

namespace Bt878 {

IndexedPointers::~IndexedPointers()
{
    if (entries_ != nullptr) {
        OsFreeAtomic(entries_);
    }
}

uint32_t IndexedPointers::LowestFreeIndex() const
{
    uint32_t index = 0;
    while (Holds(index, index)) {
        ++index;
    }
    return index;
}

bool IndexedPointers::Insert(uint32_t index, void* item)
{
    const uint32_t position = LowerBound(index);
    if (Holds(position, index) || (count_ == capacity_ && !Grow())) {
        return false;
    }
    for (uint32_t target = count_; target > position; --target) {
        entries_[target] = entries_[target - 1];
    }
    entries_[position] = {index, item};
    ++count_;
    return true;
}

void* IndexedPointers::Find(uint32_t index) const
{
    const uint32_t position = LowerBound(index);
    return Holds(position, index) ? entries_[position].item : nullptr;
}

void* IndexedPointers::Remove(uint32_t index)
{
    const uint32_t position = LowerBound(index);
    if (!Holds(position, index)) {
        return nullptr;
    }
    void* item = entries_[position].item;
    --count_;
    for (uint32_t target = position; target < count_; ++target) {
        entries_[target] = entries_[target + 1];
    }
    return item;
}

uint32_t IndexedPointers::LowerBound(uint32_t index) const
{
    uint32_t low = 0;
    uint32_t high = count_;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (entries_[middle].index < index) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

bool IndexedPointers::Holds(uint32_t position, uint32_t index) const
{
    return position < count_ && entries_[position].index == index;
}

bool IndexedPointers::Grow()
{
    constexpr uint32_t kFirstCapacity = 8;
    const uint32_t capacity = capacity_ == 0 ? kFirstCapacity : 2 * capacity_;
    auto* entries = static_cast<Entry*>(OsMallocAtomic(capacity * sizeof(Entry)));
    if (entries == nullptr) {
        return false;
    }
    if (entries_ != nullptr) {
        OsMemCopy(entries, entries_, count_ * sizeof(Entry));
        OsFreeAtomic(entries_);
    }
    entries_ = entries;
    capacity_ = capacity;
    return true;
}

} // namespace Bt878
