#include "analysis/IncrementalFit.h"

#include <cmath>
#include <limits>

namespace {

// Rounding errors of cross-products of n terms grow at most like n times the unit roundoff
// times the conditioning; this factor leaves room for the step-by-step solver, which works
// on uncentred normal equations.
constexpr double kErrorGrowth = 32.0;
constexpr double kRoundoff = std::numeric_limits<double>::epsilon();
// An estimate whose error reaches this share of the unexplained part is left to the reference.
constexpr double kTrustedShare = 0.01;

// Writes (raw - mean) / sqrt(spread) on the rows of mask, 0 elsewhere; returns the spread
// (sum of squared deviations) and the ratio of raw to centred sums of squares.
double ScaleOnRows(const double* raw, const RowMask& mask, int rows, int stride, double* out, double& ratio)
{
    const int n = mask.Count();
    double sum = 0;
    for (int i = 0; i < rows; ++i)
        if (mask.Has(i)) sum += raw[i];
    const double mean = n > 0 ? sum / n : 0.0;
    double spread = 0;
    for (int i = 0; i < rows; ++i)
        if (mask.Has(i)) spread += (raw[i] - mean) * (raw[i] - mean);
    const double scale = spread > 0 ? 1 / std::sqrt(spread) : 0.0;
    for (int i = 0; i < stride; ++i) out[i] = i < rows && mask.Has(i) ? (raw[i] - mean) * scale : 0.0;
    ratio = spread > 0 ? 1 + n * mean * mean / spread : std::numeric_limits<double>::infinity();
    return spread;
}

double Dot(const double* a, const double* b, int stride)
{
    double acc[4] = {};
    for (int i = 0; i < stride; i += 4)
        for (int l = 0; l < 4; ++l) acc[l] += a[i + l] * b[i + l];
    return (acc[0] + acc[2]) + (acc[1] + acc[3]);
}

// Cross-products of z with K columns of `fixed` (stride apart).
template <int K>
void CrossProducts(const double* z, const double* fixed, int stride, double* out)
{
    double acc[K > 0 ? K : 1][4] = {};
    for (int i = 0; i < stride; i += 4)
        for (int j = 0; j < K; ++j)
            for (int l = 0; l < 4; ++l) acc[j][l] += z[i + l] * fixed[j * stride + i + l];
    for (int j = 0; j < K; ++j) out[j] = (acc[j][0] + acc[j][2]) + (acc[j][1] + acc[j][3]);
}

// As CrossProducts, and over the rows flagged 1: the sum and the sum of squares of z - mean
// and its cross-product with the scaled activities (which are 0 off those rows).
template <int K>
void CrossProductsOnRows(const double* z, double mean, const double* fixed, const double* flags,
                         const double* activities, int stride, double* out, double& sum, double& squares,
                         double& activity)
{
    double acc[K > 0 ? K : 1][4] = {};
    double s[4] = {}, q[4] = {}, a[4] = {};
    for (int i = 0; i < stride; i += 4) {
        for (int l = 0; l < 4; ++l) {
            const double d = (z[i + l] - mean) * flags[i + l];
            s[l] += d;
            q[l] += d * d;
            a[l] += d * activities[i + l];
        }
        for (int j = 0; j < K; ++j)
            for (int l = 0; l < 4; ++l) acc[j][l] += z[i + l] * fixed[j * stride + i + l];
    }
    for (int j = 0; j < K; ++j) out[j] = (acc[j][0] + acc[j][2]) + (acc[j][1] + acc[j][3]);
    sum = (s[0] + s[2]) + (s[1] + s[3]);
    squares = (q[0] + q[2]) + (q[1] + q[3]);
    activity = (a[0] + a[2]) + (a[1] + a[3]);
}

template <template <int> class Kernel, typename... Args>
void ForFixedCount(int count, Args&&... args)
{
    switch (count) {
    case 0: Kernel<0>::Run(args...); break;
    case 1: Kernel<1>::Run(args...); break;
    case 2: Kernel<2>::Run(args...); break;
    case 3: Kernel<3>::Run(args...); break;
    case 4: Kernel<4>::Run(args...); break;
    case 5: Kernel<5>::Run(args...); break;
    case 6: Kernel<6>::Run(args...); break;
    default: Kernel<7>::Run(args...); break;
    }
}

template <int K>
struct CrossKernel {
    static void Run(const double* z, const double* fixed, int stride, double* out)
    {
        CrossProducts<K>(z, fixed, stride, out);
    }
};

template <int K>
struct CrossOnRowsKernel {
    static void Run(const double* z, double mean, const double* fixed, const double* flags, const double* activities,
                    int stride, double* out, double& sum, double& squares, double& activity)
    {
        CrossProductsOnRows<K>(z, mean, fixed, flags, activities, stride, out, sum, squares, activity);
    }
};

} // namespace

IncrementalFit::IncrementalFit(const FactorColumns& columns)
    : columns_(columns), rowCount_(columns.Rows()), stride_(columns.Stride()),
      allRows_(RowMask::FirstRows(columns.Rows()))
{
    const std::size_t stride = static_cast<std::size_t>(stride_);
    fixedScaled_.assign(kMaxFactors * stride, 0.0);
    fixedActivities_.assign(stride, 0.0);
    fixedRowFlags_.assign(stride, 0.0);
    refitScaled_.assign(kMaxFactors * stride, 0.0);
    refitActivities_.assign(stride, 0.0);
}

void IncrementalFit::Factorise(const ColumnView* columns, int count, const RowMask& mask, double* scaled,
                               double* activities, Factorised& f) const
{
    f.count = count;
    f.mask = mask;
    f.rows = mask.Count();
    f.degenerate = false;
    double ratioSum = 0.0;
    double pivotGrowth = 1.0;

    double ratio = 0;
    if (ScaleOnRows(columns_.Activities(), mask, rowCount_, stride_, activities, ratio) <= 0) f.degenerate = true;
    ratioSum += ratio;
    for (int j = 0; j < count; ++j) {
        if (ScaleOnRows(columns[j].values, mask, rowCount_, stride_, scaled + j * stride_, ratio) <= 0)
            f.degenerate = true;
        ratioSum += ratio;
    }
    if (f.degenerate) return;

    // Cholesky factor of the cross-products, row by row; a pivot far below its diagonal
    // entry means the column is nearly a combination of the ones before it.
    for (int i = 0; i < count; ++i) {
        const double* xi = scaled + i * stride_;
        for (int j = 0; j <= i; ++j) {
            double v = Dot(xi, scaled + j * stride_, stride_);
            const double diagonal = v;
            for (int s = 0; s < j; ++s) v -= f.lower[i][s] * f.lower[j][s];
            if (j < i) {
                f.lower[i][j] = v / f.lower[j][j];
            } else {
                if (!(v > 0)) {
                    f.degenerate = true;
                    return;
                }
                f.lower[i][i] = std::sqrt(v);
                pivotGrowth *= diagonal / v;
            }
        }
    }
    double explained = 0;
    for (int i = 0; i < count; ++i) {
        double v = Dot(scaled + i * stride_, activities, stride_);
        for (int s = 0; s < i; ++s) v -= f.lower[i][s] * f.projection[s];
        f.projection[i] = v / f.lower[i][i];
        explained += f.projection[i] * f.projection[i];
    }
    f.explained = explained;
    f.activityNorm = Dot(activities, activities, stride_);
    f.ratioSum = ratioSum;
    f.pivotGrowth = pivotGrowth;
    if (!std::isfinite(ratioSum * pivotGrowth)) f.degenerate = true;
}

void IncrementalFit::SetFixed(const ColumnView* fixed, int count)
{
    RowMask mask = allRows_;
    fixedDead_ = false;
    for (int j = 0; j < count; ++j) {
        fixedViews_[j] = fixed[j];
        mask = mask & *fixed[j].present;
        // A column of zeros makes the step-by-step solver stop at a zero pivot.
        if (fixed[j].stats->zero) fixedDead_ = true;
    }
    Factorise(fixed, count, mask, fixedScaled_.data(), fixedActivities_.data(), fixed_);
    if (fixed_.rows <= count + 2) fixedDead_ = true;
    for (int i = 0; i < stride_; ++i) fixedRowFlags_[i] = i < rowCount_ && mask.Has(i) ? 1.0 : 0.0;
    // On all rows the stored statistics of a column already hold its centred sums.
    fixedActivityColumn_ = mask == allRows_ ? columns_.ScaledActivities() : fixedActivities_.data();
}

FisherEstimate IncrementalFit::Add(const ColumnView& last)
{
    const int k = fixed_.count + 1;
    FisherEstimate none;
    if (fixedDead_ || last.stats->zero) return none;
    rows_ = fixed_.mask & *last.present;
    if (rows_ == fixed_.mask) {
        none.rows = fixed_.rows;
        if (fixed_.degenerate) return {FisherEstimate::Kind::kUncertain, fixed_.rows, 0.0, 0.0};
        return ExtendFixed(last, k);
    }
    none.rows = rows_.Count();
    if (none.rows <= k + 1) return none;
    return RefitAll(last, k);
}

FisherEstimate IncrementalFit::ExtendFixed(const ColumnView& last, int k)
{
    const int count = fixed_.count;
    const int rows = fixed_.rows;
    std::array<double, kMaxFactors> cross{};
    double spread, activityCross, inverseNorm, ratio;
    if (fixedActivityColumn_ == columns_.ScaledActivities() && last.stats->complete) {
        ForFixedCount<CrossKernel>(count, last.values, fixedScaled_.data(), stride_, cross.data());
        spread = last.stats->spread;
        activityCross = last.stats->crossActivity;
        inverseNorm = last.stats->inverseNorm;
        ratio = last.stats->scaleRatio;
    } else {
        double sum, squares;
        ForFixedCount<CrossOnRowsKernel>(count, last.values, last.stats->mean, fixedScaled_.data(),
                                          fixedRowFlags_.data(), fixedActivityColumn_, stride_, cross.data(), sum,
                                          squares, activityCross);
        spread = squares - sum * sum / rows;
        if (!(spread > 0)) return {FisherEstimate::Kind::kUncertain, rows, 0.0, 0.0};
        inverseNorm = 1 / std::sqrt(spread);
        const double mean = last.stats->mean + sum / rows;
        ratio = 1 + rows * mean * mean / spread;
    }
    if (!(spread > 0)) return {FisherEstimate::Kind::kUncertain, rows, 0.0, 0.0};

    // The new row of the Cholesky factor, with the column scaled to unit length.
    double pivot = 1.0;
    double along = activityCross * inverseNorm;
    std::array<double, kMaxFactors> row{};
    for (int j = 0; j < count; ++j) {
        double v = cross[j] * inverseNorm;
        for (int s = 0; s < j; ++s) v -= fixed_.lower[j][s] * row[s];
        row[j] = v / fixed_.lower[j][j];
        pivot -= row[j] * row[j];
        along -= row[j] * fixed_.projection[j];
    }
    if (!(pivot > 0)) return {FisherEstimate::Kind::kUncertain, rows, 0.0, 0.0};
    const double explained = fixed_.explained + along * along / pivot;
    return Estimate(rows, k, explained, fixed_.activityNorm, (fixed_.ratioSum + ratio) * fixed_.pivotGrowth / pivot);
}

FisherEstimate IncrementalFit::RefitAll(const ColumnView& last, int k)
{
    std::array<ColumnView, kMaxFactors> views = fixedViews_;
    views[k - 1] = last;
    Factorised f;
    Factorise(views.data(), k, rows_, refitScaled_.data(), refitActivities_.data(), f);
    if (f.degenerate) return {FisherEstimate::Kind::kUncertain, f.rows, 0.0, 0.0};
    return Estimate(f.rows, k, f.explained, f.activityNorm, f.ratioSum * f.pivotGrowth);
}

FisherEstimate IncrementalFit::Estimate(int rows, int k, double explained, double activityNorm,
                                        double conditioning) const
{
    FisherEstimate e{FisherEstimate::Kind::kUncertain, rows, 0.0, 0.0};
    const double unexplained = (activityNorm - explained) / activityNorm;
    const double share = explained / activityNorm;
    const double error = kErrorGrowth * rows * kRoundoff * conditioning; // absolute, on the shares
    if (!(unexplained > 0) || !(error < kTrustedShare * unexplained) || !std::isfinite(share)) return e;
    const double degrees = static_cast<double>(rows - k - 1) / k;
    e.kind = FisherEstimate::Kind::kEstimated;
    e.fisher = share / unexplained * degrees;
    // F grows with the explained share as share / (1 - share); its slope is 1 / (1 - share)².
    e.error = degrees * error / (unexplained * unexplained) * 2 + e.fisher * 1e-12;
    return e;
}
