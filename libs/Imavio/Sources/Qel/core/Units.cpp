#include "core/Units.h"

#include "core/Errors.h"
#include "io/Serializer.h"

#include <cstring>
#include <limits>

// Constant initialisation lets static images of other files copy these.
constinit ZMeasurementUnit ZUnitNone(1, "None");
constinit ZMeasurementUnit ZUnit_um(0.000001f, "\xB5m"); // the micro sign of ISO 8859-1
constinit ZMeasurementUnit ZUnit_mm(0.001f, "mm");
constinit ZMeasurementUnit ZUnit_cm(0.01f, "cm");
constinit ZMeasurementUnit ZUnit_dm(0.1f, "dm");
constinit ZMeasurementUnit ZUnit_m(1, "m");
constinit ZMeasurementUnit ZUnit_dam(10, "Dm");
constinit ZMeasurementUnit ZUnit_hm(100, "Hm");
constinit ZMeasurementUnit ZUnit_km(1000, "Km");
constinit ZMeasurementUnit ZUnit_mil(0.0000254f, "mil");
constinit ZMeasurementUnit ZUnit_inch(0.0254f, "inch");
constinit ZMeasurementUnit ZUnit_foot(0.3048f, "feet");
constinit ZMeasurementUnit ZUnit_yard(0.9144f, "yard");
constinit ZMeasurementUnit ZUnit_mile(1609.344f, "mile");

ZMeasurementUnit* const ZMeasurementUnit::ZPredefinedUnits[] = {
    &ZUnitNone, &ZUnit_um,  &ZUnit_mm,   &ZUnit_cm,   &ZUnit_dm,   &ZUnit_m,    &ZUnit_dam, &ZUnit_hm,
    &ZUnit_km,  &ZUnit_mil, &ZUnit_inch, &ZUnit_foot, &ZUnit_yard, &ZUnit_mile, nullptr};

ZMeasurementUnit::ZMeasurementUnit(float metres, const unsigned short* name) : f32Magnitude(metres)
{
    SetNameUnicode(name);
}

ZMeasurementUnit::ZMeasurementUnit(const ZMeasurementUnit* other)
{
    if (other)
        *this = ZMeasurementUnit(other->f32Magnitude, other->GetName());
}

void ZMeasurementUnit::SetName(const char* name)
{
    *this = ZMeasurementUnit(f32Magnitude, name);
}

void ZMeasurementUnit::SetNameUnicode(const unsigned short* name)
{
    constexpr int kNameUnits = kNameBytes / sizeof(unsigned short);
    unsigned short units[kNameUnits] = {};
    for (int i = 0; name && i < kNameUnits - 1 && name[i]; ++i)
        units[i] = name[i];
    std::memcpy(name_, units, kNameBytes);
}

float ZMeasurementUnit::ConversionFactorTo(const ZMeasurementUnit& other) const
{
    return f32Magnitude == 0 ? std::numeric_limits<float>::max() : f32Magnitude / other.f32Magnitude;
}

int ZMeasurementUnit::IsPredefinedUnit() const
{
    for (const ZMeasurementUnit* unit : ZPredefinedUnits) {
        if (unit == this)
            return 1;
    }
    return 0;
}

ZMeasurementUnit* ZMeasurementUnit::GetPredefinedUnit(const char* name)
{
    for (ZMeasurementUnit* unit : ZPredefinedUnits) {
        if (unit && name && std::strcmp(unit->GetName(), name) == 0)
            return unit;
    }
    return nullptr;
}

void ZDimensionalValue::SetValue(float value, const ZMeasurementUnit* unit)
{
    m_f32Value = value;
    if (unit)
        m_Unit = *unit;
}

float ZDimensionalValue::GetValue(const ZMeasurementUnit* unit) const
{
    return unit ? m_f32Value * m_Unit.ConversionFactorTo(*unit) : m_f32Value;
}

void ZDimensionalValue::SetUnit(const ZMeasurementUnit* unit)
{
    SetValue(GetValue(unit), unit);
}

void ZDimensionalValue::Serialize(ZSerializer* serializer, unsigned int version)
{
    constexpr unsigned int kFirstVersionWithFlag = 2;
    constexpr unsigned int kFirstVersionThatObeysFlag = 3;

    const bool writing = serializer->IsWriting();
    if (writing || version == kCurrentVersion)
        version = GetVersion();

    serializer->Transfer(m_f32Value, "m_f32Value");
    std::int32_t predefinedUnit = 0;
    if (version >= kFirstVersionWithFlag)
        serializer->Transfer(predefinedUnit, "bPredefinedUnit");
    if (version >= kFirstVersionThatObeysFlag && predefinedUnit) {
        ZRaiseError(Z_ERROR_INTERNAL, "ZDimensionalValue::Serialize");
        return;
    }

    float magnitude = m_Unit.f32Magnitude;
    char name[ZMeasurementUnit::kNameBytes];
    std::memcpy(name, m_Unit.GetName(), sizeof name);
    serializer->Transfer(magnitude, "f32Magnitude");
    serializer->Transfer(name, writing ? "m_Unit.GetName( )" : "pszName");
    if (!writing)
        m_Unit = ZMeasurementUnit(magnitude, name);
}
