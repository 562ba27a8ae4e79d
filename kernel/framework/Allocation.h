// Kernel memory. `new (pool) T` answers null when there is none, and every caller checks.
#pragma once

#include "framework/Basics.h"

#include <stddef.h>

enum PoolType {
    NonPagedPool = 0,
    PagedPool = 1, ///< for large tables and copies that only requests touch
};

void* operator new(size_t sizeBytes, PoolType pool) noexcept;
void* operator new[](size_t sizeBytes, PoolType pool) noexcept;

namespace Framework {

/// The single owner of an object.
template <typename T>
class COwned {
public:
    COwned() = default;
    explicit COwned(T* object) : object_(object) {}
    ~COwned() { delete object_; }
    COwned(const COwned&) = delete;
    COwned& operator=(const COwned&) = delete;

    void Reset(T* object = nullptr)
    {
        delete object_;
        object_ = object;
    }

    /// Hands the object to the caller.
    T* Detach()
    {
        T* object = object_;
        object_ = nullptr;
        return object;
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

/// The single owner of an array.
template <typename T>
class COwnedArray {
public:
    COwnedArray() = default;
    ~COwnedArray() { delete[] items_; }
    COwnedArray(const COwnedArray&) = delete;
    COwnedArray& operator=(const COwnedArray&) = delete;

    /// Replaces the array by `count` zeroed items. False, and empty, when there is no memory.
    [[nodiscard]] bool Allocate(size_t count, PoolType pool)
    {
        Free();
        items_ = new (pool) T[count]();
        count_ = items_ ? count : 0;
        return items_ != nullptr;
    }

    void Free()
    {
        delete[] items_;
        items_ = nullptr;
        count_ = 0;
    }

    void Swap(COwnedArray& other)
    {
        items_ = Exchange(other.items_, items_);
        count_ = Exchange(other.count_, count_);
    }

    T* Get() const { return items_; }
    size_t Count() const { return count_; }
    T& operator[](size_t index) const { return items_[index]; }
    explicit operator bool() const { return items_ != nullptr; }

private:
    T* items_ = nullptr;
    size_t count_ = 0;
};

} // namespace Framework
