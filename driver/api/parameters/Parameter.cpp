#include "api/parameters/Parameter.h"

#include "api/Status.h"
#include "api/Text.h"
#include "api/model/Formula.h"

#include <charconv>
#include <cmath>

namespace Driver {
namespace {

TqStatus GetScalar(CValue& value, const CValue& held, uint32_t element)
{
    value = held;
    return element == 0 ? TQ_OK : TQ_OUT_OF_BOUND;
}

template <typename T>
TqStatus AssignScalar(T& held, const std::optional<T>& value, uint32_t element)
{
    if (element != 0)
        return TQ_OUT_OF_BOUND;
    if (!value)
        return TQ_INVALID_VALUE;
    held = *value;
    return TQ_OK;
}

template <typename T>
TqStatus GetNumber(const CParameter& parameter, uint32_t element, T& number,
                   std::optional<T> (CValue::*convert)() const)
{
    CValue value;
    TQ_TRY(parameter.Get(value, element));
    return AssignScalar(number, value.Text() ? std::nullopt : (value.*convert)(), 0);
}

void DescribeNumber(TqParameterInfo& info, uint32_t type)
{
    info.Type = type;
    info.Min = INT32_MIN;
    info.Max = INT32_MAX;
}

/// Handles and masks use the top bit.
TqStatus NarrowToInt(int64_t wide, int32_t& value)
{
    if (wide < INT32_MIN || wide > UINT32_MAX)
        return TQ_RANGE_ERROR;
    value = static_cast<int32_t>(wide);
    return TQ_OK;
}

} // namespace

std::optional<int64_t> CValue::ToInteger() const
{
    if (const auto* integer = std::get_if<int64_t>(&value_))
        return *integer;
    if (const auto parsed = Text() ? ParseInteger(Trim(*Text())) : std::nullopt)
        return parsed;
    const auto number = ToNumber();
    return number ? std::optional(TruncateToInteger(std::round(*number))) : std::nullopt;
}

std::optional<double> CValue::ToNumber() const
{
    if (const auto* integer = std::get_if<int64_t>(&value_))
        return static_cast<double>(*integer);
    if (const auto* number = std::get_if<double>(&value_))
        return std::isfinite(*number) ? std::optional(*number) : std::nullopt;
    return ParseNumber(Trim(*Text()));
}

std::string CValue::ToText() const
{
    if (Text())
        return std::string(*Text());
    if (const auto* integer = std::get_if<int64_t>(&value_))
        return std::to_string(*integer);
    char digits[32];
    return {digits, std::to_chars(digits, std::end(digits), std::get<double>(value_)).ptr};
}

std::optional<int64_t> ResolveItem(EnumItems items, const CValue& value)
{
    if (const auto named = value.Text() ? FindItemValue(items, *value.Text()) : std::nullopt)
        return *named;
    const auto number = value.ToInteger();
    return number && FindItemName(items, *number) ? number : std::nullopt;
}

TqStatus CParameter::GetInt(int32_t& value, uint32_t element) const
{
    int64_t wide = 0;
    TQ_TRY(GetInt64(wide, element));
    return NarrowToInt(wide, value);
}

TqStatus CParameter::GetInt64(int64_t& value, uint32_t element) const
{
    return GetNumber(*this, element, value, &CValue::ToInteger);
}

TqStatus CParameter::GetFloat(double& value, uint32_t element) const
{
    return GetNumber(*this, element, value, &CValue::ToNumber);
}

TqStatus CParameter::GetStr(std::string& text, uint32_t element) const
{
    CValue value;
    TQ_TRY(Get(value, element));
    const EnumItems items = GetItems(element);
    const char* item = items.empty() ? nullptr : FindItemName(items, value.ToInteger().value_or(0));
    text = item ? item : value.ToText();
    return TQ_OK;
}

TqStatus CParameter::GetStr(char* buffer, size_t bufferSize, uint32_t element) const
{
    std::string text;
    TQ_TRY(GetStr(text, element));
    if (text.size() >= bufferSize)
        return TQ_OVERFLOW;
    buffer[text.copy(buffer, text.size())] = '\0';
    return TQ_OK;
}

int32_t CParameter::Int(uint32_t element) const
{
    int32_t value = 0;
    GetInt(value, element);
    return value;
}

double CParameter::Float(uint32_t element) const
{
    double value = 0;
    GetFloat(value, element);
    return value;
}

TqStatus CIntegerParameter::Get(CValue& value, uint32_t element) const
{
    return GetScalar(value, value_, element);
}

TqStatus CIntegerParameter::GetInt(int32_t& value, uint32_t element) const
{
    return element == 0 ? NarrowToInt(value_, value) : TQ_OUT_OF_BOUND;
}

TqStatus CIntegerParameter::Assign(const CValue& value, uint32_t element)
{
    return AssignScalar(value_, value.ToInteger(), element);
}

void CIntegerParameter::Describe(TqParameterInfo& info, bool) const
{
    DescribeNumber(info, TQ_TYPE_INTEGER);
}

TqStatus CEnumParameter::Assign(const CValue& value, uint32_t element)
{
    const auto item = ResolveItem(items_, value);
    return item ? CIntegerParameter::Assign(*item, element) : TQ_INVALID_VALUE;
}

void CEnumParameter::Describe(TqParameterInfo& info, bool) const
{
    info.Type = TQ_TYPE_ENUM;
    info.EnumCount = static_cast<uint32_t>(items_.size());
    info.EnumList = items_.data();
}

TqStatus CFloatParameter::Get(CValue& value, uint32_t element) const
{
    return GetScalar(value, value_, element);
}

TqStatus CFloatParameter::Assign(const CValue& value, uint32_t element)
{
    return AssignScalar(value_, value.ToNumber(), element);
}

void CFloatParameter::Describe(TqParameterInfo& info, bool) const
{
    DescribeNumber(info, TQ_TYPE_FLOAT);
}

TqStatus CStringParameter::Get(CValue& value, uint32_t element) const
{
    return GetScalar(value, std::string_view(text_), element);
}

TqStatus CStringParameter::Assign(const CValue& value, uint32_t element)
{
    return AssignScalar(text_, std::optional(value.ToText()), element);
}

void CStringParameter::Describe(TqParameterInfo& info, bool) const
{
    info.Type = TQ_TYPE_STRING;
}

} // namespace Driver
