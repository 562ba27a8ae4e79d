#pragma once

#include "framework/Locks.h"
#include "framework/SharedObject.h"

namespace Framework {

/// A table of up to N objects, whose indexes are the handles that processes use.
///
/// `T` is a CSharedObject, of which the list holds one reference, or a plain record, which it owns.
/// Looking up works in any context; whatever frees needs process context.
template <typename T, uint32_t N>
class CListObject {
public:
    explicit CListObject(uint32_t capacity = N) : capacity_(Min(capacity, N)) {}
    ~CListObject() { FreeAll(); }

    /// Answers the index. A shared object gains a reference; a plain record passes to the list.
    /// Answers -1 when the list is full, and then nothing changes hands.
    int32_t AddEntry(T* entry)
    {
        CSpinLockGuard guard(lock_);
        const uint32_t index = count_ < capacity_ ? count_++ : FirstEmptySlot();
        if (index == capacity_)
            return -1;
        if constexpr (kIsShared)
            entry->AddRef();
        slots_[index] = entry;
        return static_cast<int32_t>(index);
    }

    /// Empties the slot, then lets go of its object. False when there was none.
    bool FreeEntry(uint32_t index)
    {
        return FreeEntryIf(index, [](const T&) { return true; });
    }

    /// The same, if `condition(object)` holds; that runs under the list's spin lock.
    template <typename Condition>
    bool FreeEntryIf(uint32_t index, Condition condition)
    {
        T* entry = TakeIf(index, condition);
        if (!entry)
            return false;
        if constexpr (kIsShared) {
            entry->OnUnlisted();
            entry->Release();
        } else {
            delete entry;
        }
        return true;
    }

    void FreeOwnedBy(uint32_t ownerKey)
    {
        for (uint32_t index = Count(); index-- > 0;)
            FreeEntryIf(index, [ownerKey](const T& entry) { return entry.OwnerKey() == ownerKey; });
    }

    void FreeAll()
    {
        for (uint32_t index = Count(); index-- > 0;)
            FreeEntry(index);
    }

    /// One past the highest slot in use.
    uint32_t Count() const
    {
        CSpinLockGuard guard(lock_);
        return count_;
    }

    /// Keeps the object alive, even after its slot has been freed. Empty for a bad index.
    CRef<T> Acquire(uint32_t index) const
    {
        CSpinLockGuard guard(lock_);
        return CRef<T>(At(index));
    }

    /// Calls `action(object)` under the list's spin lock: the way in for a deferred routine. False for
    /// a bad index.
    template <typename Action>
    bool With(uint32_t index, Action action) const
    {
        CSpinLockGuard guard(lock_);
        T* entry = At(index);
        if (entry)
            action(*entry);
        return entry != nullptr;
    }

    /// Null for a bad index. The object is only safe while some lock of the caller's rules out freeing.
    T* operator[](uint32_t index) const
    {
        CSpinLockGuard guard(lock_);
        return At(index);
    }

private:
    static constexpr bool kIsShared = __is_base_of(CSharedObject, T);

    T* At(uint32_t index) const { return index < count_ ? slots_[index] : nullptr; }

    uint32_t FirstEmptySlot() const
    {
        uint32_t index = 0;
        while (index < capacity_ && slots_[index])
            ++index;
        return index;
    }

    template <typename Condition>
    T* TakeIf(uint32_t index, Condition condition)
    {
        CSpinLockGuard guard(lock_);
        T* entry = At(index);
        if (!entry || !condition(*entry))
            return nullptr;
        slots_[index] = nullptr;
        while (count_ > 0 && !slots_[count_ - 1])
            --count_;
        return entry;
    }

    mutable CSpinLock lock_;
    uint32_t capacity_;
    uint32_t count_ = 0;
    T* slots_[N]{};
};

} // namespace Framework
