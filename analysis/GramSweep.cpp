#include "analysis/GramSweep.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Room for rounding beyond IncrementalFit's own bound: the block sums run over every row.
constexpr double kBlockErrorGrowth = 2.0;
// As IncrementalFit: an estimate whose error reaches this share of the unexplained part is
// left to the reference routine.
constexpr double kTrustedShare = 0.01;

enum State : unsigned char { kOut = 0, kCandidate, kUncertain, kByColumn, kNotFitted };

// Sums of one tile's columns, and where the corrections for lacking rows lie (or none).
struct TileSums {
    const double* sum;
    const double* squares;
    const double* activity;
    const double* mean;
    const double* corrections; // fixed columns first, then sum, squares, activities; kTile apart
};

// The estimate of every column of a tile; M fixed columns, known at compile time so that
// the extension of the factor stays in registers while the loop runs over the columns.
template <int M, bool Corrected>
inline __attribute__((always_inline)) void Estimate(const GramSweep::Constants& c, const TileSums& t,
                                                    std::int64_t offset, int count, double* __restrict fisher,
                                                    double* __restrict error, unsigned char* __restrict state)
{
    constexpr int kTile = GramSweep::kTile;
    const double* gram[M > 0 ? M : 1];
    for (int j = 0; j < M; ++j) gram[j] = c.gram[static_cast<std::size_t>(j)] + offset;
    for (int i = 0; i < count; ++i) {
        double sum = t.sum[i], squares = t.squares[i], activity = t.activity[i];
        if constexpr (Corrected) {
            sum -= t.corrections[M * kTile + i];
            squares -= t.corrections[(M + 1) * kTile + i];
            activity -= t.corrections[(M + 2) * kTile + i];
        }
        const double spread = squares - sum * sum * c.inverseRows;
        const double inverseNorm = 1 / std::sqrt(spread > 0 ? spread : 1.0);
        double row[M > 0 ? M : 1];
        double pivot = 1.0;
        double along = c.activityScale * (activity - c.activityShift * sum) * inverseNorm;
        for (int j = 0; j < M; ++j) {
            double cross = gram[j][i];
            if constexpr (Corrected) cross -= t.corrections[j * kTile + i];
            double v = c.scale[j] * (cross - c.shift[j] * sum) * inverseNorm;
            for (int s = 0; s < j; ++s) v -= c.lower[j][s] * row[s];
            row[j] = v * c.inversePivot[j];
            pivot -= row[j] * row[j];
            along -= row[j] * c.projection[j];
        }
        const double safePivot = pivot > 0 ? pivot : 1.0;
        const double share = (c.explained + along * along / safePivot) * c.inverseActivityNorm;
        const double unexplained = 1 - share;
        const double safeUnexplained = unexplained > 0 ? unexplained : 1.0;
        // Raw values far from 0 cost the step-by-step solver digits; sums over every row
        // cost the block digits when the prefix's rows hold a small part of the spread.
        const double rawMean = t.mean[i] + sum * c.inverseRows;
        const double ratio = 1 + (c.rows * rawMean * rawMean + t.squares[i]) / (spread > 0 ? spread : 1.0);
        const double bound = c.errorScale * (c.ratioSum + ratio) / safePivot;
        const double f = share / safeUnexplained * c.degrees;
        const double e = c.degrees * bound / (safeUnexplained * safeUnexplained) * 2 + f * 1e-12;
        const bool sure = spread > 0 && pivot > 0 && unexplained > 0 && bound < kTrustedShare * unexplained;
        fisher[i] = f;
        error[i] = e;
        state[i] = !sure ? kUncertain : f + e < c.floor ? kOut : kCandidate;
    }
}

template <bool Corrected>
inline __attribute__((always_inline)) void EstimateAny(const GramSweep::Constants& c, const TileSums& t,
                                                       std::int64_t offset, int count, double* fisher, double* error,
                                                       unsigned char* state)
{
    switch (c.fixed) {
    case 0: Estimate<0, Corrected>(c, t, offset, count, fisher, error, state); break;
    case 1: Estimate<1, Corrected>(c, t, offset, count, fisher, error, state); break;
    case 2: Estimate<2, Corrected>(c, t, offset, count, fisher, error, state); break;
    case 3: Estimate<3, Corrected>(c, t, offset, count, fisher, error, state); break;
    case 4: Estimate<4, Corrected>(c, t, offset, count, fisher, error, state); break;
    case 5: Estimate<5, Corrected>(c, t, offset, count, fisher, error, state); break;
    case 6: Estimate<6, Corrected>(c, t, offset, count, fisher, error, state); break;
    default: Estimate<7, Corrected>(c, t, offset, count, fisher, error, state); break;
    }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void EstimateTile(const GramSweep::Constants& c, const TileSums& t, std::int64_t offset, int count, double* fisher,
                  double* error, unsigned char* state)
{
    if (t.corrections) EstimateAny<true>(c, t, offset, count, fisher, error, state);
    else EstimateAny<false>(c, t, offset, count, fisher, error, state);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
// Adds weight times row to each of `count` correction lines lying kTile apart.
void AddWeighted(const double* row, const double* weights, int lines, int count, double* corrections)
{
    for (int j = 0; j < lines; ++j) {
        double* line = corrections + static_cast<std::size_t>(j) * GramSweep::kTile;
        const double w = weights[j];
        for (int i = 0; i < count; ++i) line[i] += w * row[i];
    }
}

} // namespace

GramSweep::GramSweep(const FactorColumns& columns, const GramBlocks& blocks)
    : columns_(columns), blocks_(blocks),
      corrections_(static_cast<std::size_t>(kMaxFactors + 3) * kTile, 0.0), lackingRow_(kTile, 0.0),
      fisher_(kTile, 0.0), error_(kTile, 0.0), state_(kTile, 0)
{
    lacking_.reserve(static_cast<std::size_t>(columns.Rows()));
    lackingValues_.reserve(static_cast<std::size_t>(columns.Rows()) * (kMaxFactors + 1));
}

std::size_t GramSweep::Bytes(int stride)
{
    return sizeof(GramSweep) + static_cast<std::size_t>(kMaxFactors + 6) * kTile * sizeof(double) + kTile
           + static_cast<std::size_t>(stride) * (sizeof(int) + (kMaxFactors + 1) * sizeof(double));
}

bool GramSweep::SetPrefix(const IncrementalFit& fit, int p, const int* sets, const std::int64_t* factors, int lastSet)
{
    const IncrementalFit::Prefix& prefix = fit.Fixed(p);
    const IncrementalFit::Factorised& f = prefix.f;
    if (f.degenerate || f.rows < 1) return false;
    lastSet_ = lastSet;
    mask_ = f.mask;
    Constants& c = constants_;
    c.fixed = fit.FixedCount();
    c.rows = f.rows;
    c.inverseRows = 1.0 / f.rows;
    const int allRows = columns_.Rows();
    // Shifted values on the prefix's rows: their mean there, and the spread around it.
    auto onRows = [this, &c](auto value, double& shift, double& scale, double& squaresOfAll) {
        double sum = 0;
        mask_.ForEach([&](int r) { sum += value(r); });
        shift = sum * c.inverseRows;
        double spread = 0;
        mask_.ForEach([&](int r) { spread += (value(r) - shift) * (value(r) - shift); });
        scale = spread > 0 ? 1 / std::sqrt(spread) : 0.0;
        // The block sums run over every row: their rounding grows with what lies outside.
        return spread > 0 ? 1 + squaresOfAll / spread : 0.0;
    };
    double ratioSum = f.ratioSum;
    for (int j = 0; j < c.fixed; ++j) {
        const ColumnView& v = prefix.views[static_cast<std::size_t>(j)];
        const double mean = v.stats->mean;
        double squares = blocks_.Sums(sets[j]).squares[static_cast<std::size_t>(factors[j])];
        const double ratio = onRows([&](int r) { return v.values[r] - mean; }, c.shift[j], c.scale[j], squares);
        if (!(ratio > 0)) return false;
        ratioSum += ratio;
        c.gram[j] = blocks_.Row(sets[j], lastSet, factors[j]);
    }
    const double* activities = blocks_.ShiftedActivities();
    double activitySquares = 0;
    for (int r = 0; r < allRows; ++r) activitySquares += activities[r] * activities[r];
    const double ratio =
        onRows([activities](int r) { return activities[r]; }, c.activityShift, c.activityScale, activitySquares);
    if (!(ratio > 0)) return false;
    ratioSum += ratio;
    for (int j = 0; j < c.fixed; ++j) {
        for (int s = 0; s < j; ++s) c.lower[j][s] = f.lower[j][s];
        c.inversePivot[j] = f.inversePivot[j];
        c.projection[j] = f.projection[j];
    }
    c.explained = f.explained;
    c.inverseActivityNorm = prefix.inverseActivityNorm;
    c.degrees = prefix.degrees;
    c.errorScale = prefix.errorScale * kBlockErrorGrowth * allRows * c.inverseRows;
    c.ratioSum = ratioSum;

    lacking_.clear();
    lackingValues_.clear();
    for (int r = 0; r < allRows; ++r) {
        if (mask_.Has(r)) continue;
        lacking_.push_back(r);
        for (int j = 0; j < c.fixed; ++j) {
            const ColumnView& v = prefix.views[static_cast<std::size_t>(j)];
            lackingValues_.push_back(v.present->Has(r) ? v.values[r] - v.stats->mean : 0.0);
        }
        // The column's own sum, its squares (added apart) and its products with the activities.
        lackingValues_.push_back(1.0);
        lackingValues_.push_back(activities[r]);
    }
    return true;
}

void GramSweep::Correct(std::int64_t begin, int count)
{
    const int fixed = constants_.fixed;
    std::fill(corrections_.begin(), corrections_.end(), 0.0);
    double* row = lackingRow_.data();
    double* squares = corrections_.data() + static_cast<std::size_t>(fixed + 1) * kTile;
    const GramBlocks::ColumnSums& sums = blocks_.Sums(lastSet_);
    for (std::size_t l = 0; l < lacking_.size(); ++l) {
        const int r = lacking_[l];
        for (int i = 0; i < count; ++i) {
            const ColumnView v = columns_.StoredColumn(lastSet_, begin + i);
            row[i] = v.present->Has(r) ? v.values[r] - sums.mean[static_cast<std::size_t>(begin + i)] : 0.0;
        }
        const double* weights = lackingValues_.data() + l * static_cast<std::size_t>(fixed + 2);
        // Fixed columns and the column's sum, then its products with the activities.
        AddWeighted(row, weights, fixed + 1, count, corrections_.data());
        AddWeighted(row, weights + fixed + 1, 1, count, corrections_.data() + static_cast<std::size_t>(fixed + 2) * kTile);
        for (int i = 0; i < count; ++i) squares[i] += row[i] * row[i];
    }
}

void GramSweep::Sweep(std::int64_t begin, std::int64_t end, double floor, std::vector<Outcome>& out)
{
    const int count = static_cast<int>(end - begin);
    const GramBlocks::ColumnSums& sums = blocks_.Sums(lastSet_);
    const std::size_t first = static_cast<std::size_t>(begin);
    constants_.floor = floor;
    const bool corrected = !lacking_.empty();
    if (corrected) Correct(begin, count);
    const TileSums tile{sums.sum.data() + first, sums.squares.data() + first, sums.activity.data() + first,
                        sums.mean.data() + first, corrected ? corrections_.data() : nullptr};
    EstimateTile(constants_, tile, begin, count, fisher_.data(), error_.data(), state_.data());
    if (!sums.plain) {
        // A column of zeros stops the step-by-step solver; one lacking rows of the prefix
        // has a regression of its own.
        for (int i = 0; i < count; ++i) {
            const ColumnView v = columns_.StoredColumn(lastSet_, begin + i);
            if (v.stats->zero) state_[static_cast<std::size_t>(i)] = kNotFitted;
            else if (!v.stats->complete && !((mask_ & *v.present) == mask_)) state_[static_cast<std::size_t>(i)] = kByColumn;
        }
    }
    const int rows = static_cast<int>(constants_.rows);
    for (int i = 0; i < count; i += 8) {
        // Most columns stay out: eight states are looked at at once.
        std::uint64_t eight = 0;
        if (i + 8 <= count) {
            std::memcpy(&eight, state_.data() + i, sizeof eight);
            if (eight == 0) continue;
        }
        for (int j = i; j < std::min(i + 8, count); ++j) {
            const std::size_t u = static_cast<std::size_t>(j);
            switch (state_[u]) {
            case kCandidate:
                out.push_back({begin + j, {FisherEstimate::Kind::kEstimated, rows, fisher_[u], error_[u]}, false});
                break;
            case kUncertain: out.push_back({begin + j, {FisherEstimate::Kind::kUncertain, rows, 0.0, 0.0}, false}); break;
            case kByColumn: out.push_back({begin + j, {}, true}); break;
            default: break;
            }
        }
    }
}
