#include "operators/Register.h"

#include "core/Angles.h"
#include "core/Errors.h"
#include "operators/AffineTransform.h"
#include "operators/Solvers.h"

#include <array>
#include <cmath>

namespace {

struct Point {
    float x;
    float y;
};

struct Polar {
    Polar(Point from, Point to)
        : length(std::hypot(double{to.x} - from.x, double{to.y} - from.y)),
          direction(length > 0 ? std::atan2(double{to.y} - from.y, double{to.x} - from.x) : 0)
    {
    }

    double length;
    double direction;
};

template <class T>
short RegisterTwoPoints(const ZROI<T>* source, ZROI<T>* destination, std::array<Point, 2> from,
                        std::array<Point, 2> to, int interpolation, bool scaling, const char* trace)
{
    const Polar before(from[0], from[1]);
    const Polar after(to[0], to[1]);
    if (scaling && before.length == 0)
        return static_cast<short>(ZRaiseError(Z_ERROR_DIVISION_BY_ZERO, trace));

    const float scale = scaling ? static_cast<float>(after.length / before.length) : 1;
    const float angle = ZFromRadians(static_cast<float>(after.direction - before.direction));
    ImgScaleRotate(source, from[0].x, from[0].y, to[0].x, to[0].y, scale, scale, -angle, destination,
                   interpolation);
    return static_cast<short>(ZGetError());
}

template <class T>
void RegisterThreePoints(const ZROI<T>* source, ZROI<T>* destination, std::array<Point, 3> from,
                         std::array<Point, 3> to, int interpolation, const char* trace)
{
    float columns[] = {from[0].x, from[1].x, from[2].x, from[0].y, from[1].y, from[2].y, 1, 1, 1};
    float x[] = {to[0].x, to[1].x, to[2].x};
    float y[] = {to[0].y, to[1].y, to[2].y};
    ZOk();
    Z3x3Solve(columns, 3, x, 3);
    Z3x3Solve(columns, 3, y, 3);
    if (ZTraceError(trace) == Z_OK)
        ImgLinearTransform(source, x[0], x[1], x[2], y[0], y[1], y[2], destination, interpolation);
}

} // namespace

short ImgRegister(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, float sourceX0, float sourceY0,
                  float destinationX0, float destinationY0, int interpolation)
{
    return ImgScaleRotate(source, sourceX0, sourceY0, destinationX0, destinationY0, 1, 1, 0, destination,
                          interpolation);
}

void ImgRegister(const ZROI<ZC24>* source, ZROI<ZC24>* destination, float sourceX0, float sourceY0,
                 float destinationX0, float destinationY0, int interpolation)
{
    ImgScaleRotate(source, sourceX0, sourceY0, destinationX0, destinationY0, 1, 1, 0, destination,
                   interpolation);
}

short ImgRegister(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, float sourceX0, float sourceY0,
                  float sourceX1, float sourceY1, float destinationX0, float destinationY0,
                  float destinationX1, float destinationY1, int interpolation, int scaling)
{
    return RegisterTwoPoints(source, destination, {{{sourceX0, sourceY0}, {sourceX1, sourceY1}}},
                             {{{destinationX0, destinationY0}, {destinationX1, destinationY1}}},
                             interpolation, scaling, "ImgRegister ( BW8, 2 pivots)");
}

void ImgRegister(const ZROI<ZC24>* source, ZROI<ZC24>* destination, float sourceX0, float sourceY0,
                 float sourceX1, float sourceY1, float destinationX0, float destinationY0,
                 float destinationX1, float destinationY1, int interpolation, int scaling)
{
    RegisterTwoPoints(source, destination, {{{sourceX0, sourceY0}, {sourceX1, sourceY1}}},
                      {{{destinationX0, destinationY0}, {destinationX1, destinationY1}}}, interpolation,
                      scaling, "ImgRegister ( C24, 2 pivots)");
}

void ImgRegister(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, float sourceX0, float sourceY0,
                 float sourceX1, float sourceY1, float sourceX2, float sourceY2, float destinationX0,
                 float destinationY0, float destinationX1, float destinationY1, float destinationX2,
                 float destinationY2, int interpolation)
{
    RegisterThreePoints(
        source, destination, {{{sourceX0, sourceY0}, {sourceX1, sourceY1}, {sourceX2, sourceY2}}},
        {{{destinationX0, destinationY0}, {destinationX1, destinationY1}, {destinationX2, destinationY2}}},
        interpolation, "ImgRegister ( BW8, 3 pivots)");
}

void ImgRegister(const ZROI<ZC24>* source, ZROI<ZC24>* destination, float sourceX0, float sourceY0,
                 float sourceX1, float sourceY1, float sourceX2, float sourceY2, float destinationX0,
                 float destinationY0, float destinationX1, float destinationY1, float destinationX2,
                 float destinationY2, int interpolation)
{
    RegisterThreePoints(
        source, destination, {{{sourceX0, sourceY0}, {sourceX1, sourceY1}, {sourceX2, sourceY2}}},
        {{{destinationX0, destinationY0}, {destinationX1, destinationY1}, {destinationX2, destinationY2}}},
        interpolation, "ImgRegister ( C24, 3 pivots)");
}
