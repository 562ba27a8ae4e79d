#pragma once

#include "core/Exception.h"
#include "core/Memory.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Zendrel::Imavio::Utils {

/// A growable array on the library's heap. A bad index throws error 1011, and a failed allocation
/// error 1303; the vector is then unchanged.
template <class T>
class Vector {
public:
    Vector() = default;
    /// Empty, with room for `capacity` elements.
    explicit Vector(int capacity) { SetSize(capacity); }
    Vector(const Vector& other) : Vector(other.capacity_)
    {
        std::copy(other.begin(), other.end(), data_);
        count_ = other.count_;
    }
    Vector(Vector&& other) noexcept { Swap(other); }
    Vector& operator=(Vector other) noexcept
    {
        Swap(other);
        return *this;
    }
    ~Vector() { Release(); }

    int NbItems() const { return count_; }
    int Capacity() const { return capacity_; }

    T& operator[](int index) { return data_[Checked(index, count_)]; }
    const T& operator[](int index) const { return data_[Checked(index, count_)]; }
    T* begin() { return data_; }
    T* end() { return data_ + count_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + count_; }

    /// The index of the first element equal to `item`, or -1.
    int Find(const T& item) const
    {
        const T* found = std::find(begin(), end(), item);
        return found == end() ? -1 : static_cast<int>(found - begin());
    }

    void Add(T item) { Insert(std::move(item), count_); }

    /// Puts `item` before the element at `index`; the number of elements is a valid index.
    void Insert(T item, int index)
    {
        Checked(index, count_ + 1);
        if (count_ == capacity_)
            SetSize(capacity_ + kGrowthStep);
        std::move_backward(begin() + index, end(), end() + 1);
        data_[index] = std::move(item);
        ++count_;
    }

    void Remove(int index)
    {
        Checked(index, count_);
        std::move(begin() + index + 1, end(), begin() + index);
        data_[--count_] = T();
    }

    void Clear() { SetSize(0); }

    /// Sets the capacity. Elements beyond it are dropped; none is ever added.
    void SetSize(int capacity)
    {
        if (capacity < 0)
            throw Exception(Z_ERROR_PARAMETER_1_OUT_OF_RANGE);
        T* slots = capacity > 0 ? NewSlots(capacity) : nullptr;
        count_ = std::min(count_, capacity);
        if (slots)
            std::move(begin(), end(), slots);
        Release();
        data_ = slots;
        capacity_ = capacity;
    }

private:
    static constexpr int kGrowthStep = 32;

    static int Checked(int index, int limit)
    {
        if (index < 0 || index >= limit)
            throw Exception(Z_ERROR_PARAMETER_1_OUT_OF_RANGE);
        return index;
    }

    static T* NewSlots(int count)
    {
        std::unique_ptr<void, void (*)(void*)> block(Imavio_Malloc(sizeof(T) * count), Imavio_Free);
        if (!block)
            throw Exception(Z_ERROR_NO_MEMORY);
        std::uninitialized_value_construct_n(static_cast<T*>(block.get()), count);
        return static_cast<T*>(block.release());
    }

    void Release()
    {
        std::destroy_n(data_, capacity_);
        Imavio_Free(data_);
    }

    void Swap(Vector& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(count_, other.count_);
        std::swap(capacity_, other.capacity_);
    }

    T* data_ = nullptr; // every slot up to the capacity holds a constructed element
    int count_ = 0;
    int capacity_ = 0;
};

} // namespace Zendrel::Imavio::Utils
