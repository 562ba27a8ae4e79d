#pragma once

#include "Acquisition/ParameterUpdateInfo.h"
#include "Acquisition/ParameterViews.h"
#include "tessacq.h"

#include <optional>
#include <string>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {

class ObjectHandler;

/// The plain values of a Tessacq_Parameter, which a copy takes over as they are.
struct ParameterState {
    TqParameterInfo paramInfo_{};
    /// For an element of a collection, the element's id.
    TqParamId paramId_ = 0;
    /// Not owned; it must outlive the parameter.
    const ObjectHandler* objectHandler_ = nullptr;
    /// The driver's filter limits `enumNames_`.
    bool filterEnums_ = true;
    /// Shown in place of the driver's name, unless empty.
    std::string label_;
    /// Numbers are written to every element of the collection.
    bool collectionMode_ = false;
    /// The driver answered the last read with TQ_NOT_SUPPORTED.
    bool unreadable_ = false;

    // The rest tells what the last UpdateValues found.
    /// The value lies in its range, or among `enumNames_`.
    bool valueValid_ = true;
    /// It may be changed while the channel is active.
    bool reactive_ = false;
    int intValue_ = 0;
    double floatValue_ = 0;
    std::string valueText_;
    std::vector<std::string> enumNames_;
    /// The place of `valueText_` in `enumNames_`, or -1.
    int enumIndex_ = -1;
    BooleanParameterInfo booleanInfo_;
    FloatParameterInfo floatInfo_;
};

/// One parameter of one driver object: its description, its value and the studio's rules for it.
/// A value type for the GUI thread; the views of a copy act on the copy.
class Tessacq_Parameter : public ParameterState {
public:
    /// The results of CheckFilter.
    enum Availability : int { Unavailable = 0, Available = 1, AvailableByElement = 2 };

    /// Reads the description. When that fails it stays empty, and UpdateValues tells.
    Tessacq_Parameter(const ObjectHandler* handler, TqParamId id, bool filterEnums, std::string label);
    /// Takes a description at hand, without asking the driver.
    Tessacq_Parameter(const ObjectHandler* handler, const TqParameterInfo* info, bool filterEnums,
                      std::string label);
    Tessacq_Parameter(const Tessacq_Parameter& other);
    Tessacq_Parameter& operator=(const Tessacq_Parameter& other);

    /// Reads the description again; false when the driver does not give it.
    bool UpdateInformation();
    /// Like UpdateInformation, then refreshes the views and the cached value.
    bool UpdateValues();

    // ---- Description ----

    const char* GetName() const;
    std::string GetTypeString() const;
    /// One of TQ_LEVEL_SELECT to TQ_LEVEL_PRIVATE.
    unsigned GetLevel() const { return paramInfo_.Level & TQ_LEVEL_MASK; }
    std::string GetLevelString() const;
    /// A line of help, which few parameters have.
    std::string RetrieveDescription() const;
    bool IsGetOnly() const;
    bool HasFilter() const { return paramInfo_.EnumFilter != nullptr; }
    /// Whether the driver's filter leaves the parameter any value.
    static Availability CheckFilter(const TqParameterInfo* info);
    Availability CheckFilter() const { return CheckFilter(&paramInfo_); }
    /// Whether the user may change the parameter now. Reads the driver.
    bool IsAvailable();

    // ---- The choice of a control ----

    /// False for a text too long for a label. Reads the driver.
    bool CanUseStaticCtrl();
    int GetMin() const;
    int GetMax() const;
    bool UseSlider() const;
    bool UseLogSlider() const;
    /// The largest power of ten that gives the range at least a hundred steps, or 1.
    int CalculateIncrement() const;

    // ---- The value, read from the driver at each call ----

    /// Empty when the driver refuses. A handler without an object throws.
    std::optional<int> ReadIntegerValue();
    std::optional<double> ReadFloatValue();
    std::optional<std::string> ReadStringValue();

    int GetIntegerValue() { return ReadIntegerValue().value_or(0); }
    double GetFloatValue() { return ReadFloatValue().value_or(0.0); }
    std::string GetStringValue() { return ReadStringValue().value_or(""); }
    /// Needs an UpdateValues first, as does SetBooleanValue.
    bool GetBooleanValue() const { return booleanInfo_.GetValue(); }
    /// The value for display; empty for a type without one.
    std::string GetValueString();

    // The writers throw a Zendrel::Exception when the driver or the studio refuses the value.
    void SetIntegerValue(int value);
    void SetFloatValue(double value);
    void SetStringValue(const std::string& value);
    void SetBooleanValue(bool value);
    /// Only integers have defaults.
    void RestoreDefaultValue();
    static void SetParameterToValue(const ObjectHandler* handler, const ParameterUpdateInfo& update);

    // ---- Collections of numbers, from this element on ----

    /// 0 for a parameter that is no number.
    int RetrieveCollectionCount() const;
    bool HasCollectionTheSameValue() const;
    bool HasIntCollectionTheSameValue() const;
    bool HasFloatCollectionTheSameValue() const;

    /// Inserts a copy into a list that is ordered by level, then by name in any case.
    static void InsertParamInArray(const Tessacq_Parameter* parameter, std::vector<Tessacq_Parameter>* list);

private:
    /// Points the views that a copy took over at this parameter.
    void BindViews();
    bool IsIntegral() const;
    void FilterEnumValues();
    void UpdateEnumValue();
    int ReadBound(TqParamId exposureBoundId, int describedBound) const;
    void CheckColorFormat(const std::string& value) const;
    void CheckSupportLimitations(const std::string& value) const;

    template <typename T>
    std::optional<T> Read();
    template <typename T>
    void Write(T value);
    template <typename T>
    std::vector<T> ReadElements() const;
};

} // namespace Zendrel::TessacqStudio::Acquisition
