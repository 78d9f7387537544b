// Curve flattening: 16 steps in integer arithmetic, truncating, wrapping modulo 2^32.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "library/reader.h"

namespace {

std::array<int32_t, 15> Steps(int32_t p0, int32_t p1, int32_t p2, int32_t p3)
{
    CubicCoefficients c;
    c.InitCubic(16, p0, p1, p2, p3);
    std::array<int32_t, 15> out;
    for (int32_t t = 1; t <= 15; ++t)
        out[t - 1] = c.EvalCubic(16, t);
    return out;
}

TEST(Cubic, StepsOfOneSegment)
{
    struct Case { const char *what; std::array<int32_t, 4> p; std::array<int32_t, 15> steps; };
    const Case cases[] = {
        {"s-curve", {0, 0, 160, 160}, {1, 6, 14, 25, 37, 50, 65, 80, 94, 109, 122, 135, 145, 153, 158}},
        {"straight line truncates, never rounds", {0, 100, 200, 300},
         {18, 37, 56, 75, 93, 112, 131, 150, 168, 187, 206, 225, 243, 262, 281}},
        {"negative values truncate toward zero", {-5, 0, 0, 0}, {-4, -3, -2, -2, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"largest box, end to end", {-17280, 17280, -17280, 17280},
         {-11576, -7290, -4218, -2160, -911, -270, -33, 0, 33, 270, 911, 2160, 4218, 7290, 11576}},
        // Far outside any box the intermediate products wrap modulo 2^32 before the divisions.
        {"wrapping control values", {2000000, -2000000, 2000000, -2000000},
         {291267, -204826, 488281, 250000, 105468, 31250, 3906, 0, -3906, -31250, -105468, -250000, -488281,
          204826, -291267}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Steps(c.p[0], c.p[1], c.p[2], c.p[3]), c.steps);
    }
}

// The renderer steps by forward differences: the same values as EvalCubic at every step, for
// control values in the box, around 0 and far outside it, where every sum wraps.
TEST(Cubic, ForwardDifferencesGiveEveryStepOfEvalCubic)
{
    std::mt19937 rng(16);
    const int32_t ranges[] = {300, 17280, 2000000, INT32_MAX};
    for (int round = 0; round < 20000; ++round) {
        const int32_t range = ranges[round % 4];
        std::uniform_int_distribution<int32_t> pick(-range, range);
        CubicCoefficients c;
        c.InitCubic(16, pick(rng), pick(rng), pick(rng), pick(rng));
        CubicSteps steps(c);
        for (int32_t t = 1; t < 16; ++t)
            ASSERT_EQ(steps.Next(), c.EvalCubic(16, t)) << "round " << round << " t " << t;
    }
}

TEST(Cubic, EndsOfTheCurveAreItsControlValues)
{
    CubicCoefficients c;
    c.InitCubic(16, -700, 5000, -3, 9001);
    EXPECT_EQ(c.EvalCubic(16, 0), -700);
    EXPECT_EQ(c.EvalCubic(16, 16), 9001);
}

}  // namespace
