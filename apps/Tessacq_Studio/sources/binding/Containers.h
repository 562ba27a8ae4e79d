// The binding's collections. None of them owns what its pointers point at, and none is locked.
#pragma once

#include <map>
#include <vector>

namespace Zendrel::Tessacq::Internal {

template <typename T>
class Container {
public:
    virtual ~Container() = default;

    virtual T At(int index) const = 0;
    virtual int GetCount() const = 0;
    virtual int Add(const T& value) = 0;
    virtual void Assign(int /*index*/, T /*value*/) {}
    virtual void DeleteAll() {}
};

/// Values in the order in which they were added.
template <typename T>
class List : public Container<T> {
public:
    /// `index` must be below the count.
    T At(int index) const override { return values_[index]; }
    int GetCount() const override { return static_cast<int>(values_.size()); }

    /// Answers the new value's index.
    int Add(const T& value) override
    {
        values_.push_back(value);
        return GetCount() - 1;
    }

private:
    std::vector<T> values_;
};

/// Pointers by integer key. A key is never removed; it is cleared by assigning null.
template <typename T>
class AssociativeArray : public Container<T> {
public:
    /// Null for an unknown key.
    T At(int key) const override
    {
        const auto found = values_.find(key);
        return found == values_.end() ? nullptr : found->second;
    }

    int GetCount() const override { return static_cast<int>(values_.size()); }
    /// Does nothing: a value needs a key.
    int Add(const T&) override { return 0; }
    void Assign(int key, T value) override { values_[key] = value; }

    /// Deletes what the pointers point at, and clears them.
    void DeleteAll() override
    {
        for (auto& [key, value] : values_) {
            delete value;
            value = nullptr;
        }
    }

    bool HoldsAnyValue() const
    {
        for (const auto& [key, value] : values_) {
            if (value)
                return true;
        }
        return false;
    }

private:
    std::map<int, T> values_;
};

} // namespace Zendrel::Tessacq::Internal
