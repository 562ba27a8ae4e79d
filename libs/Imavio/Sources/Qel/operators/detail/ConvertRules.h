// What the conversions do to one pixel. The vector kernels of Convert.cpp follow the same rules.
#pragma once

#include "core/Pixels.h"

#include <type_traits>

namespace Zendrel::Imavio {

/// Where a 16-bit colour word keeps its components. C0 and C2 have five bits, and C2 lies lowest.
template <class Word>
struct WordLayout {
    static constexpr int kC1Bits = std::is_same_v<Word, ZC15> ? 5 : 6;
    static constexpr int kC1Position = 5;
    static constexpr int kC0Position = kC1Position + kC1Bits;
    static constexpr int kOuterLoss = 3; ///< The low bits of an 8-bit C0 or C2 that the word drops.
    static constexpr int kC1Loss = 8 - kC1Bits;
    static constexpr std::uint16_t kSpareBits = std::is_same_v<Word, ZC15> ? 0x8000 : 0;
};

template <class T>
concept ColorWord = std::is_same_v<T, ZC15> || std::is_same_v<T, ZC16>;

/// A third, in 65536ths, for the sum of three components. That of a colour word divides exactly.
template <class Source>
inline constexpr std::uint16_t kOneThird = ColorWord<Source> ? 21846 : 85 * 256;

inline constexpr std::uint16_t kNeutralChroma = 128 << 8;

inline ZC24 ToColor(ZBW8 gray)
{
    return {gray, gray, gray};
}

inline ZC24 ToColor(ZC24 color)
{
    return color;
}

inline ZC24 ToColor(ZC24A color)
{
    return {color.m_un8C0, color.m_un8C1, color.m_un8C2};
}

template <ColorWord Word>
ZC24 ToColor(Word word)
{
    using Layout = WordLayout<Word>;
    return ZC24(word >> Layout::kC0Position << Layout::kOuterLoss,
                word >> Layout::kC1Position << Layout::kC1Loss, word << Layout::kOuterLoss);
}

template <class Source, class Destination>
void ConvertColor(Source source, Destination& destination)
{
    const auto [c2, c1, c0] = ToColor(source);
    if constexpr (std::is_same_v<Destination, ZBW8>) {
        destination = (c0 + c1 + c2) * kOneThird<Source> >> 16;
    } else if constexpr (ColorWord<Destination>) {
        using Layout = WordLayout<Destination>;
        destination = (destination & Layout::kSpareBits) | c0 >> Layout::kOuterLoss << Layout::kC0Position |
                      c1 >> Layout::kC1Loss << Layout::kC1Position | c2 >> Layout::kOuterLoss;
    } else {
        destination.m_un8C0 = c0;
        destination.m_un8C1 = c1;
        destination.m_un8C2 = c2;
    }
}

/// `shift` is below 32.
template <class Source, class Destination>
void ConvertGray(Source source, Destination& destination, int shift)
{
    const std::uint32_t value = source;
    destination = static_cast<typename Destination::Sample>(
        sizeof(Destination) > sizeof(Source) ? value << shift : value >> shift);
}

} // namespace Zendrel::Imavio
