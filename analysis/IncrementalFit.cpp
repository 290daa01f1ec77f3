#include "analysis/IncrementalFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kErrorGrowth = IncrementalFit::kErrorGrowth;
constexpr double kRoundoff = std::numeric_limits<double>::epsilon();
constexpr double kTrustedShare = IncrementalFit::kTrustedShare;

// Writes (raw - mean) / sqrt(spread) on the rows of mask, 0 elsewhere; returns the spread
// (sum of squared deviations), the ratio of raw to centred sums of squares and the mean
// over the root of the spread.
double ScaleOnRows(const double* raw, const RowMask& mask, int stride, double* out, double& ratio,
                   double& meanOverScale)
{
    const int n = mask.Count();
    double sum = 0;
    mask.ForEach([&](int i) { sum += raw[i]; });
    const double mean = n > 0 ? sum / n : 0.0;
    double spread = 0;
    mask.ForEach([&](int i) { spread += (raw[i] - mean) * (raw[i] - mean); });
    const double scale = spread > 0 ? 1 / std::sqrt(spread) : 0.0;
    for (int i = 0; i < stride; ++i) out[i] = 0.0;
    mask.ForEach([&](int i) { out[i] = (raw[i] - mean) * scale; });
    ratio = spread > 0 ? 1 + n * mean * mean / spread : std::numeric_limits<double>::infinity();
    meanOverScale = mean * scale;
    return spread;
}

// Four doubles side by side; the compiler maps them onto the widest vector registers.
typedef double Lanes __attribute__((vector_size(32)));

inline void Load(Lanes& v, const double* p) { __builtin_memcpy(&v, p, sizeof v); }
inline double Total(const Lanes& v) { return (v[0] + v[2]) + (v[1] + v[3]); }

// Cross-products of z with `width` columns lying stride apart (stride a multiple of 4): z is
// read once for all of them.
template <int width>
inline void CrossBlock(const double* z, const double* columns, int stride, double* out)
{
    Lanes acc[width] = {};
    Lanes zi, ci;
    for (int i = 0; i < stride; i += 4) {
        Load(zi, z + i);
        for (int j = 0; j < width; ++j) {
            Load(ci, columns + static_cast<std::size_t>(j) * stride + i);
            acc[j] += zi * ci;
        }
    }
    for (int j = 0; j < width; ++j) out[j] = Total(acc[j]);
}

// Cross-products of z with `count` columns lying stride apart (stride a multiple of 4).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void CrossProducts(const double* z, const double* columns, int count, int stride, double* out)
{
    int m = 0;
    for (; m + 8 <= count; m += 8) CrossBlock<8>(z, columns + static_cast<std::size_t>(m) * stride, stride, out + m);
    if (m + 4 <= count) {
        CrossBlock<4>(z, columns + static_cast<std::size_t>(m) * stride, stride, out + m);
        m += 4;
    }
    for (; m < count; ++m) CrossBlock<1>(z, columns + static_cast<std::size_t>(m) * stride, stride, out + m);
}

double Dot(const double* a, const double* b, int stride)
{
    double out = 0;
    CrossProducts(a, b, 1, stride, &out);
    return out;
}

// Squared length of the activities' projection on `count` columns, from the centred
// cross-products of the columns (gram), of the columns with the activities (cross) and of
// the activities with themselves; also the growth of rounding errors through the pivots.
// False when the columns are (numerically) dependent.
bool Explained(int count, const std::array<std::array<double, kMaxFactors>, kMaxFactors>& gram,
               const std::array<double, kMaxFactors>& cross, double& explained, double& pivotGrowth)
{
    // Only the parts in use are written and read.
    std::array<std::array<double, kMaxFactors>, kMaxFactors> lower;
    std::array<double, kMaxFactors> scale, projection;
    for (int i = 0; i < count; ++i) {
        if (!(gram[i][i] > 0)) return false;
        scale[i] = 1 / std::sqrt(gram[i][i]);
    }
    explained = 0;
    pivotGrowth = 1;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j <= i; ++j) {
            double v = gram[i][j] * scale[i] * scale[j];
            for (int s = 0; s < j; ++s) v -= lower[i][s] * lower[j][s];
            if (j < i) {
                lower[i][j] = v / lower[j][j];
            } else {
                if (!(v > 0)) return false;
                lower[i][i] = std::sqrt(v);
                pivotGrowth /= v;
            }
        }
        double v = cross[i] * scale[i];
        for (int s = 0; s < i; ++s) v -= lower[i][s] * projection[s];
        projection[i] = v / lower[i][i];
        explained += projection[i] * projection[i];
    }
    return true;
}

} // namespace

IncrementalFit::IncrementalFit(const FactorColumns& columns)
    : columns_(columns), rowCount_(columns.Rows()), stride_(columns.Stride()),
      allRows_(RowMask::FirstRows(columns.Rows()))
{
    const std::size_t stride = static_cast<std::size_t>(stride_);
    scaled_.assign(kPrefixes * kMaxFactors * stride, 0.0);
    rowColumns_.assign(kPrefixes * (kMaxFactors + 1) * stride, 0.0);
    rowFlags_.assign(kPrefixes * stride, 0.0);
    cross_.assign(kPrefixes * kMaxFactors, 0.0);
    shifted_.assign(stride, 0.0);
    shiftedSquares_.assign(stride, 0.0);
    rowSums_.assign(kPrefixes * (kMaxFactors + 1), 0.0);
    rowSquares_.assign(kPrefixes, 0.0);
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
    if (ScaleOnRows(columns_.Activities(), mask, stride_, activities, ratio, f.activityMeanOverScale) <= 0)
        f.degenerate = true;
    ratioSum += ratio;
    for (int j = 0; j < count; ++j) {
        if (ScaleOnRows(columns[j].values, mask, stride_, scaled + j * stride_, ratio,
                        f.meanOverScale[j]) <= 0)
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
            f.gram[i][j] = f.gram[j][i] = v;
            const double diagonal = v;
            for (int s = 0; s < j; ++s) v -= f.lower[i][s] * f.lower[j][s];
            if (j < i) {
                f.lower[i][j] = v * f.inversePivot[j];
            } else {
                if (!(v > 0)) {
                    f.degenerate = true;
                    return;
                }
                f.lower[i][i] = std::sqrt(v);
                f.inversePivot[i] = 1 / f.lower[i][i];
                pivotGrowth *= diagonal / v;
            }
        }
    }
    double explained = 0;
    for (int i = 0; i < count; ++i) {
        double v = Dot(scaled + i * stride_, activities, stride_);
        f.gramActivity[i] = v;
        for (int s = 0; s < i; ++s) v -= f.lower[i][s] * f.projection[s];
        f.projection[i] = v * f.inversePivot[i];
        explained += f.projection[i] * f.projection[i];
    }
    f.explained = explained;
    f.activityNorm = Dot(activities, activities, stride_);
    f.ratioSum = ratioSum;
    f.pivotGrowth = pivotGrowth;
    if (!std::isfinite(ratioSum * pivotGrowth)) f.degenerate = true;
}

void IncrementalFit::SetFixed(int p, const ColumnView* fixed, int count)
{
    fixedCount_ = count;
    Prefix& prefix = fixed_[p];
    RowMask mask = allRows_;
    prefix.dead = false;
    for (int j = 0; j < count; ++j) {
        prefix.views[j] = fixed[j];
        mask &= *fixed[j].present;
        // A column of zeros makes the step-by-step solver stop at a zero pivot.
        if (fixed[j].stats->zero) prefix.dead = true;
    }
    double* activities = RowColumn(p, count + 1);
    Factorise(fixed, count, mask, Scaled(p), activities, prefix.f);
    if (prefix.f.rows <= count + 2) prefix.dead = true;
    const int k = count + 1;
    prefix.degrees = static_cast<double>(prefix.f.rows - k - 1) / k;
    prefix.errorScale = kErrorGrowth * prefix.f.rows * kRoundoff * prefix.f.pivotGrowth;
    prefix.inverseActivityNorm = 1 / prefix.f.activityNorm;
    for (int j = 0; j < count; ++j) std::copy_n(Scaled(p) + j * stride_, stride_, RowColumn(p, j));
    double* flags = RowColumn(p, count);
    for (int i = 0; i < stride_; ++i) flags[i] = i < rowCount_ && mask.Has(i) ? 1.0 : 0.0;
    std::copy_n(flags, stride_, rowFlags_.data() + static_cast<std::size_t>(p * stride_));
    // On all rows the stored statistics of a column already hold its centred sums.
    prefix.allRows = mask == allRows_;
    prefix.activityColumn = activities;
}

void IncrementalFit::Shift(const ColumnView& last)
{
    const double mean = last.stats->mean;
    for (int i = 0; i < stride_; ++i) {
        shifted_[i] = last.values[i] - mean;
        shiftedSquares_[i] = shifted_[i] * shifted_[i];
    }
}

void IncrementalFit::SumsOnRows(int first, int count)
{
    // Off a prefix's rows its row columns hold 0, so no flag is needed here.
    const int width = fixedCount_ + 2;
    CrossProducts(shifted_.data(), RowColumn(first, 0), count * width, stride_, rowSums_.data() + first * width);
    CrossProducts(shiftedSquares_.data(), rowFlags_.data() + static_cast<std::size_t>(first * stride_), count, stride_,
                  rowSquares_.data() + first);
}

void IncrementalFit::AddToAll(const ColumnView& last, int prefixes, FisherEstimate* estimates)
{
    const ColumnStats& st = *last.stats;
    const bool complete = st.complete && !st.zero;
    enum class Way { kNone, kFast, kOnRows };
    std::array<Way, kPrefixes> way;
    bool anyFast = false, anyOnRows = false;
    for (int p = 0; p < prefixes; ++p) {
        const Prefix& prefix = fixed_[p];
        if (prefix.dead || st.zero) way[p] = Way::kNone;
        else if (complete && prefix.allRows && !prefix.f.degenerate) way[p] = Way::kFast;
        else way[p] = Way::kOnRows;
        anyFast = anyFast || way[p] == Way::kFast;
        anyOnRows = anyOnRows || way[p] == Way::kOnRows;
    }
    if (anyFast) CrossProducts(last.values, scaled_.data(), prefixes * fixedCount_, stride_, cross_.data());
    if (anyOnRows) {
        // The sums on rows cost more: only for the prefixes that need them, in runs.
        Shift(last);
        for (int p = 0; p < prefixes;) {
            int end = p;
            while (end < prefixes && way[end] == Way::kOnRows) ++end;
            if (end > p) SumsOnRows(p, end - p);
            p = end + 1;
        }
    }
    for (int p = 0; p < prefixes; ++p) {
        switch (way[p]) {
        case Way::kNone: estimates[p] = {}; break;
        case Way::kFast:
            estimates[p] = Extend(fixed_[p], cross_.data() + p * fixedCount_, st.spread, st.crossActivity,
                                  st.inverseNorm, st.scaleRatio);
            break;
        case Way::kOnRows: estimates[p] = OnRows(p, last); break;
        }
    }
}

FisherEstimate IncrementalFit::Add(int p, const ColumnView& last)
{
    const Prefix& prefix = fixed_[p];
    const ColumnStats& st = *last.stats;
    if (prefix.dead || st.zero) return {};
    if (st.complete && prefix.allRows && !prefix.f.degenerate) {
        std::array<double, kMaxFactors> cross;
        CrossProducts(last.values, Scaled(p), fixedCount_, stride_, cross.data());
        return Extend(prefix, cross.data(), st.spread, st.crossActivity, st.inverseNorm, st.scaleRatio);
    }
    Shift(last);
    SumsOnRows(p, 1);
    return OnRows(p, last);
}

FisherEstimate IncrementalFit::OnRows(int p, const ColumnView& last) const
{
    const Prefix& prefix = fixed_[p];
    const int k = fixedCount_ + 1;
    const RowMask rows = prefix.f.mask & *last.present;
    const int n = rows == prefix.f.mask ? prefix.f.rows : rows.Count();
    const FisherEstimate uncertain{FisherEstimate::Kind::kUncertain, n, 0.0, 0.0};
    if (n <= k + 1) return {FisherEstimate::Kind::kNotFitted, n, 0.0, 0.0};
    if (prefix.f.degenerate) return uncertain;
    if (n != prefix.f.rows) return Downdate(p, last, rows);
    // The last column has a value on every row of the prefix.
    const double* sums = rowSums_.data() + p * (fixedCount_ + 2);
    const double sum = sums[fixedCount_];
    const double spread = rowSquares_[static_cast<std::size_t>(p)] - sum * sum / n;
    if (!(spread > 0)) return uncertain;
    const double mean = last.stats->mean + sum / n;
    return Extend(prefix, sums, spread, sums[fixedCount_ + 1], 1 / std::sqrt(spread), 1 + n * mean * mean / spread);
}

FisherEstimate IncrementalFit::Extend(const Prefix& prefix, const double* cross, double spread, double activityCross,
                                      double inverseNorm, double ratio) const
{
    const Factorised& f = prefix.f;
    const FisherEstimate uncertain{FisherEstimate::Kind::kUncertain, f.rows, 0.0, 0.0};
    if (!(spread > 0)) return uncertain;
    // The new row of the Cholesky factor, with the column scaled to unit length.
    double pivot = 1.0;
    double along = activityCross * inverseNorm;
    std::array<double, kMaxFactors> row;
    for (int j = 0; j < f.count; ++j) {
        double v = cross[j] * inverseNorm;
        for (int s = 0; s < j; ++s) v -= f.lower[j][s] * row[s];
        row[j] = v * f.inversePivot[j];
        pivot -= row[j] * row[j];
        along -= row[j] * f.projection[j];
    }
    if (!(pivot > 0)) return uncertain;
    // As Estimate, with the prefix's constants.
    const double inversePivot = 1 / pivot;
    const double share = (f.explained + along * along * inversePivot) * prefix.inverseActivityNorm;
    const double unexplained = 1 - share;
    const double error = prefix.errorScale * (f.ratioSum + ratio) * inversePivot;
    if (!(unexplained > 0) || !(error < kTrustedShare * unexplained)) return uncertain;
    const double inverse = 1 / unexplained;
    const double fisher = share * inverse * prefix.degrees;
    return {FisherEstimate::Kind::kEstimated, f.rows, fisher,
            prefix.degrees * error * inverse * inverse * 2 + fisher * 1e-12};
}

FisherEstimate IncrementalFit::Downdate(int p, const ColumnView& last, const RowMask& rows) const
{
    // The last column lacks values on some of the prefix's rows: the prefix's sums lose
    // the contributions of those rows, and everything is centred anew on the rows left.
    const Prefix& prefix = fixed_[p];
    const Factorised& f = prefix.f;
    const int count = fixedCount_;
    const int k = count + 1;
    const int n = rows.Count();
    const RowMask dropped = f.mask.Without(*last.present);
    const double* scaled = Scaled(p);
    const double* activities = prefix.activityColumn;
    const double mean = last.stats->mean;

    const double* sums = rowSums_.data() + p * (count + 2);
    std::array<double, kMaxFactors> cross;
    std::copy_n(sums, count, cross.begin());
    double sum = sums[count];
    double activityCross = sums[count + 1];
    double squares = rowSquares_[static_cast<std::size_t>(p)];

    // Sums over the prefix's rows (centred there), and the parts of the dropped rows; a
    // dropped row holds 0 in the last column, so its d is -mean.
    // Only the parts in use are written and read.
    std::array<double, kMaxFactors> columnSum;
    double activitySum = 0, activitySquares = f.activityNorm;
    std::array<std::array<double, kMaxFactors>, kMaxFactors> gram;
    std::array<double, kMaxFactors> gramActivity;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) gram[i][j] = f.gram[i][j];
        gramActivity[i] = f.gramActivity[i];
        columnSum[i] = 0;
    }
    dropped.ForEach([&](int r) {
        const double y = activities[r];
        for (int i = 0; i < count; ++i) {
            const double xi = scaled[i * stride_ + r];
            for (int j = 0; j < count; ++j) gram[i][j] -= xi * scaled[j * stride_ + r];
            gramActivity[i] -= xi * y;
            columnSum[i] -= xi;
            cross[i] += mean * xi;
        }
        activitySum -= y;
        activitySquares -= y * y;
        sum += mean;
        squares -= mean * mean;
        activityCross += mean * y;
    });

    // Centred on the rows left.
    std::array<std::array<double, kMaxFactors>, kMaxFactors> centred;
    std::array<double, kMaxFactors> centredActivity;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) centred[i][j] = gram[i][j] - columnSum[i] * columnSum[j] / n;
        centred[i][count] = centred[count][i] = cross[i] - sum * columnSum[i] / n;
        centredActivity[i] = gramActivity[i] - columnSum[i] * activitySum / n;
    }
    centred[count][count] = squares - sum * sum / n;
    centredActivity[count] = activityCross - sum * activitySum / n;
    const double activityNorm = activitySquares - activitySum * activitySum / n;
    const FisherEstimate uncertain{FisherEstimate::Kind::kUncertain, n, 0.0, 0.0};
    if (!(centred[count][count] > 0) || !(activityNorm > 0)) return uncertain;

    double explained, pivotGrowth;
    if (!Explained(k, centred, centredActivity, explained, pivotGrowth)) return uncertain;
    // Raw-to-centred ratios on the rows left; the downdating loses digits as a column's
    // spread shrinks, which 1 / spread accounts for.
    auto ratio = [n](double meanOverScale, double columnSum, double spread) {
        const double m = meanOverScale + columnSum / n;
        return 1 + (n * m * m + 1) / spread;
    };
    double ratioSum = ratio(f.activityMeanOverScale, activitySum, activityNorm);
    for (int i = 0; i < count; ++i) ratioSum += ratio(f.meanOverScale[i], columnSum[i], centred[i][i]);
    const double lastMean = mean + sum / n;
    ratioSum += 1 + n * lastMean * lastMean / centred[count][count];
    return Estimate(n, k, explained, activityNorm, ratioSum * pivotGrowth);
}

FisherEstimate IncrementalFit::Estimate(int rows, int k, double explained, double activityNorm,
                                        double conditioning) const
{
    const double unexplained = (activityNorm - explained) / activityNorm;
    const double share = explained / activityNorm;
    const double error = kErrorGrowth * rows * kRoundoff * conditioning; // absolute, on the shares
    if (!(unexplained > 0) || !(error < kTrustedShare * unexplained))
        return {FisherEstimate::Kind::kUncertain, rows, 0.0, 0.0};
    const double degrees = static_cast<double>(rows - k - 1) / k;
    const double fisher = share / unexplained * degrees;
    // F grows with the explained share as share / (1 - share); its slope is 1 / (1 - share)².
    return {FisherEstimate::Kind::kEstimated, rows, fisher,
            degrees * error / (unexplained * unexplained) * 2 + fisher * 1e-12};
}
