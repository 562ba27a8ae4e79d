// The unit of the angles that the library takes and gives. It is one setting for the whole process,
// without a lock: choose it before other threads use angles.
#pragma once

#include <cstdint>

enum Z_ANGLE_UNITS : std::int32_t {
    Z_ANGLE_UNITS_REVOLUTIONS = 0,
    Z_ANGLE_UNITS_RADIANS = 1,
    Z_ANGLE_UNITS_DEGREES = 2, ///< The unit at first.
    Z_ANGLE_UNITS_GRADS = 3,
};

/// An unknown unit gives error 1011. It is stored all the same, and the conversions stay as they were.
void ZSetAngleUnit(Z_ANGLE_UNITS unit);
Z_ANGLE_UNITS ZGetAngleUnit();
/// Empty for an unknown unit.
const char* ZGetAngleUnitName();

float ZFromRadians(float angle);
float ZToRadians(float angle);
