#include "analysis/Regression.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "analysis/Distributions.h"

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// A unit column whose part outside the span of the columns before it is shorter than this
// is taken as dependent on them: its coefficient would be rounding, and F meaningless.
constexpr double kDependence = 1e-11;
// Units in the last place that rounding may leave in one value, before the root of the
// number of values.
constexpr double kRoundingUnits = 64;

// Householder QR of a design matrix with its columns scaled to unit length; the
// reflectors below the diagonal, R above it.
class HouseholderQr {
public:
    HouseholderQr(int n, int m, std::vector<double>& store) : n_(n), m_(m)
    {
        store.resize(static_cast<std::size_t>(n) * m + n + 3 * m + static_cast<std::size_t>(m) * m);
        q_ = store.data();
        qty_ = q_ + static_cast<std::size_t>(n) * m;
        diag_ = qty_ + n;
        beta_ = diag_ + m;
        length_ = beta_ + m;
        inverse_ = length_ + m;
    }

    // Factorises x (row after row) and applies the reflectors to y. False when a column is
    // dependent on those before it (see LeastSquares for `noise`).
    bool Factorise(const double* x, const double* y, const double* noise)
    {
        for (int j = 0; j < m_; ++j) {
            double sum = 0;
            for (int r = 0; r < n_; ++r) sum += x[r * m_ + j] * x[r * m_ + j];
            length_[j] = std::sqrt(sum);
            if (!(length_[j] > 0) || !std::isfinite(length_[j])) return false;
            for (int r = 0; r < n_; ++r) Column(j)[r] = x[r * m_ + j] / length_[j];
        }
        std::copy(y, y + n_, qty_);
        for (int j = 0; j < m_; ++j) {
            double* v = Column(j);
            double norm = 0;
            for (int r = j; r < n_; ++r) norm += v[r] * v[r];
            norm = std::sqrt(norm);
            const double floor = std::max(kDependence, noise ? noise[j] / length_[j] : 0.0);
            if (!(norm > floor)) return false;
            const double alpha = v[j] > 0 ? -norm : norm;
            v[j] -= alpha;
            double vv = 0;
            for (int r = j; r < n_; ++r) vv += v[r] * v[r];
            diag_[j] = alpha;
            beta_[j] = 2 / vv;
            for (int c = j + 1; c < m_; ++c) Reflect(j, Column(c));
            Reflect(j, qty_);
        }
        return true;
    }

    // Qᵀy: its first m entries give the fit, the rest are the residuals in other axes.
    const double* Qty() const { return qty_; }

    // The coefficients of the unscaled columns.
    void Solve(double* b) const
    {
        for (int i = m_ - 1; i >= 0; --i) {
            double sum = qty_[i];
            for (int j = i + 1; j < m_; ++j) sum -= R(i, j) * b[j];
            b[i] = sum / diag_[i];
        }
        for (int i = 0; i < m_; ++i) b[i] /= length_[i];
    }

    // The diagonal of the hat matrix Q₁Q₁ᵀ, Q₁ the first m columns of Q; `column` is room
    // for n values.
    void Leverages(double* h, double* column) const
    {
        std::fill(h, h + n_, 0.0);
        for (int i = 0; i < m_; ++i) {
            std::fill(column, column + n_, 0.0);
            column[i] = 1;
            for (int j = m_ - 1; j >= 0; --j) Reflect(j, column);
            for (int r = 0; r < n_; ++r) h[r] += column[r] * column[r];
        }
    }

    // The fitted values: Q times the first m entries of Qᵀy.
    void Fitted(double* f) const
    {
        std::copy(qty_, qty_ + m_, f);
        std::fill(f + m_, f + n_, 0.0);
        for (int j = m_ - 1; j >= 0; --j) Reflect(j, f);
    }

    // (XᵀX)⁻¹ = D R⁻¹ R⁻ᵀ D in packed storage, D the column scales.
    void PackedInverse(double* a) const
    {
        auto inv = [this](int i, int j) -> double& { return inverse_[i * m_ + j]; };
        for (int j = 0; j < m_; ++j) {
            for (int i = j; i >= 0; --i) {
                double sum = i == j ? 1.0 : 0.0;
                for (int s = i + 1; s <= j; ++s) sum -= R(i, s) * inv(s, j);
                inv(i, j) = sum / diag_[i];
            }
        }
        for (int j = 0; j < m_; ++j) {
            for (int i = 0; i <= j; ++i) {
                double sum = 0;
                for (int s = j; s < m_; ++s) sum += inv(i, s) * inv(j, s);
                a[PackedIndex(i + 1, j + 1)] = sum / (length_[i] * length_[j]);
            }
        }
    }

private:
    double* Column(int j) const { return q_ + static_cast<std::size_t>(j) * n_; }
    double R(int i, int j) const { return Column(j)[i]; }
    void Reflect(int j, double* w) const
    {
        const double* v = Column(j);
        double dot = 0;
        for (int r = j; r < n_; ++r) dot += v[r] * w[r];
        dot *= beta_[j];
        for (int r = j; r < n_; ++r) w[r] -= dot * v[r];
    }

    int n_, m_;
    double *q_, *qty_, *diag_, *beta_, *length_, *inverse_;
};

// LeastSquares with its working room in `store`; also gives the residual sum of squares and
// the part of the fitted sum of squares that the columns after the first add to it.
int SolveLeastSquares(int n, int m, const double* x, const double* y, double* b, double* a, double* f, double& s,
                      const double* noise, std::vector<double>& store, double& residualSquares,
                      double& addedSquares)
{
    if (m < 1) return 1;
    if (n < m) return 2;
    HouseholderQr qr(n, m, store);
    if (!qr.Factorise(x, y, noise)) return 3;
    qr.Solve(b);
    qr.PackedInverse(a);
    residualSquares = 0;
    addedSquares = 0;
    for (int i = 1; i < m; ++i) addedSquares += qr.Qty()[i] * qr.Qty()[i];
    if (n == m) {
        s = 0;
        std::copy(y, y + n, f);
        return 0;
    }
    qr.Fitted(f);
    for (int r = m; r < n; ++r) residualSquares += qr.Qty()[r] * qr.Qty()[r];
    s = std::sqrt(residualSquares / (n - m));
    return 0;
}

// Mean by two passes, the second taking out the rounding of the first.
double Mean(int n, const double* v)
{
    double sum = 0;
    for (int r = 0; r < n; ++r) sum += v[r];
    const double first = sum / n;
    double correction = 0;
    for (int r = 0; r < n; ++r) correction += v[r] - first;
    return first + correction / n;
}

// The design of a fit: the intercept and the centred columns, row after row (the intercept
// takes the offsets, so values far from zero cost no digits); the means and the rounding
// noise of each design column (see LeastSquares).
void CentreDesign(int n, int k, const std::array<const double*, kMaxFactors>& columns, double* design,
                  std::array<double, kMaxFactors>& means, std::array<double, kMaxFactors + 1>& noise)
{
    const int m = k + 1;
    const double rootN = std::sqrt(static_cast<double>(n));
    noise[0] = 0;
    for (int j = 0; j < k; ++j) {
        means[j] = Mean(n, columns[j]);
        double largest = 0;
        for (int r = 0; r < n; ++r) largest = std::max(largest, std::fabs(columns[j][r]));
        noise[j + 1] = kRoundingUnits * kEpsilon * rootN * largest;
    }
    for (int r = 0; r < n; ++r) {
        design[r * m] = 1.0;
        for (int j = 0; j < k; ++j) design[r * m + j + 1] = columns[j][r] - means[j];
    }
}

} // namespace

int LeastSquares(int n, int m, const double* x, const double* y, double* b, double* a, double* f, double& s,
                 const double* noise)
{
    std::vector<double> store;
    double residualSquares = 0, addedSquares = 0;
    return SolveLeastSquares(n, m, x, y, b, a, f, s, noise, store, residualSquares, addedSquares);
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
        work.design.resize(static_cast<std::size_t>(n) * (m + 1));
        work.packed.resize(static_cast<std::size_t>(m) * (m + 1) / 2);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    double* design = work.design.data();
    double* centredY = design + static_cast<std::size_t>(n) * m;
    std::array<double, kMaxFactors + 1> noise{};
    std::array<double, kMaxFactors> means{};
    CentreDesign(n, k, columns, design, means, noise);
    const double rootN = std::sqrt(static_cast<double>(n));
    const double meanY = Mean(n, y);
    for (int r = 0; r < n; ++r) centredY[r] = y[r] - meanY;

    const int nu2 = n - m;
    work.s = 0;
    double sse = 0;
    // The explained sum of squares straight from the factorisation (the intercept's share
    // left out), so that a weak fit does not lose its F to the difference of two near sums.
    double explained = 0;
    double* packed = work.packed.data();
    try {
        if (SolveLeastSquares(n, m, design, centredY, coef, packed, fitted, work.s, noise.data(), work.factors, sse,
                              explained)
            != 0)
            return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }

    // Back to the factors as given: b0 = ȳ + c0 − Σ x̄ⱼ bⱼ, and the intercept's row of (XᵀX)⁻¹ with it.
    auto at = [packed](int i, int j) -> double& { return packed[i <= j ? PackedIndex(i, j) : PackedIndex(j, i)]; };
    double intercept = meanY + coef[0];
    double interceptVariance = at(1, 1);
    for (int j = 1; j <= k; ++j) {
        intercept -= means[j - 1] * coef[j];
        interceptVariance -= 2 * means[j - 1] * at(1, j + 1);
        for (int i = 1; i <= k; ++i) interceptVariance += means[i - 1] * means[j - 1] * at(i + 1, j + 1);
    }
    for (int j = 1; j <= k; ++j) {
        double shifted = at(1, j + 1);
        for (int i = 1; i <= k; ++i) shifted -= means[i - 1] * at(i + 1, j + 1);
        at(1, j + 1) = shifted;
    }
    at(1, 1) = interceptVariance;
    coef[0] = intercept;
    for (int r = 0; r < n; ++r) fitted[r] += meanY;

    double sst = 0;
    for (int r = 0; r < n; ++r) sst += centredY[r] * centredY[r];
    // An exact fit, up to rounding, leaves F undefined; it stops here with `fisher`
    // untouched, so the caller's 0 marks it as not fitted.
    if (!(std::sqrt(sse) > kRoundingUnits * kEpsilon * rootN * std::sqrt(sst))) return 1;
    const double f = explained / sse * nu2 / k;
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

bool Leverages(int n, int k, const std::array<const double*, kMaxFactors>& columns, double* leverage)
{
    const int m = k + 1;
    if (k < 1 || k > kMaxFactors || m >= n) return false;
    std::vector<double> design(static_cast<std::size_t>(n) * m), column(static_cast<std::size_t>(n), 0.0), store;
    std::array<double, kMaxFactors + 1> noise{};
    std::array<double, kMaxFactors> means{};
    CentreDesign(n, k, columns, design.data(), means, noise);
    HouseholderQr qr(n, m, store);
    if (!qr.Factorise(design.data(), column.data(), noise.data())) return false;
    qr.Leverages(leverage, column.data());
    return true;
}
