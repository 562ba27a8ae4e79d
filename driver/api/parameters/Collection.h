// Value objects with elements.
#pragma once

#include "api/parameters/Parameter.h"

#include <utility>

namespace Driver {

/// Passes each access on to the value object of the element.
class CCollection : public CParameter {
public:
    TqStatus Get(CValue& value, uint32_t element = 0) const override;
    TqStatus Assign(const CValue& value, uint32_t element = 0) override;
    void Describe(TqParameterInfo& info, bool asElement) const override;
    EnumItems GetItems(uint32_t element) const override;

private:
    /// `element` is below the count.
    virtual const CParameter& Element(uint32_t element) const = 0;
};

/// A compiled-in collection, which owns its elements.
template <typename T>
class CCollectionOf final : public CCollection {
public:
    CCollectionOf(size_t count, const T& initial) : elements_(count, initial) {}

    T& operator[](size_t element) { return elements_[element]; }
    const T& operator[](size_t element) const { return elements_[element]; }
    uint32_t GetCount() const override { return static_cast<uint32_t>(elements_.size()); }

private:
    const CParameter& Element(uint32_t element) const override { return elements_[element]; }

    std::vector<T> elements_;
};

using CIntegerCollection = CCollectionOf<CIntegerParameter>;
using CEnumCollection = CCollectionOf<CEnumParameter>;

/// A collection of a model: a view of element symbols, which are parameters themselves.
class CCollectionIndirect : public CCollection {
public:
    void Append(CParameter& element) { elements_.push_back(&element); }
    uint32_t GetCount() const override { return static_cast<uint32_t>(elements_.size()); }

private:
    const CParameter& Element(uint32_t element) const override { return *elements_[element]; }

    std::vector<CParameter*> elements_;
};

class CIntegerCollectionIndirect final : public CCollectionIndirect {};
class CEnumCollectionIndirect final : public CCollectionIndirect {};
class CFloatCollectionIndirect final : public CCollectionIndirect {};

} // namespace Driver
