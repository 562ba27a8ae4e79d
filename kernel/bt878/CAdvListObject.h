#pragma once

#include "Kernel.h"

namespace Bt878 {

/// The storage of CAdvListObject, kept out of the template: entries sorted by index.
class IndexedPointers {
public:
    struct Entry {
        uint32_t index;
        void* item;
    };

    IndexedPointers() = default;
    IndexedPointers(const IndexedPointers&) = delete;
    IndexedPointers& operator=(const IndexedPointers&) = delete;
    ~IndexedPointers();

    uint32_t Count() const { return count_; }
    const Entry* Entries() const { return entries_; }
    uint32_t LowestFreeIndex() const;
    bool Insert(uint32_t index, void* item);
    void* Find(uint32_t index) const;
    void* Remove(uint32_t index);

private:
    /// The position of the first entry whose index is not below `index`.
    uint32_t LowerBound(uint32_t index) const;
    bool Holds(uint32_t position, uint32_t index) const;
    bool Grow();

    Entry* entries_ = nullptr;
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
};

/// Pointers by index, walked in rising index order. It does not own the items and has no lock, but it may
/// be changed under a spin lock, and look-ups change nothing.
template <typename T>
class CAdvListObject {
public:
    class Iterator {
    public:
        explicit Iterator(const IndexedPointers::Entry* entry) : entry_(entry) {}
        T& operator*() const { return *static_cast<T*>(entry_->item); }
        void operator++() { ++entry_; }
        bool operator==(const Iterator&) const = default;

    private:
        const IndexedPointers::Entry* entry_;
    };

    /// Stores the item at the lowest free index and answers that; -1 without memory.
    int32_t AddEntry(T* item)
    {
        const uint32_t index = items_.LowestFreeIndex();
        return items_.Insert(index, item) ? static_cast<int32_t>(index) : -1;
    }

    /// False when the index is taken, or without memory.
    bool AddEntry(T* item, uint32_t index) { return items_.Insert(index, item); }

    /// Takes the item out; null when there is none.
    T* FreeEntry(uint32_t index) { return static_cast<T*>(items_.Remove(index)); }

    /// The index of the first item that `matches` accepts; false when there is none.
    template <typename Predicate>
    bool FindIndex(Predicate matches, uint32_t& index) const
    {
        for (uint32_t position = 0; position < Count(); ++position) {
            if (matches(*static_cast<T*>(items_.Entries()[position].item))) {
                index = items_.Entries()[position].index;
                return true;
            }
        }
        return false;
    }

    template <typename Predicate>
    T* Find(Predicate matches) const
    {
        uint32_t index = 0;
        return FindIndex(matches, index) ? (*this)[index] : nullptr;
    }

    /// Takes out the first item that `matches` accepts; null when there is none.
    template <typename Predicate>
    T* Take(Predicate matches)
    {
        uint32_t index = 0;
        return FindIndex(matches, index) ? FreeEntry(index) : nullptr;
    }

    /// Takes out the item with the highest index; null when the list is empty.
    T* TakeLast() { return Count() == 0 ? nullptr : FreeEntry(items_.Entries()[Count() - 1].index); }

    /// For an owner whose items came from `new`.
    void DeleteAll()
    {
        while (T* item = TakeLast()) {
            delete item;
        }
    }

    T* operator[](uint32_t index) const { return static_cast<T*>(items_.Find(index)); }
    uint32_t Count() const { return items_.Count(); }
    Iterator begin() const { return Iterator(items_.Entries()); }
    Iterator end() const { return Iterator(items_.Entries() + Count()); }

private:
    IndexedPointers items_;
};

} // namespace Bt878
