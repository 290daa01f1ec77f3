#include "analysis/Regression.h"

#include <algorithm>
#include <array>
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

// Sums and other folds over rows keep the row order that a plain loop per column has, so
// every figure keeps its last bit; what makes them fast is going through the rows with
// several columns at once, so that their folds overlap instead of waiting on one another.

// Column t of a set starts at base + t·stride (stride 0 repeats one column).
template <class Value>
struct StridedColumns {
    Value* base;
    std::size_t stride;
    Value* operator[](int t) const { return base + static_cast<std::size_t>(t) * stride; }
    StridedColumns From(int first) const { return {(*this)[first], stride}; }
    operator StridedColumns<const Value>() const { return {base, stride}; }
};
using Columns = StridedColumns<double>;
using ReadColumns = StridedColumns<const double>;

// acc[t] = step(t, r, acc[t]) for the rows r = from..n-1 in order, W folds side by side (W
// fixed, so that they stay in registers).
template <int W, class Step>
void FoldOf(const Step& step, int from, int n, double* acc)
{
    double a[W];
    for (int t = 0; t < W; ++t) a[t] = acc[t];
    for (int r = from; r < n; ++r)
        for (int t = 0; t < W; ++t) a[t] = step(t, r, a[t]);
    for (int t = 0; t < W; ++t) acc[t] = a[t];
}

// FoldOf for any number of folds, eight at a time.
template <class Step>
void Fold(const Step& step, int count, int from, int n, double* acc)
{
    for (int c = 0; c < count; c += 8) {
        const auto next = [&step, c](int t, int r, double a) { return step(t + c, r, a); };
        switch (std::min(8, count - c)) {
        case 1: FoldOf<1>(next, from, n, acc + c); break;
        case 2: FoldOf<2>(next, from, n, acc + c); break;
        case 3: FoldOf<3>(next, from, n, acc + c); break;
        case 4: FoldOf<4>(next, from, n, acc + c); break;
        case 5: FoldOf<5>(next, from, n, acc + c); break;
        case 6: FoldOf<6>(next, from, n, acc + c); break;
        case 7: FoldOf<7>(next, from, n, acc + c); break;
        default: FoldOf<8>(next, from, n, acc + c); break;
        }
    }
}

// out[t] = Σ a[t][r]·b[t][r] over the rows from..n-1.
void Products(ReadColumns a, ReadColumns b, int count, int from, int n, double* out)
{
    std::fill(out, out + count, 0.0);
    Fold([a, b](int t, int r, double sum) { return sum + a[t][r] * b[t][r]; }, count, from, n, out);
}

// w[t][r] −= d[t]·v[r] over the rows from..n-1; with Squares also the sum of the squares of
// the new w[0] from the row after `from` on.
template <int W, bool Squares>
void SubtractOf(const double* v, const double* d, Columns w, int from, int n, double* squares)
{
    for (int t = 0; t < W; ++t) w[t][from] -= d[t] * v[from];
    double sum = 0;
    for (int r = from + 1; r < n; ++r) {
        const double a = v[r];
        for (int t = 0; t < W; ++t) w[t][r] -= d[t] * a;
        if constexpr (Squares) sum += w[0][r] * w[0][r];
    }
    if constexpr (Squares) *squares = sum;
}

using SubtractKernel = void (*)(const double*, const double*, Columns, int, int, double*);
template <int... W>
constexpr std::array<SubtractKernel, 2 * sizeof...(W)> kSubtractOf = {SubtractOf<W, false>..., SubtractOf<W, true>...};
constexpr auto kSubtract = kSubtractOf<1, 2, 3, 4, 5, 6, 7, 8>;

// SubtractOf for any number of columns, eight at a time; with `squares` (or null) those of
// the first.
void Subtract(const double* v, const double* d, Columns w, int count, int from, int n, double* squares)
{
    for (int c = 0; c < count; c += 8) {
        const std::size_t width = static_cast<std::size_t>(std::min(8, count - c));
        kSubtract[width - 1 + (c == 0 && squares ? 8 : 0)](v, d + c, w.From(c), from, n, squares);
    }
}

// Householder QR of a design matrix with its columns scaled to unit length; the
// reflectors below the diagonal, R above it.
class HouseholderQr {
public:
    HouseholderQr(int n, int m, std::vector<double>& store) : n_(n), m_(m)
    {
        store.resize(static_cast<std::size_t>(n) * m + n + 4 * m + 1 + static_cast<std::size_t>(m) * m);
        q_ = store.data();
        qty_ = q_ + static_cast<std::size_t>(n) * m;
        diag_ = qty_ + n;
        beta_ = diag_ + m;
        length_ = beta_ + m;
        inverse_ = length_ + m;
        dots_ = inverse_ + static_cast<std::size_t>(m) * m;
    }

    // Factorises the m columns of x (column after column) and applies the reflectors to the
    // y that follows them as column m. False when a column is dependent on those before it:
    // what it adds to them is below kDependence of its length, or, where `noise` is given,
    // at or below that column's rounding noise.
    bool Factorise(const double* x, const double* noise)
    {
        const ReadColumns given{x, static_cast<std::size_t>(n_)};
        // Qᵀy is reflected with the columns: it sits where column m would.
        const Columns columns{q_, static_cast<std::size_t>(n_)};
        Products(given, given, m_ + 1, 0, n_, dots_);
        ySquares_ = dots_[m_];
        for (int j = 0; j < m_; ++j) {
            length_[j] = std::sqrt(dots_[j]);
            if (!(length_[j] > 0) || !std::isfinite(length_[j])) return false;
        }
        for (int j = 0; j < m_; ++j)
            for (int r = 0; r < n_; ++r) columns[j][r] = given[j][r] / length_[j];
        std::copy(given[m_], given[m_] + n_, qty_);
        double squares = 0;
        Products(columns, columns, 1, 0, n_, &squares);
        for (int j = 0; j < m_; ++j) {
            double* v = Column(j);
            const double norm = std::sqrt(squares);
            const double floor = std::max(kDependence, noise ? noise[j] / length_[j] : 0.0);
            if (!(norm > floor)) return false;
            const double alpha = v[j] > 0 ? -norm : norm;
            v[j] -= alpha;
            diag_[j] = alpha;
            // v·v, then v·w for the columns after j and Qᵀy; each w −= β(v·w)v, the squares of
            // the next column summed on the way.
            const int count = m_ - j;
            Products({v, 0}, columns.From(j), count + 1, j, n_, dots_);
            beta_[j] = 2 / dots_[0];
            for (int c = 1; c <= count; ++c) dots_[c] *= beta_[j];
            // After the last column, the squares are those of the residuals.
            Subtract(v, dots_ + 1, columns.From(j + 1), count, j, n_, &squares);
        }
        residualSquares_ = squares;
        return true;
    }

    // Qᵀy: its first m entries give the fit, the rest are the residuals in other axes.
    const double* Qty() const { return qty_; }
    // Σy², and the sum of the squares of the residuals, Qᵀy below row m.
    double YSquares() const { return ySquares_; }
    double ResidualSquares() const { return residualSquares_; }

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
    double *q_, *qty_, *diag_, *beta_, *length_, *inverse_, *dots_;
    double ySquares_ = 0, residualSquares_ = 0;
};

// Sums of squares that come with a fit: of y, of the residuals, and the part of the fitted
// sum of squares that the columns after the first add to it.
struct SquareSums {
    double total = 0;
    double residual = 0;
    double added = 0;
};

// LeastSquares on the m columns of x (column after column) with y following them as column
// m, its working room in `store`; the fitted values only where f is given.
int SolveLeastSquares(int n, int m, const double* x, double* b, double* a, double* f, double& s, const double* noise,
                      std::vector<double>& store, SquareSums& squares)
{
    if (m < 1) return 1;
    if (n < m) return 2;
    HouseholderQr qr(n, m, store);
    if (!qr.Factorise(x, noise)) return 3;
    qr.Solve(b);
    qr.PackedInverse(a);
    squares.total = qr.YSquares();
    squares.residual = qr.ResidualSquares();
    squares.added = 0;
    for (int i = 1; i < m; ++i) squares.added += qr.Qty()[i] * qr.Qty()[i];
    if (n == m) {
        s = 0;
        if (f) std::copy(x + static_cast<std::size_t>(n) * m, x + static_cast<std::size_t>(n) * (m + 1), f);
        return 0;
    }
    if (f) qr.Fitted(f);
    s = std::sqrt(squares.residual / (n - m));
    return 0;
}

// The means of `count` columns by two passes, the second taking out the rounding of the
// first, and the largest magnitude in each.
void Means(int n, const double* const* given, int count, double* means, double* largest)
{
    std::array<double, kMaxFactors + 1> first{}, correction{};
    std::fill(largest, largest + count, 0.0);
    Fold([given](int t, int r, double sum) { return sum + given[t][r]; }, count, 0, n, first.data());
    for (int t = 0; t < count; ++t) first[t] /= n;
    Fold([given, &first](int t, int r, double sum) { return sum + (given[t][r] - first[t]); }, count, 0, n,
         correction.data());
    for (int t = 0; t < count; ++t) means[t] = first[t] + correction[t] / n;
    Fold([given](int t, int r, double most) { return std::max(most, std::fabs(given[t][r])); }, count, 0, n, largest);
}

// FisherFit's last step, for k factors on n rows. An exact fit, up to rounding, leaves
// nothing unexplained: F is infinite, and the fit ranks above every other. Activities
// without spread leave nothing to explain: code 1 with `fisher` untouched, so the
// caller's 0 marks it as not fitted.
int FisherFromSquares(int n, int k, const SquareSums& squares, double& fisher)
{
    const double rootN = std::sqrt(static_cast<double>(n));
    if (!(std::sqrt(squares.residual) > kRoundingUnits * kEpsilon * rootN * std::sqrt(squares.total))) {
        if (!(squares.total > 0) || !(squares.added > 0)) return 1;
        fisher = std::numeric_limits<double>::infinity();
        return 2;
    }
    const double f = squares.added / squares.residual * (n - k - 1) / k;
    fisher = f;
    return f <= 0 ? 1 : 2;
}

// The size below which what a column of n values up to `largest` adds to the columns before
// it is rounding in its values.
double Noise(int n, double largest) { return kRoundingUnits * kEpsilon * std::sqrt(static_cast<double>(n)) * largest; }

// The design of a fit, column after column: the intercept and the centred columns (the
// intercept takes the offsets, so values far from zero cost no digits), then y centred
// where given. Also the means (of y last) and the rounding noise of each design column:
// the size below which what a column adds to the columns before it is rounding in its
// values.
void CentreDesign(int n, int k, const std::array<const double*, kMaxFactors>& columns, const double* y,
                  double* design, std::array<double, kMaxFactors + 1>& means,
                  std::array<double, kMaxFactors + 1>& noise)
{
    std::array<const double*, kMaxFactors + 1> given{};
    std::copy(columns.begin(), columns.begin() + k, given.begin());
    given[static_cast<std::size_t>(k)] = y;
    const int count = y ? k + 1 : k;
    std::array<double, kMaxFactors + 1> largest{};
    Means(n, given.data(), count, means.data(), largest.data());
    noise[0] = 0;
    for (int j = 0; j < k; ++j) noise[j + 1] = Noise(n, largest[j]);
    const std::size_t rows = static_cast<std::size_t>(n);
    std::fill(design, design + rows, 1.0);
    for (int t = 0; t < count; ++t) {
        double* centred = design + (t + 1) * rows;
        for (int r = 0; r < n; ++r) centred[r] = given[t][r] - means[t];
    }
}

} // namespace

int LeastSquares(int n, int m, const double* x, const double* y, double* b, double* a, double* f, double& s)
{
    if (m < 1) return 1;
    if (n < m) return 2;
    const std::size_t rows = static_cast<std::size_t>(n);
    std::vector<double> columns(rows * (static_cast<std::size_t>(m) + 1)), store;
    for (std::size_t r = 0; r < rows; ++r)
        for (int j = 0; j < m; ++j) columns[static_cast<std::size_t>(j) * rows + r] = x[r * static_cast<std::size_t>(m) + static_cast<std::size_t>(j)];
    std::copy(y, y + n, columns.begin() + static_cast<std::ptrdiff_t>(rows * static_cast<std::size_t>(m)));
    SquareSums squares;
    return SolveLeastSquares(n, m, columns.data(), b, a, f, s, nullptr, store, squares);
}

int FisherConfidence(int k, int nu2, double f, double& confidence)
{
    if (std::isinf(f) && f > 0) {
        confidence = 1;
        return 0;
    }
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
    std::array<double, kMaxFactors + 1> noise{};
    std::array<double, kMaxFactors + 1> means{};
    CentreDesign(n, k, columns, y, design, means, noise);
    const double meanY = means[static_cast<std::size_t>(k)];

    work.s = 0;
    work.solved = false;
    // The explained sum of squares comes straight from the factorisation (the intercept's
    // share left out), so that a weak fit does not lose its F to the difference of two near sums.
    SquareSums squares;
    double* packed = work.packed.data();
    try {
        if (SolveLeastSquares(n, m, design, coef, packed, fitted, work.s, noise.data(), work.factors, squares) != 0)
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
    work.solved = true;
    if (fitted)
        for (int r = 0; r < n; ++r) fitted[r] += meanY;

    return FisherFromSquares(n, k, squares, fisher);
}

void ColumnwiseFit::Start(int n, const double* y)
{
    n_ = n;
    columns_ = 0;
    failed_ = -1;
    if (n < 1) return;
    const std::size_t rows = static_cast<std::size_t>(n);
    q_.resize((kMaxFactors + 1) * rows);
    qty_.resize((kMaxFactors + 2) * rows);
    double mean = 0, largest = 0;
    Means(n, &y, 1, &mean, &largest);
    for (int r = 0; r < n; ++r) qty_[static_cast<std::size_t>(r)] = y[r] - mean;
    Products({qty_.data(), rows}, {qty_.data(), rows}, 1, 0, n, &ySquares_);
    std::fill(q_.begin(), q_.begin() + static_cast<std::ptrdiff_t>(rows), 1.0);
    Reflect(0, 0.0);
}

void ColumnwiseFit::KeepFirst(int factors)
{
    columns_ = std::min(columns_, factors + 1);
    if (failed_ >= columns_) failed_ = -1;
}

void ColumnwiseFit::Append(const double* column)
{
    const int index = columns_;
    if (index > kMaxFactors || n_ < 1) return;
    double mean = 0, largest = 0;
    Means(n_, &column, 1, &mean, &largest);
    double* v = q_.data() + static_cast<std::size_t>(index) * static_cast<std::size_t>(n_);
    for (int r = 0; r < n_; ++r) v[r] = column[r] - mean;
    Reflect(index, Noise(n_, largest));
}

void ColumnwiseFit::Reflect(int index, double noise)
{
    const int n = n_;
    const std::size_t rows = static_cast<std::size_t>(n);
    columns_ = index + 1;
    if (failed_ >= 0) return;
    if (index >= n) { // more columns than rows: FisherFit fits none
        failed_ = index;
        return;
    }
    double* v = q_.data() + static_cast<std::size_t>(index) * rows;
    double length = 0;
    Products({v, rows}, {v, rows}, 1, 0, n, &length);
    length = std::sqrt(length);
    if (!(length > 0) || !std::isfinite(length)) {
        failed_ = index;
        return;
    }
    for (int r = 0; r < n; ++r) v[r] /= length;
    // The reflectors before it, as HouseholderQr applies them; the squares below its
    // diagonal come with the last.
    double squares = 0;
    if (index == 0) Products({v, rows}, {v, rows}, 1, 0, n, &squares);
    for (int j = 0; j < index; ++j) {
        const double* reflector = q_.data() + static_cast<std::size_t>(j) * rows;
        double dot = 0;
        Products({reflector, 0}, {v, rows}, 1, j, n, &dot);
        dot *= beta_[static_cast<std::size_t>(j)];
        Subtract(reflector, &dot, {v, rows}, 1, j, n, j + 1 == index ? &squares : nullptr);
    }
    const double norm = std::sqrt(squares);
    if (!(norm > std::max(kDependence, noise / length))) {
        failed_ = index;
        return;
    }
    v[index] -= v[index] > 0 ? -norm : norm;
    double vv = 0, dot = 0;
    double* qty = qty_.data() + static_cast<std::size_t>(index + 1) * rows;
    std::copy(qty - rows, qty, qty);
    Products({v, 0}, {v, rows}, 1, index, n, &vv);
    Products({v, 0}, {qty, rows}, 1, index, n, &dot);
    beta_[static_cast<std::size_t>(index)] = 2 / vv;
    dot *= beta_[static_cast<std::size_t>(index)];
    Subtract(v, &dot, {qty, rows}, 1, index, n, &residual_[static_cast<std::size_t>(index + 1)]);
}

int ColumnwiseFit::Fit(double& fisher) const
{
    const int m = columns_, k = m - 1, n = n_;
    if (k < 1 || k > kMaxFactors || m >= n) return 0;
    if (failed_ >= 0) return 1;
    const double* qty = qty_.data() + static_cast<std::size_t>(m) * static_cast<std::size_t>(n);
    SquareSums squares;
    squares.total = ySquares_;
    squares.residual = residual_[static_cast<std::size_t>(m)];
    for (int i = 1; i < m; ++i) squares.added += qty[i] * qty[i];
    return FisherFromSquares(n, k, squares, fisher);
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
    if (IsExactFit(fisher)) {
        // Every coefficient is known without error.
        for (int j = 0; j < m; ++j) {
            coefLow[j] = coefHigh[j] = coef[j];
            student[j] = std::numeric_limits<double>::infinity();
            coefConfidence[j] = 1;
        }
        return 1;
    }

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
    // The design with a zero y after it.
    std::vector<double> design(static_cast<std::size_t>(n) * (m + 1), 0.0), column(static_cast<std::size_t>(n)), store;
    std::array<double, kMaxFactors + 1> noise{};
    std::array<double, kMaxFactors + 1> means{};
    CentreDesign(n, k, columns, nullptr, design.data(), means, noise);
    HouseholderQr qr(n, m, store);
    if (!qr.Factorise(design.data(), noise.data())) return false;
    qr.Leverages(leverage, column.data());
    return true;
}
