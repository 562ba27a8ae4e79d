// Unquantized colours, one type for each colour system. Hues are in turns.
#pragma once

#include "core/Pixels.h"

/// Declares a triplet of floats that converts to and from ZColor.
#define Z_DECLARE_COLOR(Name, First, Second, Third)                                        \
    struct Name {                                                                          \
        Name() = default;                                                                  \
        constexpr Name(float c0, float c1, float c2) : First(c0), Second(c1), Third(c2) {} \
        constexpr Name(ZColor color) : Name(color.X, color.Y, color.Z) {}                  \
        constexpr operator ZColor() const { return {First, Second, Third}; }               \
        float First, Second, Third;                                                        \
    }

Z_DECLARE_COLOR(ZRGB, R, G, B);
Z_DECLARE_COLOR(ZXYZ, X, Y, Z);
Z_DECLARE_COLOR(ZYUV, Y, U, V);
Z_DECLARE_COLOR(ZYIQ, Y, I, Q);
Z_DECLARE_COLOR(ZLAB, L, A, B);
Z_DECLARE_COLOR(ZLCH, L, C, H);
Z_DECLARE_COLOR(ZLUV, L, U, V);
Z_DECLARE_COLOR(ZISH, I, S, H);
Z_DECLARE_COLOR(ZLSH, L, S, H);
Z_DECLARE_COLOR(ZVSH, V, S, H);
Z_DECLARE_COLOR(ZYSH, Y, S, H);

#undef Z_DECLARE_COLOR
