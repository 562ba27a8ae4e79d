// Value objects. They hold a value and convert it, and nothing more: bounds, formulas and binders are
// the business of the parameter manager, whose lock also guards them.
#pragma once

#include "api/model/Registry.h"

#include <concepts>
#include <string>
#include <variant>

namespace Driver {

/// A value on its way into or out of a parameter. It borrows its text.
class CValue {
public:
    CValue() = default;
    template <typename T>
    requires std::integral<T> || std::is_enum_v<T> CValue(T value) : value_(static_cast<int64_t>(value)) {}
    CValue(double value) : value_(value) {}
    CValue(std::string_view text) : value_(text) {}
    CValue(const char* text) : value_(std::string_view(text)) {}

    /// Null unless the value is a text.
    const std::string_view* Text() const { return std::get_if<std::string_view>(&value_); }
    /// A fraction is rounded, a text parsed; nothing when that fails.
    std::optional<int64_t> ToInteger() const;
    std::optional<double> ToNumber() const;
    std::string ToText() const;

private:
    std::variant<int64_t, double, std::string_view> value_;
};

/// Every operation answers TQ_OUT_OF_BOUND for an element that the parameter does not have.
class CParameter {
public:
    virtual ~CParameter() = default;

    virtual TqStatus Get(CValue& value, uint32_t element = 0) const = 0;
    /// TQ_INVALID_VALUE for what cannot be converted, or is no item of an enumeration.
    virtual TqStatus Assign(const CValue& value, uint32_t element = 0) = 0;
    /// Sets the record's type and what belongs to it: that of one element, or else of the whole.
    virtual void Describe(TqParameterInfo& info, bool asElement) const = 0;

    virtual uint32_t GetCount() const { return 1; }
    /// Empty for all but enumerations.
    virtual EnumItems GetItems(uint32_t /*element*/) const { return {}; }

    // A text does not read as a number (TQ_INVALID_VALUE), nor a number as a smaller one (TQ_RANGE_ERROR).
    virtual TqStatus GetInt(int32_t& value, uint32_t element = 0) const;
    TqStatus GetInt64(int64_t& value, uint32_t element = 0) const;
    TqStatus GetFloat(double& value, uint32_t element = 0) const;
    /// An enumeration gives its item's name. TQ_OVERFLOW when the buffer is too short.
    TqStatus GetStr(char* buffer, size_t bufferSize, uint32_t element = 0) const;
    TqStatus GetStr(std::string& text, uint32_t element = 0) const;

    // For values that are known to be readable; 0 otherwise.
    int32_t Int(uint32_t element = 0) const;
    double Float(uint32_t element = 0) const;
};

/// Holds 64 bits.
class CIntegerParameter : public CParameter {
public:
    explicit CIntegerParameter(int64_t value = 0) : value_(value) {}

    int64_t Value() const { return value_; }
    void Store(int64_t value) { value_ = value; }

    TqStatus Get(CValue& value, uint32_t element = 0) const override;
    /// The common read of the C API, without the round trip through a CValue.
    TqStatus GetInt(int32_t& value, uint32_t element = 0) const override;
    TqStatus Assign(const CValue& value, uint32_t element = 0) override;
    void Describe(TqParameterInfo& info, bool asElement) const override;

private:
    int64_t value_;
};

/// Takes an item's name, its value, or its value as text. The items must outlive it.
class CEnumParameter : public CIntegerParameter {
public:
    CEnumParameter(EnumItems items, int64_t value) : CIntegerParameter(value), items_(items) {}
    /// With the registry's items of the parameter `id`.
    CEnumParameter(TqParamId id, int64_t value) : CEnumParameter(Registered(id).items, value) {}

    TqStatus Assign(const CValue& value, uint32_t element = 0) override;
    void Describe(TqParameterInfo& info, bool asElement) const override;
    EnumItems GetItems(uint32_t) const override { return items_; }

private:
    EnumItems items_;
};

class CFloatParameter : public CParameter {
public:
    double Value() const { return value_; }
    void Store(double value) { value_ = value; }

    TqStatus Get(CValue& value, uint32_t element = 0) const override;
    TqStatus Assign(const CValue& value, uint32_t element = 0) override;
    void Describe(TqParameterInfo& info, bool asElement) const override;

private:
    double value_ = 0;
};

class CStringParameter : public CParameter {
public:
    explicit CStringParameter(std::string text = {}) : text_(std::move(text)) {}

    const std::string& Value() const { return text_; }
    void Store(std::string text) { text_ = std::move(text); }

    TqStatus Get(CValue& value, uint32_t element = 0) const override;
    TqStatus Assign(const CValue& value, uint32_t element = 0) override;
    void Describe(TqParameterInfo& info, bool asElement) const override;

private:
    std::string text_;
};

/// The item that `value` stands for.
std::optional<int64_t> ResolveItem(EnumItems items, const CValue& value);

} // namespace Driver
