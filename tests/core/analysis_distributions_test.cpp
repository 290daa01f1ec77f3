// Gamma function, incomplete beta function and Student critical values.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/Distributions.h"

// Checks the special functions behind the p-values and confidence levels against closed forms,
// tabulated values and the standard library. The gamma routines return a status, 0 for success,
// and set a mode telling whether the value is plain (1) or a natural logarithm (2), so callers
// have to read both. The incomplete beta function then serves as the yardstick for Student
// quantiles, which are put back through it. Fisher p-values are compared as logarithms, which stay
// finite where the probability itself would underflow.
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
        // Compared as a ratio, because the values run from about 1 to several thousand.
        EXPECT_NEAR(g / std::tgamma(x), 1.0, 1e-14) << x;
    }
    // The switch to logarithms comes at 8: 7.99 above is still plain. Γ(300) would not fit in a
    // double.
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
    // Negative arguments are refused even between the poles, where the gamma function is defined.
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
    // 20! / (3! 17!) = 1140. Γ(4) is small enough to come plain while Γ(21) and Γ(18) come as
    // logarithms, so this case covers mixed modes.
    EXPECT_NEAR(r, std::log(1140.0), 1e-11);

    // The status tells the refusals apart: a negative first argument, a second one below -1, and a
    // second one above the first.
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
    // With a = 1 the function is 1 - (1 - x)^b, and with b = 1 it is x^a, so 0.04^0.5 = 0.2.
    // Student's t enters as x = t² / (t² + ν), here 9/10, and F as x = 2F / (2F + 40) = 6/46.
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
        // -1 cannot be a result, so a value left unwritten shows up.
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
    // 0.4 is refused for either parameter while 0.5, half of one degree of freedom, is accepted.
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
    // x = 8.2 / 18.2, so the level is 1 - (10 / 18.2)^5, about 0.950.
    ASSERT_EQ(IncompleteBeta(1.0, 5.0, 2 * f / (2 * f + 10), level), 0);
    EXPECT_NEAR(level, 0.950, 0.0005);

    // Student's t = 2.228 with ν = 10, the tabulated value.
    double t = 2.228;
    // The level is two-sided, P(|T| ≤ t), so 95 percent belongs to the 0.975 quantile.
    ASSERT_EQ(IncompleteBeta(0.5, 5.0, t * t / (t * t + 10), level), 0);
    EXPECT_NEAR(level, 0.950, 0.0005);
}

TEST(StudentQuantile, IsTheExactQuantile)
{
    using std::numbers::pi;
    struct Case {
        int nu;
        double p, expected;
    };
    // One degree of freedom gives tan(π(p - 1/2)), two give (2p - 1) / sqrt(2p(1 - p)), about
    // 9.925 for p = 0.995.
    const Case cases[] = {
        {1, 0.975, std::tan(pi * 0.475)},
        {1, 0.995, std::tan(pi * 0.495)},
        {2, 0.995, 0.99 / std::sqrt(2 * 0.995 * 0.005)},
        {10, 0.975, 2.2281388519649385},
    };
    for (const Case& c : cases) EXPECT_NEAR(StudentQuantile(c.nu, c.p), c.expected, 1e-10 * c.expected) << c.nu;
    // Without degrees of freedom there is no distribution, and the answer is 0.
    EXPECT_EQ(StudentQuantile(0, 0.975), 0.0);
    EXPECT_EQ(StudentQuantile(-3, 0.995), 0.0);

    // Put back into the distribution function it gives the probability asked for.
    for (int nu : {3, 7, 29, 33, 35, 79, 150, 5000}) {
        for (double p : {0.975, 0.995}) {
            const double t = StudentQuantile(nu, p);
            double level = 0;
            ASSERT_EQ(IncompleteBeta(0.5, nu / 2.0, t * t / (t * t + nu), level), 0);
            EXPECT_NEAR(level, 2 * p - 1, 1e-11) << nu << " " << p;
        }
    }
}

TEST(LogFisherPValue, AgreesWithClosedFormsFarIntoTheTail)
{
    using std::numbers::pi;
    // k = 2: P(F ≥ f) = (1 + 2f/ν)^(−ν/2), in logarithms for any size of f.
    for (int nu : {1, 5, 40, 148, 3000}) {
        for (double f : {0.01, 1.0, 30.0, 1e4, 1e12, 1e200}) {
            const double exact = -nu / 2.0 * std::log1p(2 * f / nu);
            EXPECT_NEAR(LogFisherPValue(2, nu, f), exact, 1e-10 * std::max(1.0, std::fabs(exact))) << nu << " " << f;
        }
    }
    // k = ν = 1: F is the square of Student's T with one degree of freedom.
    for (double f : {1e-6, 0.3, 1.0, 50.0, 1e10}) {
        // atan(1/√f) gives the tail directly; 1 minus the central part would lose its digits for
        // large f.
        const double exact = std::log(2 / pi * std::atan(1 / std::sqrt(f)));
        EXPECT_NEAR(LogFisherPValue(1, 1, f), exact, 1e-10 * std::max(1.0, std::fabs(exact))) << f;
    }
    // ν = 2: P(F ≥ f) = 1 − (kf / (2 + kf))^(k/2), near 1 for small f.
    for (int k : {1, 3, 8}) {
        for (double f : {1e-8, 0.05, 2.0}) {
            const double exact = std::log1p(-std::pow(k * f / (2 + k * f), k / 2.0));
            // The bound stays relative here: for k = 8 and f = 1e-8 the logarithm is about
            // -2.6e-30, and an absolute tolerance would accept nearly anything.
            EXPECT_NEAR(LogFisherPValue(k, 2, f), exact, 1e-10 * std::max(1e-300, std::fabs(exact))) << k << " " << f;
        }
    }
    EXPECT_EQ(LogFisherPValue(3, 20, 0.0), 0.0);
}
