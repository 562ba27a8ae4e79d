#include "Imavio.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

namespace {

using Floats = std::vector<float>;
using Solver = void (*)(float*, unsigned int, float*, unsigned int);

TEST(Solvers, SolveSystemsStoredByColumn)
{
    const Floats needsPivoting{0, 1, 2, 99, 3, 0, 1, 99, 1, 4, 0};
    const Floats upperTriangle{4, 99, 99, 99, 1, 3, 99, 99, 0, 1, 2};
    const std::tuple<Solver, Floats, Floats> cases[] = {
        {Z2x2Solve, {2, 1, 99, 99, 3, 4}, {8, 9, 3}},   {Z3x3Solve, needsPivoting, {9, 13, 4}},
        {ZGaussJordanSolve, needsPivoting, {9, 13, 4}}, {ZLUSolve, needsPivoting, {9, 13, 4}},
        {ZCholeskySolve, upperTriangle, {6, 10, 8}},
    };
    for (auto [solve, a, b] : cases) {
        ZOk();
        solve(a.data(), 4, b.data(), 3);
        EXPECT_EQ(ZGetError(), 0);
        EXPECT_THAT(b, Pointwise(FloatNear(1e-5), Floats{1, 2, 3}));
    }
}

TEST(Solvers, ReportASingularMatrixEvenInTheLastStep)
{
    for (const Solver solve : {Z2x2Solve, ZCholeskySolve, ZGaussJordanSolve, ZLUSolve}) {
        Floats a{1, 2, 2, 4};
        Floats b{1, 1};
        ZOk();
        solve(a.data(), 2, b.data(), 2);
        EXPECT_EQ(ZGetError(), 1050);
    }
}

TEST(Solvers, GaussJordanLeavesTheInverse)
{
    Floats a{0, 2, 4, 1};
    Floats b{1, 1};
    ZGaussJordanSolve(a.data(), 2, b.data(), 2);
    EXPECT_THAT(a, ElementsAre(-0.125, 0.25, 0.5, 0));
}

TEST(SearchSteps, DivideARangeEvenlyUnlessItTakesOneStep)
{
    unsigned int angles = 0;
    unsigned int scales = 0;
    float angleStep = 0;
    float scaleStep = 0;
    ZSkewScaleSteps(10, 10, 1, angles, angleStep, 0.01f, scales, scaleStep, 1);
    EXPECT_EQ(angles, 5u);
    EXPECT_EQ(angleStep, 0.25);
    EXPECT_EQ(scales, 1u);
    EXPECT_NEAR(scaleStep, 0.2614, 1e-4);
}

} // namespace
