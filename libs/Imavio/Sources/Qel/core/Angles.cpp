#include "core/Angles.h"

#include "core/Errors.h"
#include "core/Math.h"

#include <iterator>

namespace {

using Zendrel::Imavio::Math::f32TwoPi;

struct AngleUnit {
    const char* name;
    float perTurn;
};

constexpr AngleUnit kAngleUnits[] = {{"Rev", 1}, {"Rad", f32TwoPi}, {"Deg", 360}, {"Grad", 400}};

Z_ANGLE_UNITS eAngleUnit = Z_ANGLE_UNITS_DEGREES;
float f32FromRadians = 57.295776f;
float f32ToRadians = 0.017453292f;

bool IsKnown(Z_ANGLE_UNITS unit)
{
    return unit >= 0 && unit < std::ssize(kAngleUnits);
}

} // namespace

void ZSetAngleUnit(Z_ANGLE_UNITS unit)
{
    eAngleUnit = unit;
    if (!IsKnown(unit)) {
        ZRaiseError(Z_ERROR_PARAMETER_1_OUT_OF_RANGE, "ZSetAngleUnit");
        return;
    }
    f32FromRadians = kAngleUnits[unit].perTurn / f32TwoPi;
    f32ToRadians = static_cast<float>(1.0L / f32FromRadians);
}

Z_ANGLE_UNITS ZGetAngleUnit()
{
    return eAngleUnit;
}

const char* ZGetAngleUnitName()
{
    return IsKnown(eAngleUnit) ? kAngleUnits[eAngleUnit].name : "";
}

float ZFromRadians(float angle)
{
    return angle * f32FromRadians;
}

float ZToRadians(float angle)
{
    return angle * f32ToRadians;
}
