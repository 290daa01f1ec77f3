// Least squares and the regression with its statistics.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/Distributions.h"
#include "analysis/Regression.h"

namespace {

// A data set of n observations with three factors and noise that is not in their span.
struct Fixture {
    int n = 12;
    std::vector<double> x1, x2, x3, y;
    Fixture()
    {
        for (int i = 0; i < n; ++i) {
            x1.push_back(std::sin(1.3 * i) + 0.1 * i);
            x2.push_back(std::cos(0.7 * i * i));
            x3.push_back(0.5 * i - 0.03 * i * i);
            y.push_back(2.0 + 1.5 * x1.back() - 0.8 * x2.back() + 0.2 * x3.back() + 0.3 * std::sin(5.1 * i * i + 1));
        }
    }
    std::array<const double*, kMaxFactors> Columns() const
    {
        return {x1.data(), x2.data(), x3.data(), nullptr, nullptr, nullptr, nullptr, nullptr};
    }
};

struct Outputs {
    std::vector<double> fitted = std::vector<double>(20, -7.0);
    std::array<double, 9> coef{}, low{}, high{}, student{}, confidence{};
    double fisher = 0;
    double fisherConfidence = -7.0;
};

int Fit(const Fixture& d, int n, int k, Outputs& o)
{
    return er(n, k, 0.95, d.Columns(), d.y.data(), o.fitted.data(), o.coef.data(), o.low.data(),
              o.high.data(), o.student.data(), o.confidence.data(), o.fisher, o.fisherConfidence);
}

} // namespace

TEST(LeastSquares, ChecksItsArgumentsAndRefusesDependentColumns)
{
    std::vector<double> x = {1, 2, 1, 3}, y = {1, 2}, b(2), a(3), f(2);
    double s = -1;
    EXPECT_EQ(LeastSquares(2, 0, x.data(), y.data(), b.data(), a.data(), f.data(), s), 1);
    EXPECT_EQ(LeastSquares(1, 2, x.data(), y.data(), b.data(), a.data(), f.data(), s), 2);
    // The second column is twice the first, up to a rounding-sized change.
    std::vector<double> dependent = {1, 2, 2, 4 * (1 + 1e-15), 3, 6};
    std::vector<double> y3 = {1, 2, 4}, f3(3);
    EXPECT_EQ(LeastSquares(3, 2, dependent.data(), y3.data(), b.data(), a.data(), f3.data(), s), 3);
    // n = m: an exact solution, the fitted values are the observations.
    ASSERT_EQ(LeastSquares(2, 2, x.data(), y.data(), b.data(), a.data(), f.data(), s), 0);
    EXPECT_EQ(s, 0.0);
    EXPECT_NEAR(b[0], -1.0, 1e-12);
    EXPECT_NEAR(b[1], 1.0, 1e-12);
    EXPECT_EQ(f, y);
}

TEST(Regression, SatisfiesTheNormalEquationsAndItsStatisticsAreConsistent)
{
    Fixture d;
    Outputs o;
    const int k = 3, m = 4, nu = d.n - m;
    ASSERT_EQ(Fit(d, d.n, k, o), 1);

    // The residuals are orthogonal to the intercept and to every factor.
    std::vector<const std::vector<double>*> columns = {&d.x1, &d.x2, &d.x3};
    double sse = 0, sst = 0, mean = 0;
    for (double v : d.y) mean += v / d.n;
    std::array<double, 4> normal{};
    for (int i = 0; i < d.n; ++i) {
        double fit = o.coef[0];
        for (int j = 0; j < k; ++j) fit += o.coef[j + 1] * (*columns[j])[i];
        EXPECT_NEAR(o.fitted[i], fit, 1e-12);
        const double r = d.y[i] - fit;
        normal[0] += r;
        for (int j = 0; j < k; ++j) normal[j + 1] += r * (*columns[j])[i];
        sse += r * r;
        sst += (d.y[i] - mean) * (d.y[i] - mean);
    }
    for (double v : normal) EXPECT_NEAR(v, 0.0, 1e-12);

    const double f = (sst - sse) / k / (sse / nu);
    EXPECT_NEAR(o.fisher, f, 1e-10 * f);
    double level = 0;
    ASSERT_EQ(IncompleteBeta(1.5, nu / 2.0, k * f / (k * f + nu), level), 0);
    EXPECT_NEAR(o.fisherConfidence, level, 1e-12);

    // Standard errors from the inverse of XᵀX computed here by Gauss–Jordan elimination.
    std::array<std::array<double, 8>, 4> g{};
    for (int a = 0; a < m; ++a) {
        for (int b = 0; b < m; ++b)
            for (int i = 0; i < d.n; ++i)
                g[a][b] += (a ? (*columns[a - 1])[i] : 1.0) * (b ? (*columns[b - 1])[i] : 1.0);
        g[a][m + a] = 1;
    }
    for (int c = 0; c < m; ++c) {
        const double pivot = g[c][c];
        for (double& v : g[c]) v /= pivot;
        for (int r = 0; r < m; ++r) {
            if (r == c) continue;
            const double factor = g[r][c];
            for (int col = 0; col < 2 * m; ++col) g[r][col] -= factor * g[c][col];
        }
    }
    const double s = std::sqrt(sse / nu);
    const double tcrit = StudentQuantile(nu, 0.975);
    for (int j = 0; j < m; ++j) {
        const double se = s * std::sqrt(g[j][m + j]);
        EXPECT_NEAR(o.student[j], std::fabs(o.coef[j]) / se, 1e-9 * o.student[j]) << j;
        EXPECT_NEAR(o.high[j] - o.coef[j], tcrit * se, 1e-12) << j;
        EXPECT_NEAR(o.coef[j] - o.low[j], tcrit * se, 1e-12) << j;
        const double t = o.student[j];
        ASSERT_EQ(IncompleteBeta(0.5, nu / 2.0, t * t / (t * t + nu), level), 0);
        EXPECT_NEAR(o.confidence[j], level, 1e-12) << j;
    }
}

TEST(Regression, ConfidenceLevelsAgreeWithClosedFormDistributions)
{
    // With two factors, F(2, ν) has the distribution function 1 − (1 + 2F/ν)^(−ν/2);
    // with ν = 2, Student's |T| ≤ t has probability t / √(2 + t²).
    Fixture d;
    Outputs o;
    const int n = 5, nu = 2;
    ASSERT_EQ(Fit(d, n, 2, o), 1);
    ASSERT_GT(o.fisher, 0.0001);
    EXPECT_NEAR(o.fisherConfidence, 1 - std::pow(1 + 2 * o.fisher / nu, -nu / 2.0), 1e-12);
    for (int j = 0; j < 3; ++j) {
        const double t = o.student[j];
        EXPECT_NEAR(o.confidence[j], t / std::sqrt(2 + t * t), 1e-12) << j;
    }
}

TEST(Regression, RefusesTooFewObservationsAndOutOfRangeFactorCounts)
{
    Fixture d;
    for (auto [n, k] : {std::pair{4, 3}, std::pair{3, 3}, std::pair{12, 0}, std::pair{12, 9}}) {
        Outputs o;
        EXPECT_EQ(Fit(d, n, k, o), 0) << n << " " << k;
        EXPECT_EQ(o.fisher, 0.0);
        EXPECT_EQ(o.fisherConfidence, -7.0);
        EXPECT_EQ(o.fitted[0], -7.0);
        EXPECT_EQ(o.coef[0], 0.0);
    }
}

TEST(Regression, AZeroFactorColumnStopsTheFitWithoutAStatistic)
{
    Fixture d;
    std::vector<double> zeros(d.n, 0.0);
    for (int k : {1, 2}) {
        std::array<const double*, kMaxFactors> columns{};
        columns[0] = d.x1.data();
        columns[k - 1] = zeros.data();
        Outputs o;
        EXPECT_EQ(er(d.n, k, 0.95, columns, d.y.data(), o.fitted.data(), o.coef.data(), o.low.data(),
                     o.high.data(), o.student.data(), o.confidence.data(), o.fisher, o.fisherConfidence),
                  1);
        EXPECT_EQ(o.fisher, 0.0);
        EXPECT_EQ(o.fisherConfidence, -7.0);
    }
}

TEST(Regression, AnExactFitHasAnInfiniteFAndCoefficientsWithoutError)
{
    // Residual sum of squares exactly zero: nothing is left unexplained. (XᵀX has an exact
    // Cholesky factor here, so every step is exact.)
    std::vector<double> x = {0, 0, 1, 1}, y = {1, 1, 3, 3};
    std::array<const double*, kMaxFactors> columns{x.data()};
    Outputs o;
    EXPECT_EQ(er(4, 1, 0.95, columns, y.data(), o.fitted.data(), o.coef.data(), o.low.data(),
                 o.high.data(), o.student.data(), o.confidence.data(), o.fisher, o.fisherConfidence),
              1);
    EXPECT_TRUE(IsExactFit(o.fisher));
    EXPECT_EQ(o.fisherConfidence, 1.0);
    EXPECT_EQ(LogFisherPValue(1, 2, o.fisher), -std::numeric_limits<double>::infinity());
    for (int j = 0; j < 2; ++j) {
        EXPECT_DOUBLE_EQ(o.coef[j], j == 0 ? 1.0 : 2.0);
        EXPECT_EQ(o.low[j], o.coef[j]);
        EXPECT_EQ(o.high[j], o.coef[j]);
        EXPECT_TRUE(std::isinf(o.student[j]));
    }

    // Activities without spread leave nothing to explain: no fit, F stays at the caller's 0.
    std::vector<double> flat = {2, 2, 2, 2};
    Outputs none;
    er(4, 1, 0.95, columns, flat.data(), none.fitted.data(), none.coef.data(), none.low.data(), none.high.data(),
       none.student.data(), none.confidence.data(), none.fisher, none.fisherConfidence);
    EXPECT_EQ(none.fisher, 0.0);
}

TEST(Regression, NinetyNinePercentIntervalsUseTheWiderTable)
{
    Fixture d;
    Outputs o95, o99;
    ASSERT_EQ(Fit(d, d.n, 1, o95), 1);
    ASSERT_EQ(er(d.n, 1, 0.99, d.Columns(), d.y.data(), o99.fitted.data(), o99.coef.data(), o99.low.data(),
                 o99.high.data(), o99.student.data(), o99.confidence.data(), o99.fisher, o99.fisherConfidence),
              1);
    const double ratio = StudentQuantile(10, 0.995) / StudentQuantile(10, 0.975);
    EXPECT_NEAR((o99.high[1] - o99.coef[1]) / (o95.high[1] - o95.coef[1]), ratio, 1e-12);
}

TEST(Regression, NearlyCollinearFactorsFarFromZeroKeepTheirDigits)
{
    // x1 = 1000 + u and x2 = 1000 + u + δv with u, v, w orthogonal ±1 patterns free of the
    // mean and δ = 2⁻²⁰ (every value exact), y = 5 + 2u + 3v + 0.1w. The exact fit: slopes
    // 2 − 3/δ and 3/δ, SSR = 8(2² + 3²), SSE = 8 · 0.01, so F = (104 / 2) / (0.08 / 5).
    const double delta = std::ldexp(1.0, -20);
    const double u[8] = {1, 1, 1, 1, -1, -1, -1, -1}, v[8] = {1, 1, -1, -1, 1, 1, -1, -1},
                 w[8] = {1, -1, 1, -1, 1, -1, 1, -1};
    std::vector<double> x1, x2, y;
    for (int i = 0; i < 8; ++i) {
        x1.push_back(1000 + u[i]);
        x2.push_back(1000 + u[i] + delta * v[i]);
        y.push_back(5 + 2 * u[i] + 3 * v[i] + 0.1 * w[i]);
    }
    std::array<const double*, kMaxFactors> columns{x1.data(), x2.data()};
    Outputs o;
    ASSERT_EQ(er(8, 2, 0.95, columns, y.data(), o.fitted.data(), o.coef.data(), o.low.data(), o.high.data(),
                 o.student.data(), o.confidence.data(), o.fisher, o.fisherConfidence),
              1);
    EXPECT_NEAR(o.fisher, 52 / 0.016, 1e-9 * 52 / 0.016);
    EXPECT_NEAR(o.coef[2], 3 / delta, 1e-9 * 3 / delta);
    EXPECT_NEAR(o.coef[1], 2 - 3 / delta, 1e-9 * 3 / delta);
    EXPECT_NEAR(o.coef[0], 5 - 1000 * 2, 1e-9 * 3 / delta * 1000);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(o.fitted[i], y[i] - 0.1 * w[i], 1e-9) << i;
}

TEST(Regression, FactorsDependentUpToRoundingAreNotFitted)
{
    // The second column is the first moved far from zero: only rounding tells them apart.
    Fixture d;
    std::vector<double> shifted;
    for (double v : d.x1) shifted.push_back(v + 1000);
    std::array<const double*, kMaxFactors> columns{d.x1.data(), shifted.data()};
    Outputs o;
    EXPECT_EQ(er(d.n, 2, 0.95, columns, d.y.data(), o.fitted.data(), o.coef.data(), o.low.data(), o.high.data(),
                 o.student.data(), o.confidence.data(), o.fisher, o.fisherConfidence),
              1);
    EXPECT_EQ(o.fisher, 0.0);
    EXPECT_EQ(o.fisherConfidence, -7.0);
}

TEST(Regression, ColumnwiseFitGivesFisherFitsCodeAndFToTheBit)
{
    // Designs of 1 to 8 columns put together column by column, the last ones taken back and
    // replaced by columns of every kind: plain, far from zero, an affine copy of an earlier
    // column (dependent up to rounding), nearly such a copy, constant, zero, and one that
    // fits y exactly; rows from too few to many.
    std::mt19937 rng(17);
    std::normal_distribution<double> normal;
    int codes[3] = {0, 0, 0};
    for (const int n : {4, 9, 30, 149, 700}) {
        std::vector<double> y(static_cast<std::size_t>(n));
        std::vector<std::vector<double>> pool;
        auto column = [&](int kind, const std::vector<double>& earlier) {
            std::vector<double> c(static_cast<std::size_t>(n));
            for (int r = 0; r < n; ++r) {
                switch (kind) {
                case 0: c[r] = normal(rng); break;
                case 1: c[r] = 1e4 + normal(rng); break;
                case 2: c[r] = 3 * earlier[r] - 7; break;
                case 3: c[r] = 3 * earlier[r] - 7 + 1e-9 * normal(rng); break;
                case 4: c[r] = 2.5; break;
                case 5: c[r] = 0; break;
                default: c[r] = y[r] - 0.5 * earlier[r]; break;
                }
            }
            return c;
        };
        std::vector<double> first(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) {
            first[r] = 500 + normal(rng);
            y[r] = 0.5 * first[r] + normal(rng);
        }
        ColumnwiseFit fit;
        fit.Start(n, y.data());
        std::vector<std::vector<double>> design = {first};
        fit.Append(first.data());
        RegressionWork work;
        std::array<double, kMaxFactors + 1> coef{};
        for (int step = 0; step < 60; ++step) {
            // Take back some columns now and then, then put one in.
            if (design.size() == kMaxFactors || (design.size() > 1 && rng() % 3 == 0)) {
                const std::size_t keep = 1 + rng() % (design.size() - 1);
                design.resize(keep);
                fit.KeepFirst(static_cast<int>(keep));
            }
            const int kind = static_cast<int>(rng() % 7);
            design.push_back(column(kind, design[rng() % design.size()]));
            fit.Append(design.back().data());
            ASSERT_EQ(fit.Factors(), static_cast<int>(design.size()));
            std::array<const double*, kMaxFactors> columns{};
            for (std::size_t j = 0; j < design.size(); ++j) columns[j] = design[j].data();
            double expected = -1, got = -1;
            const int code = FisherFit(n, fit.Factors(), columns, y.data(), nullptr, coef.data(), expected, work);
            EXPECT_EQ(fit.Fit(got), code) << n << " " << step << " " << kind;
            if (code == 2) {
                EXPECT_EQ(got, expected) << n << " " << step << " " << kind;
            }
            ++codes[code];
        }
    }
    // Every outcome is met.
    EXPECT_GT(codes[0], 0);
    EXPECT_GT(codes[1], 10);
    EXPECT_GT(codes[2], 30);
}
