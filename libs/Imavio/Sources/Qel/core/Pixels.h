// The fifteen pixel types. They are plain values: default construction leaves them unset.
#pragma once

#if __cplusplus < 202002L
#error "The image library needs C++20: compile with -std=c++20 or a later standard"
#endif

#include <cstdint>

/// A pixel that is one number, and converts to and from it.
template <class Number>
struct ZScalarPixel {
    using Sample = Number;

    ZScalarPixel() = default;
    constexpr ZScalarPixel(Number value) : Value(value) {}
    constexpr operator Number() const { return Value; }

    Number Value;
};

/// 0 or 1. In an image it takes one bit, the leftmost pixel of a byte being the most significant.
struct ZBW1 : ZScalarPixel<std::uint32_t> {
    using ZScalarPixel::ZScalarPixel;
};

struct ZBW8 : ZScalarPixel<std::uint8_t> {
    using ZScalarPixel::ZScalarPixel;
};

struct ZBW16 : ZScalarPixel<std::uint16_t> {
    using ZScalarPixel::ZScalarPixel;
};

struct ZBW32 : ZScalarPixel<std::uint32_t> {
    using ZScalarPixel::ZScalarPixel;
};

struct ZFLOAT32 : ZScalarPixel<float> {
    using ZScalarPixel::ZScalarPixel;
};

struct ZFLOAT64 : ZScalarPixel<double> {
    using ZScalarPixel::ZScalarPixel;
};

/// From the top: one spare bit, then five bits each of C0, C1 and C2.
struct ZC15 : ZScalarPixel<std::uint16_t> {
    using ZScalarPixel::ZScalarPixel;
};

/// From the top: five bits of C0, six of C1, five of C2.
struct ZC16 : ZScalarPixel<std::uint16_t> {
    using ZScalarPixel::ZScalarPixel;
};

/// C0 is the first component of the colour system (red in RGB) and lies last in memory.
struct ZC24 {
    ZC24() = default;
    constexpr ZC24(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2) : m_un8C2(c2), m_un8C1(c1), m_un8C0(c0)
    {
    }
    bool operator==(const ZC24&) const = default;

    std::uint8_t m_un8C2;
    std::uint8_t m_un8C1;
    std::uint8_t m_un8C0;
};

struct ZC24A {
    ZC24A() = default;
    constexpr ZC24A(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t alpha)
        : m_un8C2(c2), m_un8C1(c1), m_un8C0(c0), m_un8A(alpha)
    {
    }
    bool operator==(const ZC24A&) const = default;

    std::uint8_t m_un8C2;
    std::uint8_t m_un8C1;
    std::uint8_t m_un8C0;
    std::uint8_t m_un8A;
};

/// In an image, two neighbours share their chroma and lie as the four bytes Y0, U, Y1, V.
struct ZYUY2 {
    bool operator==(const ZYUY2&) const = default;

    std::uint8_t m_un8Y;
    std::uint8_t m_un8U;
    std::uint8_t m_un8V;
};

// The library stores and copies the next four types, and gives their words no meaning.

struct ZSubPixel64 {
    bool operator==(const ZSubPixel64&) const = default;
    std::uint32_t Words[2];
};

struct ZComplex64 {
    bool operator==(const ZComplex64&) const = default;
    std::uint32_t Words[2];
};

struct ZRaw32 {
    bool operator==(const ZRaw32&) const = default;
    std::uint8_t Bytes[4];
};

struct ZRaw96 {
    bool operator==(const ZRaw96&) const = default;
    std::uint32_t Words[3];
};

/// An unquantized colour in any colour system.
struct ZColor {
    float X;
    float Y;
    float Z;
};

/// Expands `X(type)` for each pixel type.
// clang-format off
#define Z_FOR_EACH_PIXEL_TYPE(X)                                             \
    X(ZBW1) X(ZBW8) X(ZBW16) X(ZBW32) X(ZC15) X(ZC16) X(ZC24) X(ZC24A) X(ZYUY2) \
    X(ZSubPixel64) X(ZComplex64) X(ZRaw32) X(ZRaw96) X(ZFLOAT32) X(ZFLOAT64)
// clang-format on
