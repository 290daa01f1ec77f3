// Gamma function, incomplete beta function and Student critical values.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/Distributions.h"

TEST(GammaValue, HalfIsSqrtPiAndLargeArgumentsGiveTheLogarithm)
{
    double g = 0;
    int mode = 0;
    ASSERT_EQ(GammaValue(0.5, g, mode), 0);
    EXPECT_EQ(mode, 1);
    EXPECT_NEAR(g, std::sqrt(std::numbers::pi), 1e-15);

    ASSERT_EQ(GammaValue(8.5, g, mode), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_NEAR(g, std::lgamma(8.5), 1e-12);
}

TEST(GammaValue, MatchesTheLibraryGammaOnEveryBranch)
{
    // Below 1, between 1 and 2, exactly 2 and 3, and products up to 7.
    for (double x : {0.05, 0.999, 1.0, 1.25, 2.0, 2.5, 3.0, 4.75, 7.99}) {
        double g = 0;
        int mode = 0;
        ASSERT_EQ(GammaValue(x, g, mode), 0) << x;
        EXPECT_EQ(mode, 1) << x;
        EXPECT_NEAR(g / std::tgamma(x), 1.0, 1e-14) << x;
    }
    for (double x : {8.0, 20.5, 300.0}) {
        double g = 0;
        int mode = 0;
        ASSERT_EQ(GammaValue(x, g, mode), 0) << x;
        EXPECT_EQ(mode, 2) << x;
        EXPECT_NEAR(g, std::lgamma(x), 1e-12 * std::lgamma(x)) << x;
    }
    double g = 0;
    int mode = 0;
    EXPECT_EQ(GammaValue(0.0, g, mode), 1);
    EXPECT_EQ(GammaValue(-2.5, g, mode), 1);
}

TEST(BinomialRatio, GivesTheRatioOrItsLogarithmAndChecksArguments)
{
    double r = 0;
    int mode = 0;
    ASSERT_EQ(BinomialRatio(5, 2, r, mode), 0); // 5! / (2! 3!)
    EXPECT_EQ(mode, 1);
    EXPECT_NEAR(r, 10.0, 1e-12);

    ASSERT_EQ(BinomialRatio(20, 3, r, mode), 0); // Γ(21) comes as a logarithm
    EXPECT_EQ(mode, 2);
    EXPECT_NEAR(r, std::log(1140.0), 1e-11);

    EXPECT_EQ(BinomialRatio(-1, 0, r, mode), 1);
    EXPECT_EQ(BinomialRatio(2, -1.5, r, mode), 2);
    EXPECT_EQ(BinomialRatio(2, 3, r, mode), 3);
    EXPECT_EQ(BinomialRatio(2, -1, r, mode), 5); // Γ(0)
}

TEST(IncompleteBeta, AgreesWithClosedForms)
{
    using std::numbers::pi;
    struct Case {
        double a, b, x, expected;
    };
    const Case cases[] = {
        {0.5, 0.5, 0.3, 2 / pi * std::asin(std::sqrt(0.3))},
        {0.5, 0.5, 0.9, 2 / pi * std::asin(std::sqrt(0.9))},
        {1.0, 5.0, 0.2, 1 - std::pow(0.8, 5)},
        {1.0, 5.0, 0.7, 1 - std::pow(0.3, 5)},
        {3.5, 1.0, 0.6, std::pow(0.6, 3.5)},
        {0.5, 1.0, 0.04, 0.2},
        // Student with one degree of freedom: P(|T| ≤ t) = 2 atan(t) / π, here t = 3.
        {0.5, 0.5, 0.9, 2 / pi * std::atan(3.0)},
        // F(2, 40) distribution function at F = 3: 1 − (1 + 2F/40)^(−20).
        {1.0, 20.0, 6.0 / 46.0, 1 - std::pow(1 + 6.0 / 40.0, -20)},
    };
    for (const Case& c : cases) {
        double value = -1;
        ASSERT_EQ(IncompleteBeta(c.a, c.b, c.x, value), 0) << c.a << " " << c.b << " " << c.x;
        EXPECT_NEAR(value, c.expected, 1e-12) << c.a << " " << c.b << " " << c.x;
    }
}

TEST(IncompleteBeta, EndsAndArgumentChecks)
{
    double value = -1;
    EXPECT_EQ(IncompleteBeta(2, 3, 0.0, value), 0);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(IncompleteBeta(2, 3, 1.0, value), 0);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(IncompleteBeta(0.4, 3, 0.5, value), 1);
    EXPECT_EQ(IncompleteBeta(2, 0.4, 0.5, value), 2);
    EXPECT_EQ(IncompleteBeta(2, 3, 1.5, value), 3);
    EXPECT_EQ(IncompleteBeta(2, 3, -0.1, value), 3);
}

TEST(ConfidenceLevels, TextbookCriticalValuesGiveNinetyFivePercent)
{
    // F = 4.10 with k = 2 and ν₂ = 10.
    double f = 4.10;
    double level = 0;
    ASSERT_EQ(IncompleteBeta(1.0, 5.0, 2 * f / (2 * f + 10), level), 0);
    EXPECT_NEAR(level, 0.950, 0.0005);

    // Student's t = 2.228 with ν = 10, the tabulated value itself.
    double t = StudentQuantile(10, 0.975);
    EXPECT_NEAR(t, 2.228, 1e-6);
    ASSERT_EQ(IncompleteBeta(0.5, 5.0, t * t / (t * t + 10), level), 0);
    EXPECT_NEAR(level, 0.950, 0.0005);
}

TEST(StudentQuantile, PicksTheTableRowOfTheDegreesOfFreedom)
{
    struct Case {
        int nu;
        double p;
        double expected;
    };
    const Case cases[] = {
        {0, 0.975, 0.0},    {-3, 0.995, 0.0},   {1, 0.975, 12.706}, {1, 0.995, 63.657},
        {2, 0.995, 9.925},  {10, 0.995, 3.169}, {30, 0.975, 2.042}, {33, 0.975, 2.042},
        {34, 0.995, 2.750}, {35, 0.975, 2.021}, {50, 0.995, 2.704}, {51, 0.975, 2.000},
        {79, 0.995, 2.660}, {80, 0.975, 1.960}, {5000, 0.995, 2.576},
        // Anything but exactly 0.995 reads the 95% table.
        {10, 0.99, 2.228},
    };
    // The tables hold single-precision numbers.
    for (const Case& c : cases)
        EXPECT_EQ(StudentQuantile(c.nu, c.p), static_cast<double>(static_cast<float>(c.expected)))
            << c.nu << " " << c.p;
}
