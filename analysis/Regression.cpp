#include "analysis/Regression.h"

#include <cmath>
#include <new>
#include <vector>

#include "analysis/Distributions.h"

int InvertPacked(int m, double* a)
{
    auto at = [a](int i, int j) -> double& { return a[PackedIndex(i, j)]; };
    if (m < 1) return 4;
    if (m == 1) {
        if (at(1, 1) == 0) return 5;
        at(1, 1) = 1 / at(1, 1);
        return 0;
    }

    // Cholesky factor U with A = UᵀU, written over the upper triangle.
    if (at(1, 1) < 0) return 1;
    at(1, 1) = std::sqrt(at(1, 1));
    if (at(1, 1) == 0) return 2;
    for (int j = 2; j <= m; ++j) at(1, j) /= at(1, 1);
    for (int i = 2; i <= m; ++i) {
        double t = at(i, i);
        for (int s = 1; s < i; ++s) t -= at(s, i) * at(s, i);
        if (t < 0) return 1;
        at(i, i) = std::sqrt(t);
        if (m == 2) continue;
        if (at(i, i) == 0) return 2;
        for (int j = i + 1; j <= m; ++j) {
            double v = at(i, j);
            for (int s = 1; s < i; ++s) v -= at(s, i) * at(s, j);
            at(i, j) = v / at(i, i);
        }
    }

    // V = U⁻¹, upper triangular, column by column from the last.
    for (int i = 1; i <= m; ++i) {
        if (at(i, i) == 0) return 3;
        at(i, i) = 1 / at(i, i);
    }
    for (int p = m; p >= 2; --p) {
        for (int j = p - 1; j >= 1; --j) {
            double sum = 0;
            for (int s = j + 1; s <= p; ++s) sum += at(j, s) * at(s, p);
            at(j, p) = -at(j, j) * sum;
        }
    }

    // A⁻¹ = V Vᵀ; each entry is written after the last read of the V entry it replaces.
    for (int i = 1; i <= m; ++i) {
        for (int j = i; j <= m; ++j) {
            double sum = 0;
            for (int s = j; s <= m; ++s) sum += at(i, s) * at(j, s);
            at(i, j) = sum;
        }
    }
    return 0;
}

int LeastSquares(int n, int m, const double* x, const double* y, double* b, double* a, double* f,
                 double& s)
{
    if (m < 1) return 1;
    if (n < m) return 2;
    auto X = [x, m](int r, int i) { return x[(r - 1) * m + (i - 1)]; };

    for (int j = 1; j <= m; ++j) {
        for (int i = 1; i <= j; ++i) {
            double sum = 0;
            for (int r = 1; r <= n; ++r) sum += X(r, i) * X(r, j);
            a[PackedIndex(i, j)] = sum;
        }
    }
    if (InvertPacked(m, a) != 0) return 3;

    // XᵀY, kept in the first m places of f until the fitted values replace it.
    for (int i = 1; i <= m; ++i) {
        double sum = 0;
        for (int r = 1; r <= n; ++r) sum += X(r, i) * y[r - 1];
        f[i - 1] = sum;
    }
    for (int i = 1; i <= m; ++i) {
        double sum = 0;
        for (int j = 1; j <= m; ++j)
            sum += a[i <= j ? PackedIndex(i, j) : PackedIndex(j, i)] * f[j - 1];
        b[i - 1] = sum;
    }
    if (n == m) {
        s = 0;
        for (int r = 0; r < n; ++r) f[r] = y[r];
        return 0;
    }
    for (int r = 1; r <= n; ++r) {
        double sum = 0;
        for (int j = 1; j <= m; ++j) sum += X(r, j) * b[j - 1];
        f[r - 1] = sum;
    }
    double sse = 0;
    for (int r = 0; r < n; ++r) sse += (y[r] - f[r]) * (y[r] - f[r]);
    const double variance = sse / (n - m);
    if (variance < 0) return 4;
    s = std::sqrt(variance);
    return 0;
}

int FisherConfidence(int k, int nu2, double f, double& confidence)
{
    double a = k / 2.0;
    const double b = nu2 / 2.0 < 0.5 ? 0.5 : nu2 / 2.0;
    if (a < 0.5) a = 0.5;
    return IncompleteBeta(a, b, k * f / (k * f + nu2), confidence);
}

int FisherFit(int n, int k, const std::array<const double*, kMaxFactors>& columns, const double* y, double* fitted,
              double* coef, double& fisher, RegressionWork& work)
{
    const int m = k + 1;
    if (k < 1 || k > kMaxFactors || m >= n) return 0;
    try {
        work.design.resize(static_cast<std::size_t>(n) * m);
        work.packed.resize(static_cast<std::size_t>(m) * (m + 1) / 2);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    double* design = work.design.data();
    for (int r = 0; r < n; ++r) {
        design[r * m] = 1.0;
        for (int j = 0; j < k; ++j) design[r * m + j + 1] = columns[j][r];
    }

    const int nu2 = n - m;
    work.s = 0;
    if (LeastSquares(n, m, design, y, coef, work.packed.data(), fitted, work.s) != 0) return 1;

    double mean = 0;
    for (int r = 0; r < n; ++r) mean += y[r];
    mean /= n;
    double sst = 0;
    for (int r = 0; r < n; ++r) sst += (y[r] - mean) * (y[r] - mean);

    // An exact fit leaves F undefined; it stops here with `fisher` untouched, so the
    // caller's 0 marks it as not fitted.
    const double sse = work.s * work.s * nu2;
    if (sse <= 0) return 1;
    const double f = (sst / sse - 1) * nu2 / k;
    fisher = f;
    return f <= 0 ? 1 : 2;
}

int er(int n, int k, double level, const std::array<const double*, kMaxFactors>& columns,
       const double* y, double* fitted, double* coef, double* coefLow, double* coefHigh,
       double* student, double* coefConfidence, double& fisher, double& confidence)
{
    RegressionWork work;
    const int stage = FisherFit(n, k, columns, y, fitted, coef, fisher, work);
    if (stage != 2) return stage;
    const int m = k + 1;
    const int nu2 = n - m;
    if (FisherConfidence(k, nu2, fisher, confidence) != 0) return 1;

    const double s = work.s;
    const double halfWidth = s * StudentQuantile(nu2, level == 0.95 ? 0.975 : 0.995);
    const double b = nu2 / 2.0 < 0.5 ? 0.5 : nu2 / 2.0;
    for (int j = 1; j <= m; ++j) {
        const double d = work.packed[PackedIndex(j, j)];
        if (d <= 0) return 1;
        const double r = std::sqrt(d);
        if (r <= 0) return 1;
        const double h = halfWidth * r;
        coefLow[j - 1] = coef[j - 1] - h;
        coefHigh[j - 1] = coef[j - 1] + h;
        const double e = s * r;
        if (e <= 0) return 1;
        const double t = std::fabs(coef[j - 1]) / e;
        student[j - 1] = t;
        if (IncompleteBeta(0.5, b, t * t / (t * t + nu2), coefConfidence[j - 1]) != 0) return 1;
    }
    return 1;
}
