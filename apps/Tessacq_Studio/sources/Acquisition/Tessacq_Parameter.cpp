#include "Acquisition/Tessacq_Parameter.h"

#include "Acquisition/Attempt.h"
#include "Acquisition/Boards.h"
#include "Acquisition/SystemConfig.h"
#include "Tools/Exception.h"
#include "Tools/Utilities.h"
#include "binding/Exception.h"
#include "tessacq_params.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <sstream>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

constexpr size_t kMaxStaticTextLength = 20;
constexpr int kLowestSliderValue = -30000;
constexpr int kHighestLinearSliderValue = 10000;
constexpr int kLowestLogSliderValue = -1;
constexpr unsigned kMinStepCount = 100;

struct KeyedText {
    unsigned key;
    const char* text;
};

constexpr KeyedText kTypeNames[] = {
    {TQ_TYPE_INTEGER, "Integer"},   {TQ_TYPE_ENUM, "Enum"},
    {TQ_TYPE_CATEGORY, "Category"}, {TQ_TYPE_ENUM_COLLECTION, "Enum Collection"},
    {TQ_TYPE_STRING, "String"},     {TQ_TYPE_INTEGER_COLLECTION, "Integer Collection"},
    {TQ_TYPE_FLOAT, "Float"},
};

constexpr KeyedText kLevelNames[] = {
    {TQ_LEVEL_SELECT, "Select"},
    {TQ_LEVEL_ADJUST, "Adjust"},
    {TQ_LEVEL_EXPERT, "Expert"},
    {TQ_LEVEL_PRIVATE, "Private"},
};

constexpr KeyedText kDescriptions[] = {
    {TQ_LinesPerPage, "Number of lines in a page"},
    {TQ_ExposureDuration, "Exposure duration in microseconds"},
    {TQ_LinesToAcquire, "Number of lines to acquire"},
    {TQ_FramesToAcquire, "Number of frames to acquire"},
};

/// Parameters of which the studio supports a single value.
constexpr KeyedText kLimitations[] = {{TQ_Limited4274, "NONE"}};

const char* FindText(std::span<const KeyedText> table, unsigned key, const char* fallback)
{
    const auto row = std::ranges::find(table, key, &KeyedText::key);
    return row == table.end() ? fallback : row->text;
}

std::span<const TqEnumItem> ItemsOf(const TqParameterInfo& info)
{
    return {info.EnumList, info.EnumList ? info.EnumCount : 0};
}

/// A value that the filter cannot express passes it.
bool PassesFilter(const TqParameterInfo& info, const TqEnumItem& item)
{
    constexpr int kWordBits = 32;
    if (!info.EnumFilter || item.Value < 1 || item.Value > TQ_ENUM_FILTER_WORDS * kWordBits)
        return true;
    const int bit = item.Value - 1;
    return info.EnumFilter[bit / kWordBits] >> (bit % kWordBits) & 1;
}

/// False once counting up from an element has run into the ids of the next parameter.
bool IsSameCollection(TqParamId id, TqParamId other)
{
    return id >> TQ_PARAM_ELEMENT_BITS == other >> TQ_PARAM_ELEMENT_BITS;
}

[[noreturn]] void ThrowNotSupported(const std::string& value, const std::string& subject)
{
    throw Tools::Exception("The " + value + " " + subject + " is not supported by Tessacq Studio.", 0);
}

} // namespace

Tessacq_Parameter::Tessacq_Parameter(const ObjectHandler* handler, TqParamId id, bool filterEnums,
                                     std::string label)
{
    objectHandler_ = handler;
    paramId_ = id;
    filterEnums_ = filterEnums;
    label_ = std::move(label);
    UpdateInformation();
}

Tessacq_Parameter::Tessacq_Parameter(const ObjectHandler* handler, const TqParameterInfo* info,
                                     bool filterEnums, std::string label)
{
    objectHandler_ = handler;
    paramInfo_ = *info;
    paramId_ = info->ID;
    filterEnums_ = filterEnums;
    label_ = std::move(label);
}

Tessacq_Parameter::Tessacq_Parameter(const Tessacq_Parameter& other) : ParameterState(other)
{
    BindViews();
}

Tessacq_Parameter& Tessacq_Parameter::operator=(const Tessacq_Parameter& other)
{
    ParameterState::operator=(other);
    BindViews();
    return *this;
}

void Tessacq_Parameter::BindViews()
{
    booleanInfo_.parameter_ = this;
    floatInfo_.parameter_ = this;
}

bool Tessacq_Parameter::UpdateInformation()
{
    TqParameterInfo info{};
    if (!Attempt([&] { objectHandler_->RetrieveParamInfo(paramId_, &info); }))
        return false;
    paramInfo_ = info;
    return true;
}

bool Tessacq_Parameter::UpdateValues()
{
    valueValid_ = true;
    if (!UpdateInformation())
        return false;
    booleanInfo_.Init(this);
    floatInfo_.Init(this);

    switch (paramInfo_.Type) {
    case TQ_TYPE_ENUM: UpdateEnumValue(); break;
    case TQ_TYPE_INTEGER:
        intValue_ = GetIntegerValue();
        valueValid_ = intValue_ >= GetMin() && intValue_ <= GetMax();
        break;
    case TQ_TYPE_STRING: valueText_ = GetStringValue(); break;
    case TQ_TYPE_FLOAT: floatValue_ = GetFloatValue(); break;
    default: break;
    }
    reactive_ = paramInfo_.Level & TQ_LEVEL_REACTIVE;
    return true;
}

void Tessacq_Parameter::UpdateEnumValue()
{
    valueText_ = GetStringValue();
    FilterEnumValues();
    const auto name = std::ranges::find(enumNames_, valueText_);
    // A filter that lets no item through hides the parameter: its value is not in use, and not wrong.
    valueValid_ = name != enumNames_.end() || CheckFilter() == Unavailable;
    enumIndex_ = name != enumNames_.end() ? static_cast<int>(name - enumNames_.begin()) : -1;
}

void Tessacq_Parameter::FilterEnumValues()
{
    enumNames_.clear();
    for (const TqEnumItem& item : ItemsOf(paramInfo_)) {
        if (!filterEnums_ || PassesFilter(paramInfo_, item))
            enumNames_.emplace_back(item.Name);
    }
}

// ---- Description ----

const char* Tessacq_Parameter::GetName() const
{
    return label_.empty() && paramInfo_.Name ? paramInfo_.Name : label_.c_str();
}

std::string Tessacq_Parameter::GetTypeString() const
{
    return FindText(kTypeNames, paramInfo_.Type, "Unknown");
}

std::string Tessacq_Parameter::GetLevelString() const
{
    return FindText(kLevelNames, GetLevel(), "Unknown");
}

std::string Tessacq_Parameter::RetrieveDescription() const
{
    return FindText(kDescriptions, paramId_, "");
}

bool Tessacq_Parameter::IsIntegral() const
{
    return paramInfo_.Type == TQ_TYPE_INTEGER || paramInfo_.Type == TQ_TYPE_ENUM;
}

bool Tessacq_Parameter::IsGetOnly() const
{
    return unreadable_ || (paramInfo_.Level & TQ_LEVEL_READ_ONLY);
}

Tessacq_Parameter::Availability Tessacq_Parameter::CheckFilter(const TqParameterInfo* info)
{
    // For a number, the filter's first word is a plain switch.
    const bool enabled = !info->EnumFilter || info->EnumFilter[0] != 0;
    switch (info->Type) {
    case TQ_TYPE_INTEGER:
    case TQ_TYPE_FLOAT: return enabled ? Available : Unavailable;
    case TQ_TYPE_ENUM: {
        const auto passes = [info](const TqEnumItem& item) { return PassesFilter(*info, item); };
        return !info->EnumFilter || std::ranges::any_of(ItemsOf(*info), passes) ? Available : Unavailable;
    }
    case TQ_TYPE_STRING: return Available;
    case TQ_TYPE_ENUM_COLLECTION: return AvailableByElement;
    case TQ_TYPE_INTEGER_COLLECTION: return enabled ? AvailableByElement : Unavailable;
    default: return Unavailable;
    }
}

bool Tessacq_Parameter::IsAvailable()
{
    UpdateValues();
    return CheckFilter() != Unavailable && ValueOr(false, [this] {
               return objectHandler_->Get<int>(TQ_ChannelState) != TQ_ChannelState_ACTIVE || reactive_;
           });
}

// ---- The choice of a control ----

bool Tessacq_Parameter::CanUseStaticCtrl()
{
    if (paramInfo_.Type != TQ_TYPE_STRING)
        return true;
    UpdateValues();
    return valueText_.size() <= kMaxStaticTextLength;
}

/// The exposure's bounds follow the camera's other settings, so they have parameters of their own.
int Tessacq_Parameter::ReadBound(TqParamId exposureBoundId, int describedBound) const
{
    if (paramId_ != TQ_ExposureDuration)
        return describedBound;
    return ValueOr(describedBound, [&] { return objectHandler_->Get<int>(exposureBoundId); });
}

int Tessacq_Parameter::GetMin() const
{
    return ReadBound(TQ_ExposureDurationMin, paramInfo_.Min);
}

int Tessacq_Parameter::GetMax() const
{
    return ReadBound(TQ_ExposureDurationMax, paramInfo_.Max);
}

bool Tessacq_Parameter::UseSlider() const
{
    const int min = GetMin();
    return min >= kLowestSliderValue &&
           (GetMax() <= kHighestLinearSliderValue || min >= kLowestLogSliderValue);
}

bool Tessacq_Parameter::UseLogSlider() const
{
    return GetMax() > kHighestLinearSliderValue && GetMin() >= kLowestLogSliderValue;
}

int Tessacq_Parameter::CalculateIncrement() const
{
    const unsigned range = static_cast<unsigned>(GetMax()) - static_cast<unsigned>(GetMin());
    int increment = 1;
    for (unsigned widestStep = range / kMinStepCount; widestStep >= 10; widestStep /= 10)
        increment *= 10;
    return increment;
}

// ---- Reading ----

template <typename T>
std::optional<T> Tessacq_Parameter::Read()
{
    try {
        T value = objectHandler_->Get<T>(paramId_);
        unreadable_ = false;
        return value;
    } catch (const Tessacq::Exception& refusal) {
        if (refusal.GetCode() == TQ_NOT_SUPPORTED)
            unreadable_ = true;
        return std::nullopt;
    }
}

std::optional<int> Tessacq_Parameter::ReadIntegerValue()
{
    return Read<int>();
}

std::optional<double> Tessacq_Parameter::ReadFloatValue()
{
    return Read<double>();
}

std::optional<std::string> Tessacq_Parameter::ReadStringValue()
{
    return Read<std::string>();
}

std::string Tessacq_Parameter::GetValueString()
{
    if (!UpdateValues())
        return {};
    switch (paramInfo_.Type) {
    case TQ_TYPE_ENUM:
    case TQ_TYPE_STRING: return GetStringValue();
    case TQ_TYPE_INTEGER: return std::to_string(GetIntegerValue());
    case TQ_TYPE_FLOAT: return (std::ostringstream() << GetFloatValue()).str();
    default: return {};
    }
}

// ---- Writing ----

template <typename T>
void Tessacq_Parameter::Write(T value)
{
    objectHandler_->SetParam(paramId_, value);
    if (!collectionMode_)
        return;
    // The first refusal marks the end of the collection.
    Attempt([&] {
        for (TqParamId id = paramId_ + 1; IsSameCollection(id, paramId_); ++id)
            objectHandler_->SetParam(id, value);
    });
}

void Tessacq_Parameter::SetIntegerValue(int value)
{
    Write(value);
}

void Tessacq_Parameter::SetFloatValue(double value)
{
    Write(value);
}

void Tessacq_Parameter::SetBooleanValue(bool value)
{
    SetIntegerValue(value ? booleanInfo_.trueValue_ : booleanInfo_.falseValue_);
}

void Tessacq_Parameter::SetStringValue(const std::string& value)
{
    CheckColorFormat(value);
    CheckSupportLimitations(value);
    objectHandler_->SetParam(paramId_, value);
}

void Tessacq_Parameter::CheckColorFormat(const std::string& value) const
{
    if (paramId_ != TQ_ColorFormat)
        return;
    if (!SystemConfig::GetInstance()->IsColorFormatSupported(value))
        ThrowNotSupported(value, "color format");
    if (IsTintaraBoard(GetBoardHandler(objectHandler_->Get<int>(TQ_DriverIndex))) && value != "RGB24") {
        throw Tools::Exception(
            "Tessacq Studio does not support shading correction with the selected color format!", 0);
    }
}

void Tessacq_Parameter::CheckSupportLimitations(const std::string& value) const
{
    const char* supported = FindText(kLimitations, paramId_, nullptr);
    if (supported && value != supported)
        ThrowNotSupported(value, GetName());
}

void Tessacq_Parameter::RestoreDefaultValue()
{
    UpdateValues();
    if (paramInfo_.Type != TQ_TYPE_INTEGER || !paramInfo_.HasDefault)
        throw Tools::Exception(std::string("No default value for parameter \"") + GetName() + "\"", 0);
    SetIntegerValue(paramInfo_.Default);
}

void Tessacq_Parameter::SetParameterToValue(const ObjectHandler* handler, const ParameterUpdateInfo& update)
{
    Tessacq_Parameter parameter(handler, update.paramId, true, "");
    parameter.collectionMode_ = update.isCollection;
    parameter.UpdateValues();
    if (parameter.IsIntegral())
        parameter.SetIntegerValue(update.intValue);
    else if (parameter.paramInfo_.Type == TQ_TYPE_FLOAT)
        parameter.SetFloatValue(update.floatValue);
}

// ---- Collections ----

template <typename T>
std::vector<T> Tessacq_Parameter::ReadElements() const
{
    std::vector<T> values;
    Attempt([&] {
        for (TqParamId id = paramId_; IsSameCollection(id, paramId_); ++id)
            values.push_back(objectHandler_->Get<T>(id));
    });
    return values;
}

int Tessacq_Parameter::RetrieveCollectionCount() const
{
    if (IsIntegral())
        return static_cast<int>(ReadElements<int>().size());
    return paramInfo_.Type == TQ_TYPE_FLOAT ? static_cast<int>(ReadElements<double>().size()) : 0;
}

bool Tessacq_Parameter::HasCollectionTheSameValue() const
{
    if (IsIntegral())
        return HasIntCollectionTheSameValue();
    return paramInfo_.Type == TQ_TYPE_FLOAT && HasFloatCollectionTheSameValue();
}

bool Tessacq_Parameter::HasIntCollectionTheSameValue() const
{
    const std::vector<int> values = ReadElements<int>();
    return std::ranges::all_of(values, [&](int value) { return value == values.front(); });
}

bool Tessacq_Parameter::HasFloatCollectionTheSameValue() const
{
    const std::vector<double> values = ReadElements<double>();
    return std::ranges::none_of(values, [&](double value) {
        return std::abs(value - values.front()) > std::numeric_limits<double>::epsilon();
    });
}

void Tessacq_Parameter::InsertParamInArray(const Tessacq_Parameter* parameter,
                                           std::vector<Tessacq_Parameter>* list)
{
    const auto place = std::ranges::find_if(*list, [parameter](const Tessacq_Parameter& listed) {
        if (listed.GetLevel() != parameter->GetLevel())
            return listed.GetLevel() > parameter->GetLevel();
        return cmp_nocase(listed.GetName(), parameter->GetName()) >= 0;
    });
    list->insert(place, *parameter);
}

} // namespace Zendrel::TessacqStudio::Acquisition
