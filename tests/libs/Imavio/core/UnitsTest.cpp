#include "core/Units.h"

#include "core/Angles.h"
#include "support/imavio/Streams.h"

using namespace Testing;

namespace {

TEST(Units, ConvertAndAreFoundByName)
{
    ZDimensionalValue length(5, &ZUnit_mm);
    EXPECT_FLOAT_EQ(length.GetValue(&ZUnit_um), 5000);
    length.SetUnit(&ZUnit_cm);
    EXPECT_FLOAT_EQ(length.GetValue(), 0.5f);
    EXPECT_FALSE(length.GetUnit()->IsPredefinedUnit());
    EXPECT_TRUE(ZUnit_mile.IsPredefinedUnit());
    EXPECT_EQ(ZMeasurementUnit::GetPredefinedUnit("Dm"), &ZUnit_dam);
    EXPECT_EQ(ZMeasurementUnit::GetPredefinedUnit("km"), nullptr);
    EXPECT_STREQ(ZMeasurementUnit(1, "twenty characters !!").GetName(), "twenty characte");
    EXPECT_EQ(ZMeasurementUnit().ConversionFactorTo(ZUnit_m), 3.4028235e38f);

    // The two forms of the name share their bytes, and the wide one keeps 7 units.
    const unsigned short wide[] = {'k', 'i', 'l', 'o', 'm', 'e', 't', 'r', 'e', 0};
    ZMeasurementUnit unit(1000, wide);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(unit.GetNameUnicode())), u"kilomet");
    unit.SetName("km");
    EXPECT_STREQ(unit.GetName(), "km");
    EXPECT_EQ(unit.GetNameUnicode()[0], 'k' | 'm' << 8);
    const ZMeasurementUnit copy(&unit), none(static_cast<const ZMeasurementUnit*>(nullptr));
    EXPECT_STREQ(copy.GetName(), "km");
    EXPECT_EQ(copy.ConversionFactorTo(ZUnit_m), 1000);
    EXPECT_STREQ(none.GetName(), "");
    EXPECT_EQ(none.ConversionFactorTo(ZUnit_m), 3.4028235e38f);
}

TEST(Units, AFlaggedRecordStopsOnlyTheCurrentVersion)
{
    MemoryWriter writer;
    ZDimensionalValue(2.5f, &ZUnit_inch).Serialize(&writer, 1);
    Bytes record = writer.Written();
    ASSERT_EQ(record.size(), 28u);
    record[4] = 1;

    ZDimensionalValue value;
    MemoryReader current(record);
    value.Serialize(&current);
    EXPECT_EQ(TakeError(), 32767);
    EXPECT_EQ(current.GetCurrentPos(), 8);
    EXPECT_STREQ(value.GetUnit()->GetName(), "None");

    MemoryReader older(record);
    value.Serialize(&older, 2);
    EXPECT_FLOAT_EQ(value.GetValue(&ZUnit_mm), 63.5f);
}

TEST(Angles, FollowTheUnit)
{
    EXPECT_EQ(ZToRadians(1), 0.017453292f);
    ZSetAngleUnit(Z_ANGLE_UNITS_GRADS);
    EXPECT_STREQ(ZGetAngleUnitName(), "Grad");
    ZSetAngleUnit(Z_ANGLE_UNITS(7));
    EXPECT_EQ(TakeError(), 1011);
    EXPECT_EQ(ZGetAngleUnit(), 7); // stored before it is refused
    EXPECT_STREQ(ZGetAngleUnitName(), "");
    EXPECT_FLOAT_EQ(ZFromRadians(3.1415927f), 200);
    ZSetAngleUnit(Z_ANGLE_UNITS_DEGREES);
    EXPECT_EQ(ZToRadians(1), 0.017453294f);
}

} // namespace
