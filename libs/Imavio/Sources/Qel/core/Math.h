#pragma once

#if __cplusplus < 202002L
#error "The image library needs C++20: compile with -std=c++20 or a later standard"
#endif

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace Zendrel::Imavio::Math {

inline constexpr double f64TwoPi = 2 * std::numbers::pi;
inline constexpr float f32TwoPi = static_cast<float>(f64TwoPi);
inline constexpr double f64QuarterPi = std::numbers::pi / 4;
inline constexpr float f32QuarterPi = static_cast<float>(f64QuarterPi);
/// Two and four quarter turns, in radians.
inline constexpr float TURN_2Q = std::numbers::pi_v<float>;
inline constexpr float TURN_4Q = f32TwoPi;

/// The value of type `To` nearest to an integer, or to a real number without its fraction. NaN gives 0.
template <class To, class From>
constexpr To Saturate(From value)
{
    constexpr To kLowest = std::numeric_limits<To>::lowest();
    constexpr To kHighest = std::numeric_limits<To>::max();
    if constexpr (std::numeric_limits<From>::is_integer) {
        return std::cmp_less(value, kLowest)       ? kLowest
               : std::cmp_greater(value, kHighest) ? kHighest
                                                   : static_cast<To>(value);
    } else {
        if (value >= static_cast<From>(kHighest))
            return kHighest;
        if (value > static_cast<From>(kLowest))
            return static_cast<To>(value);
        return std::isnan(value) ? To{} : kLowest;
    }
}

/// Rounds halves away from zero, and saturates.
constexpr int Round(double value)
{
    return Saturate<int>(value < 0 ? value - 0.5 : value + 0.5);
}

} // namespace Zendrel::Imavio::Math
