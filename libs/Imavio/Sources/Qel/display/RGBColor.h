#pragma once

#if __cplusplus < 202002L
#error "The image library needs C++20: compile with -std=c++20 or a later standard"
#endif

namespace Zendrel::Color {

/// Components run from 0 to 255.
struct RGBColor {
    bool operator==(const RGBColor&) const = default;

    /// Not a colour: it asks to draw with the pen as it is.
    static const RGBColor NoColor;
    static const RGBColor Black, White, Grey, Red, Green, Blue, Cyan, Magenta, Yellow;

    int red;
    int green;
    int blue;
};

inline constexpr RGBColor RGBColor::NoColor{-1, -1, -1};
inline constexpr RGBColor RGBColor::Black{0, 0, 0};
inline constexpr RGBColor RGBColor::White{255, 255, 255};
inline constexpr RGBColor RGBColor::Grey{127, 127, 127};
inline constexpr RGBColor RGBColor::Red{255, 0, 0};
inline constexpr RGBColor RGBColor::Green{0, 255, 0};
inline constexpr RGBColor RGBColor::Blue{0, 0, 255};
inline constexpr RGBColor RGBColor::Cyan{0, 255, 255};
inline constexpr RGBColor RGBColor::Magenta{255, 0, 255};
inline constexpr RGBColor RGBColor::Yellow{255, 255, 0};

} // namespace Zendrel::Color
