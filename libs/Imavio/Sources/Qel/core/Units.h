// Units of length, and values that carry one.
#pragma once

class ZSerializer;

class ZMeasurementUnit {
public:
    static constexpr int kNameBytes = 16;

    /// No name, and a magnitude of 0.
    ZMeasurementUnit() = default;
    constexpr ZMeasurementUnit(float metres, const char* name) : f32Magnitude(metres)
    {
        CopyName(name_, name);
    }
    ZMeasurementUnit(float metres, const unsigned short* name);
    /// The magnitude and 8-bit name of `other`, which may be null.
    explicit ZMeasurementUnit(const ZMeasurementUnit* other);

    /// The two forms of the name share their storage: 15 characters, or 7 16-bit units.
    void SetName(const char* name);
    void SetNameUnicode(const unsigned short* name);
    const char* GetName() const { return name_; }
    const unsigned short* GetNameUnicode() const { return reinterpret_cast<const unsigned short*>(name_); }

    float GetMagnitude() const { return f32Magnitude; }
    /// What a number of this unit is multiplied by to express it in `other`.
    /// The largest float when this unit's magnitude is 0.
    float ConversionFactorTo(const ZMeasurementUnit& other) const;

    /// Whether this very object is a predefined unit; a copy is not.
    int IsPredefinedUnit() const;
    /// Null when no predefined unit has exactly that name.
    static ZMeasurementUnit* GetPredefinedUnit(const char* name);
    /// Ends with a null pointer.
    static ZMeasurementUnit* const ZPredefinedUnits[];

    float f32Magnitude = 0; ///< In metres.

private:
    static constexpr void CopyName(char* zeroedName, const char* text)
    {
        for (int i = 0; text && i < kNameBytes - 1 && text[i]; ++i)
            zeroedName[i] = text[i];
    }

    alignas(unsigned short) char name_[kNameBytes] = {};
};

extern ZMeasurementUnit ZUnitNone;
extern ZMeasurementUnit ZUnit_um, ZUnit_mm, ZUnit_cm, ZUnit_dm, ZUnit_m, ZUnit_dam, ZUnit_hm, ZUnit_km;
extern ZMeasurementUnit ZUnit_mil, ZUnit_inch, ZUnit_foot, ZUnit_yard, ZUnit_mile;

/// A length. It holds a copy of its unit.
class ZDimensionalValue {
public:
    /// Stands for GetVersion() in Serialize.
    static constexpr unsigned int kCurrentVersion = 0xFFFFFFFF;

    /// 1 in ZUnitNone.
    ZDimensionalValue() : ZDimensionalValue(1, &ZUnitNone) {}
    ZDimensionalValue(float value, const ZMeasurementUnit* unit) : m_f32Value(value), m_Unit(unit) {}
    virtual ~ZDimensionalValue() = default;

    /// Converts nothing. A null unit keeps the present one.
    void SetValue(float value, const ZMeasurementUnit* unit = nullptr);
    /// The value expressed in `unit`; as stored for a null unit.
    float GetValue(const ZMeasurementUnit* unit = nullptr) const;
    /// Converts the value. A null unit changes nothing.
    void SetUnit(const ZMeasurementUnit* unit);
    ZMeasurementUnit* GetUnit() { return &m_Unit; }
    const ZMeasurementUnit* GetUnit() const { return &m_Unit; }

    unsigned int GetVersion() const { return 3; }
    /// Writes the current layout, or reads that of `version`. The serializer's exceptions pass through.
    virtual void Serialize(ZSerializer* serializer, unsigned int version = kCurrentVersion);

private:
    float m_f32Value;
    ZMeasurementUnit m_Unit;
};
