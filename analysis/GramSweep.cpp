#include "analysis/GramSweep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/RowSums.h"

// The vector lanes below never cross a call: every function that takes or returns them is
// always inlined into the loop, so the note that their passing differs between the clones
// is moot.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Room for rounding beyond IncrementalFit's own bound: the block sums run over every row.
constexpr double kBlockErrorGrowth = 2.0;
constexpr double kRoundoff = std::numeric_limits<double>::epsilon();
constexpr double kTrustedShare = IncrementalFit::kTrustedShare;
// Groups of last columns lacking the same rows whose prefix is kept for later tiles.
constexpr std::size_t kGroupsKept = 64;
// Room for the sums over lacked rows until the run gives its own.
constexpr std::size_t kDefaultGapRoom = std::size_t{64} << 20;

// Spreads below this many roundings of the sums they come from are told apart from none
// by the column's values.
constexpr double kUnresolvedSpread = 64;

// How much a column's distance from zero costs the step-by-step solver in digits, as a factor
// on the rounding error of a column near zero. The solver centres every column in two passes
// next to an intercept column, so its centred values are off by at most a unit roundoff of
// the raw values: |mean| / deviation times that of the centred ones. The sweep's own sums
// are over values shifted by their mean and lose nothing to it.
double OffsetRatio(double rows, double mean, double spread) { return 1 + std::sqrt(rows * mean * mean / spread); }

// kFinished: a candidate whose estimate is already worked out (in fisher_ and error_).
enum State : unsigned char { kOut = 0, kCandidate, kUncertain, kByColumn, kNotFitted, kByRows, kFinished };

// Four doubles side by side, and the lanes' masks of a comparison; the compiler maps them
// onto the widest vector registers.
typedef double Lanes __attribute__((vector_size(32)));
typedef long long Mask __attribute__((vector_size(32)));
constexpr int kLanes = 4;

// Lanes i .. i + 3 of p; the arrays the sweep reads are padded to whole lanes. Always
// inlined, also in unoptimised builds: a vector clone must not call it across the ABI.
inline __attribute__((always_inline)) Lanes Load(const double* p, int i)
{
    Lanes v;
    __builtin_memcpy(&v, p + i, sizeof v);
    return v;
}

// What the vector loop leaves of each column for Finish: the explained and unexplained
// parts of the activities' spread and the error bound, each times the pivot, and the pivot;
// all of them times the column's spread. Side by side for each four columns, so that the
// loop writes one stream rather than four.
struct Parts {
    enum Field { kExplained, kUnexplained, kBound, kPivot, kFields };
    double* block;
    double* Group(int i) const { return block + static_cast<std::size_t>(i / kLanes) * kFields * kLanes; }
    double At(Field field, int i) const { return Group(i)[field * kLanes + i % kLanes]; }
};

// F and its error bound, as IncrementalFit::Extend works them out, from the parts.
FisherEstimate Finish(const GramSweep::Constants& c, int rows, const Parts& parts, int i)
{
    const double pivot = parts.At(Parts::kPivot, i);
    const double share = parts.At(Parts::kExplained, i) / pivot;
    const double unexplained = parts.At(Parts::kUnexplained, i) / pivot;
    const double bound = parts.At(Parts::kBound, i) / pivot;
    const double fisher = share / unexplained * c.degrees;
    return {FisherEstimate::Kind::kEstimated, rows, fisher,
            c.degrees * bound / (unexplained * unexplained) * 2 + fisher * 1e-12};
}

// The parts of every column of a tile, four columns at a time, and whether its estimate
// is sure and reaches the floor; no division, so the loop stays cheap. M fixed
// columns, known at compile time so that the extension of the factor stays in registers.
// Where the sums are over all rows, the spread and rounding ratio of each column are the
// run's (Bounded); sums corrected for rows a prefix lacks, or over fewer rows, give their own.
enum class Sums { kOwn, kCorrected, kBounded };

template <int M, Sums Kind, typename Tile>
inline __attribute__((always_inline)) void Estimate(const GramSweep::Constants& c, const Tile& t, int count,
                                                    const Parts& parts, unsigned char* __restrict state)
{
    constexpr bool Corrected = Kind == Sums::kCorrected;
    constexpr int kTile = GramSweep::kTile;
    const Lanes zero = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < count; i += kLanes) {
        Lanes sum = Load(t.sum, i), squares = Load(t.squares, i);
        Lanes activity = Load(t.activity, i);
        if constexpr (Corrected) {
            sum -= Load(t.corrections + M * kTile, i);
            squares -= Load(t.corrections + (M + 1) * kTile, i);
            activity -= Load(t.corrections + (M + 2) * kTile, i);
        }
        Lanes spread;
        if constexpr (Kind == Sums::kBounded) spread = Load(t.spread, i);
        else spread = squares - sum * sum * c.inverseRows;
        const Mask spreadPositive = spread > 0;
        // The column is left at its length: every part below comes out times its spread,
        // which no ratio of parts sees, and the loop needs neither a division nor a root.
        Lanes row[M > 0 ? M : 1];
        Lanes pivot = spread;
        Lanes along = c.activityScale * (activity - c.activityShift * sum);
        for (int j = 0; j < M; ++j) {
            Lanes cross = Load(t.gram[j], i);
            if constexpr (Corrected) cross -= Load(t.corrections + j * kTile, i);
            Lanes v = c.scale[j] * (cross - c.shift[j] * sum);
            for (int s = 0; s < j; ++s) v -= c.lower[j][s] * row[s];
            row[j] = v * c.inversePivot[j];
            pivot -= row[j] * row[j];
            along -= row[j] * c.projection[j];
        }
        // Shares times the pivot: explained = share * pivot, unexplained = (1 - share) * pivot.
        const Lanes explained = c.explained * pivot + along * along;
        const Lanes unexplained = pivot - explained;
        // Raw values far from 0 cost the step-by-step solver digits; sums over every row
        // cost the block digits when the rows hold a small part of the spread. The root is
        // off the loop's chain of dependences.
        Lanes ratio;
        if constexpr (Kind == Sums::kBounded) {
            ratio = Load(t.ratio, i);
        } else {
            const Lanes rawMean = Load(t.mean, i) + sum * c.inverseRows;
            const Lanes positiveSpread = spreadPositive ? spread : zero;
            Lanes root;
            for (int l = 0; l < kLanes; ++l) root[l] = std::sqrt(positiveSpread[l]);
            const Lanes rawDistance = (rawMean < 0 ? -rawMean : rawMean) * c.rootRows * root;
            const Lanes base = Load(t.squares, i); // 0 when the sums are over the rows alone
            ratio = spread + rawDistance + (base > squares ? base : squares);
        }
        const Lanes bound = c.errorScale * (c.ratioSum * spread + ratio); // times the pivot
        const Mask sure = spreadPositive & (pivot > 0) & (unexplained > 0) & (bound < kTrustedShare * unexplained);
        // F + its error < floor, multiplied by the unexplained part squared (positive when sure).
        const Lanes fisherTimes = explained * unexplained * c.degrees;
        const Mask below = fisherTimes * (1 + 1e-12) + 2 * c.degrees * bound * pivot < c.floor * unexplained * unexplained;
        double* group = parts.Group(i);
        __builtin_memcpy(group + Parts::kExplained * kLanes, &explained, sizeof explained);
        __builtin_memcpy(group + Parts::kUnexplained * kLanes, &unexplained, sizeof unexplained);
        __builtin_memcpy(group + Parts::kBound * kLanes, &bound, sizeof bound);
        __builtin_memcpy(group + Parts::kPivot * kLanes, &pivot, sizeof pivot);
        for (int l = 0; l < kLanes; ++l)
            state[i + l] = !sure[l] ? kUncertain : below[l] ? kOut : kCandidate;
    }
}

template <Sums Kind, typename Tile>
inline __attribute__((always_inline)) void EstimateAny(const GramSweep::Constants& c, const Tile& t, int count,
                                                       const Parts& parts, unsigned char* state)
{
    switch (c.fixed) {
    case 0: Estimate<0, Kind>(c, t, count, parts, state); break;
    case 1: Estimate<1, Kind>(c, t, count, parts, state); break;
    case 2: Estimate<2, Kind>(c, t, count, parts, state); break;
    case 3: Estimate<3, Kind>(c, t, count, parts, state); break;
    case 4: Estimate<4, Kind>(c, t, count, parts, state); break;
    case 5: Estimate<5, Kind>(c, t, count, parts, state); break;
    case 6: Estimate<6, Kind>(c, t, count, parts, state); break;
    default: Estimate<7, Kind>(c, t, count, parts, state); break;
    }
}

// Where the processor has them, AVX-512's 32 vector registers keep the extension of a long
// prefix out of memory.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KELMOR_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define KELMOR_VECTOR_CLONES
#endif

template <typename Tile>
KELMOR_VECTOR_CLONES void EstimateTile(const GramSweep::Constants& c, const Tile& t, int count, const Parts& parts,
                                       unsigned char* state)
{
    if (t.corrections) EstimateAny<Sums::kCorrected>(c, t, count, parts, state);
    else if (t.ratio) EstimateAny<Sums::kBounded>(c, t, count, parts, state);
    else EstimateAny<Sums::kOwn>(c, t, count, parts, state);
}

} // namespace

GramSweep::GramSweep(const FactorColumns& columns, const GramBlocks& blocks)
    : columns_(columns), blocks_(blocks), allRows_(RowMask::FirstRows(columns.Rows())),
      gaps_(columns, blocks), corrections_(static_cast<std::size_t>(kMaxFactors + 3) * kTile, 0.0),
      groupCorrections_(static_cast<std::size_t>(kMaxFactors + 3) * kTile, 0.0), walkedRow_(kTile, 0.0),
      zeros_(kTile, 0.0),
      gathered_(static_cast<std::size_t>(kMaxFactors + 4) * kTile, 0.0), parts_(4 * kTile, 0.0),
      groupParts_(4 * kTile, 0.0), fisher_(kTile, 0.0), error_(kTile, 0.0),
      rows_(kTile, 0), state_(kTile, 0), lacks_(kTile, 0)
{
    gaps_.SetRoom(kDefaultGapRoom);
    members_.reserve(kTile);
    groups_.resize(kGroupsKept);
    main_.walked.reserve(static_cast<std::size_t>(columns.Rows()));
    main_.walkedValues.reserve(static_cast<std::size_t>(columns.Rows()) * (kMaxFactors + 2));
}

std::size_t GramSweep::Bytes(int stride)
{
    return sizeof(GramSweep) + static_cast<std::size_t>(3 * kMaxFactors + 20) * kTile * sizeof(double)
           + kTile * (2 + 2 * sizeof(int))
           + static_cast<std::size_t>(stride) * (sizeof(int) + (kMaxFactors + 2) * sizeof(double)) // main_'s walk
           + kGroupsKept * (sizeof(Group) + static_cast<std::size_t>(stride) / 8); // and its groups' rows
}

GramSweep::Start GramSweep::SetPrefix(const ColumnView* views, const int* sets, const std::int64_t* factors, int fixed,
                                      int lastSet)
{
    lastSet_ = lastSet;
    bool complete = true;
    for (int j = 0; j < fixed; ++j) {
        views_[j] = views[j];
        sets_[j] = sets[j];
        factors_[j] = factors[j];
        gramRows_[j] = blocks_.Row(sets[j], lastSet, factors[j]);
        complete = complete && views[j].stats->complete;
        // A column of zeros makes the step-by-step solver stop at a zero pivot, and so does
        // a column twice (sets over one site).
        if (views[j].stats->zero) return Start::kDead;
        for (int i = 0; i < j; ++i)
            if (SameColumn(views[i], views[j], columns_.Rows())) return Start::kDead;
    }
    main_.constants.fixed = fixed;
    ++prefixNumber_;
    gapsTaken_ = false;
    // Prefixes without gaps (most of them) take all rows as they are, without counting them;
    // one that differs from the last only in its turning column keeps the factor's earlier rows.
    if (complete) {
        const bool turned = fixed > 1 && kept_.complete && kept_.fixed == fixed
                            && std::equal(sets, sets + fixed, kept_.sets.begin())
                            && std::equal(factors, factors + fixed - 1, kept_.factors.begin());
        const Start start = Prepare(allRows_, columns_.Rows(), main_, turned ? fixed - 1 : 0);
        kept_.complete = start == Start::kReady;
        kept_.fixed = fixed;
        std::copy_n(sets, fixed, kept_.sets.begin());
        std::copy_n(factors, fixed, kept_.factors.begin());
        return start;
    }
    kept_.complete = false;
    gapsTaken_ = gaps_.Take(views, sets, factors, fixed, lastSet);
    RowMask rows = allRows_;
    for (int j = 0; j < fixed; ++j)
        if (!views[j].stats->complete) rows &= *views[j].present;
    return Prepare(rows, rows.Count(), main_, 0);
}

GramSweep::Start GramSweep::Prepare(const RowMask& rows, int n, Prepared& out, int firstRow) const
{
    const int m = out.constants.fixed;
    if (n <= m + 2) return Start::kDead; // no residual freedom once the last column joins
    out.rows = rows;

    // The sums over all rows less the rows left out, or over the rows themselves when they
    // are fewer: with the shifted values of each row walked.
    const double* activities = blocks_.ShiftedActivities();
    // Kept sums over the lacked rows make them free; the rows themselves are then walked
    // only when they are few.
    out.direct = gapsTaken_ ? n * 8 < columns_.Rows() : n < columns_.Rows() - n;
    out.walked.clear();
    out.walkedValues.clear();
    PrefixSums& a = out.sums;
    a = PrefixSums{};
    if (!out.direct) {
        a.activitySum = blocks_.ActivitySum();
        a.activitySquares = blocks_.ActivitySquares();
        for (int j = 0; j < m; ++j) {
            const GramBlocks::ColumnSums& s = blocks_.Sums(sets_[j]);
            const std::size_t f = static_cast<std::size_t>(factors_[j]);
            a.sum[j] = s.sum[f];
            a.products[j][j] = s.squares[f];
            a.activityProducts[j] = s.activity[f];
            for (int k = 0; k < j; ++k) a.products[k][j] = blocks_.Row(sets_[k], sets_[j], factors_[k])[factors_[j]];
        }
    }
    const double sign = out.direct ? 1.0 : -1.0; // added, or taken out of all rows
    auto walk = [&](int r) {
        out.walked.push_back(r);
        std::array<double, kMaxFactors> w;
        AddRow(a, r, sign, w);
        for (int j = 0; j < m; ++j) out.walkedValues.push_back(-sign * w[j]);
        out.walkedValues.push_back(-sign);
        out.walkedValues.push_back(-sign * activities[r]);
    };
    if (out.direct) rows.ForEach(walk);
    else if (n < columns_.Rows()) allRows_.Without(rows).ForEach(walk);
    // Rounding grows with the number of terms summed: every row, or the rows alone; the
    // spreads are taken from the sums over all rows, or over the rows alone.
    a.summed = out.direct ? n : columns_.Rows();
    a.activityBase = out.direct ? a.activitySquares : blocks_.ActivitySquares();
    for (int j = 0; j < m; ++j)
        a.base[j] = out.direct ? a.products[j][j] : blocks_.Sums(sets_[j]).squares[static_cast<std::size_t>(factors_[j])];
    return Factorise(out, n, firstRow);
}

GramSweep::Start GramSweep::PrepareSubset(const Prepared& base, const RowMask& present, Prepared& out) const
{
    const int m = out.constants.fixed;
    // Into the rows it holds already: no allocation once they are as many.
    out.rows = base.rows;
    out.rows &= present;
    const RowMask& rows = out.rows;
    const int n = rows.Count();
    if (n <= m + 2) return Start::kDead;
    out.direct = base.direct;
    PrefixSums& a = out.sums;
    a = base.sums;
    // The rows left out are rows of the prefix: every fixed column has a value there.
    std::array<const double*, kMaxFactors> values{};
    std::array<double, kMaxFactors> means{};
    for (int j = 0; j < m; ++j) {
        values[j] = views_[j].values;
        means[j] = views_[j].stats->mean;
    }
    const double* activities = blocks_.ShiftedActivities();
    base.rows.ForEachWithout(rows, [&](int r) {
        std::array<double, kMaxFactors> w;
        for (int j = 0; j < m; ++j) w[j] = values[j][r] - means[j];
        AddValues(a, m, w, activities[r], -1.0);
        ++a.summed;
    });
    return Factorise(out, n, 0);
}

inline void GramSweep::AddValues(PrefixSums& a, int m, const std::array<double, kMaxFactors>& w, double activity,
                                 double sign)
{
    for (int j = 0; j < m; ++j) {
        a.sum[j] += sign * w[j];
        a.activityProducts[j] += sign * w[j] * activity;
        for (int k = 0; k <= j; ++k) a.products[k][j] += sign * w[k] * w[j];
    }
    a.activitySum += sign * activity;
    a.activitySquares += sign * activity * activity;
}

void GramSweep::AddRow(PrefixSums& a, int r, double sign, std::array<double, kMaxFactors>& w) const
{
    const int m = main_.constants.fixed;
    for (int j = 0; j < m; ++j) {
        const ColumnView& v = views_[j];
        w[j] = v.present->Has(r) ? v.values[r] - v.stats->mean : 0.0;
    }
    AddValues(a, m, w, blocks_.ShiftedActivities()[r], sign);
}

GramSweep::Start GramSweep::Factorise(Prepared& out, int n, int firstRow) const
{
    Constants& c = out.constants;
    const PrefixSums& a = out.sums;
    const int m = c.fixed;
    // Centred on the rows and scaled to unit length; every bound of IncrementalFit's, and the
    // block sums' rounding relative to what the rows hold. Rows before firstRow stay as the
    // last prefix left them, with what they added up to.
    double ratioSum = 0;
    if (firstRow == 0) {
        c.rows = n;
        c.rootRows = std::sqrt(static_cast<double>(n));
        c.inverseRows = 1.0 / n;
        const double activitySpread = a.activitySquares - a.activitySum * a.activitySum * c.inverseRows;
        if (!(activitySpread > 0)) return Start::kDegenerate;
        c.activityScale = 1 / std::sqrt(activitySpread);
        c.activityShift = a.activitySum * c.inverseRows;
        const double activityMean = blocks_.ActivityMean() + c.activityShift;
        ratioSum = OffsetRatio(n, activityMean, activitySpread) + 1 + a.activityBase / activitySpread;
    } else {
        ratioSum = out.ratioBefore[static_cast<std::size_t>(firstRow)];
    }
    for (int j = firstRow; j < m; ++j) {
        out.ratioBefore[static_cast<std::size_t>(j)] = ratioSum;
        const double spread = a.products[j][j] - a.sum[j] * a.sum[j] * c.inverseRows;
        // A spread within the sums' rounding may be a column with one value on these rows:
        // the step-by-step solver finds it dependent on the intercept and fits none of the
        // prefix's combinations, while every estimate here would come out uncertain.
        if (spread <= kUnresolvedSpread * a.summed * kRoundoff * (a.base[j] + a.sum[j] * a.sum[j] * c.inverseRows)
            && blocks_.OneValue(sets_[j], factors_[j], out.rows, views_[j]))
            return Start::kDead;
        if (!(spread > 0)) return Start::kDegenerate;
        c.scale[j] = 1 / std::sqrt(spread);
        c.shift[j] = a.sum[j] * c.inverseRows;
        const double mean = views_[j].stats->mean + c.shift[j];
        ratioSum += OffsetRatio(n, mean, spread) + 1 + a.base[j] / spread;
    }
    double pivotGrowth = firstRow == 0 ? 1.0 : out.growthBefore[static_cast<std::size_t>(firstRow)];
    double explained = firstRow == 0 ? 0.0 : out.explainedBefore[static_cast<std::size_t>(firstRow)];
    for (int i = firstRow; i < m; ++i) {
        out.growthBefore[static_cast<std::size_t>(i)] = pivotGrowth;
        out.explainedBefore[static_cast<std::size_t>(i)] = explained;
        for (int j = 0; j <= i; ++j) {
            double v = (a.products[j][i] - a.sum[i] * a.sum[j] * c.inverseRows) * c.scale[i] * c.scale[j];
            const double diagonal = v;
            for (int s = 0; s < j; ++s) v -= c.lower[i][s] * c.lower[j][s];
            if (j < i) {
                c.lower[i][j] = v * c.inversePivot[j];
            } else {
                if (!(v > 0)) return Start::kDegenerate;
                c.lower[i][i] = std::sqrt(v);
                c.inversePivot[i] = 1 / c.lower[i][i];
                pivotGrowth *= diagonal / v;
            }
        }
        double v = (a.activityProducts[i] - a.sum[i] * a.activitySum * c.inverseRows) * c.scale[i] * c.activityScale;
        for (int s = 0; s < i; ++s) v -= c.lower[i][s] * c.projection[s];
        c.projection[i] = v * c.inversePivot[i];
        explained += c.projection[i] * c.projection[i];
    }
    c.explained = explained;
    c.degrees = static_cast<double>(n - m - 2) / (m + 1);
    c.errorScale = IncrementalFit::kErrorGrowth * kBlockErrorGrowth * a.summed * kRoundoff * pivotGrowth;
    c.ratioSum = ratioSum;
    if (!std::isfinite(ratioSum * pivotGrowth)) return Start::kDegenerate;
    return Start::kReady;
}

void GramSweep::Correct(const Prepared& p, std::int64_t begin, int count, Tile& tile)
{
    if (gapsTaken_ && !p.direct) {
        gaps_.Write(begin, count, kTile, corrections_.data());
        UseCorrections(p, corrections_.data(), tile);
        return;
    }
    const int fixed = p.constants.fixed;
    // The lines the loop reads, to its last whole lane.
    const std::size_t read = static_cast<std::size_t>((count + kLanes - 1) / kLanes * kLanes);
    for (int line = 0; line < fixed + 3; ++line)
        std::fill_n(corrections_.begin() + static_cast<std::ptrdiff_t>(line * kTile), read, 0.0);
    double* squares = corrections_.data() + static_cast<std::size_t>(fixed + 1) * kTile;
    double* activity = corrections_.data() + static_cast<std::size_t>(fixed + 2) * kTile;
    // Taken from the sums: the squares of rows walked out, or of the rows themselves.
    const double squaresSign = p.direct ? -1.0 : 1.0;
    const std::size_t weightsPerRow = static_cast<std::size_t>(fixed + 2);
    // Fixed columns and the column's own sum, then its products with the activities, and
    // its squares.
    auto add = [&](const double* row, std::size_t l, int width, std::size_t first) {
        const double* weights = p.walkedValues.data() + l * weightsPerRow;
        AddWeightedRow(row, weights, fixed + 1, width, kTile, corrections_.data() + first);
        AddWeightedRow(row, weights + fixed + 1, 1, width, kTile, activity + first);
        AddSquaredRow(row, squaresSign, width, squares + first);
    };
    if (const double* byRows = blocks_.ShiftedRows(lastSet_)) {
        // Kept row after row: the tile's values of a row lie side by side.
        const std::size_t factors = static_cast<std::size_t>(columns_.FactorCount(lastSet_));
        for (std::size_t l = 0; l < p.walked.size(); ++l)
            add(byRows + static_cast<std::size_t>(p.walked[l]) * factors + static_cast<std::size_t>(begin), l, count, 0);
    } else {
        // A few columns at a time, so that each column's values are read line after line
        // while the rows are walked, rather than a line of every column of the tile for each row.
        constexpr int kBlock = 16;
        const GramBlocks::ColumnSums& sums = blocks_.Sums(lastSet_);
        double* row = walkedRow_.data();
        std::array<const double*, kBlock> values;
        std::array<const RowMask*, kBlock> present;
        std::array<double, kBlock> means;
        for (int first = 0; first < count; first += kBlock) {
            const int width = std::min(kBlock, count - first);
            for (int b = 0; b < width; ++b) {
                const std::int64_t f = begin + first + b;
                const ColumnView v = columns_.StoredColumn(lastSet_, f);
                values[static_cast<std::size_t>(b)] = v.values;
                present[static_cast<std::size_t>(b)] = v.present;
                means[static_cast<std::size_t>(b)] = sums.mean[static_cast<std::size_t>(f)];
            }
            for (std::size_t l = 0; l < p.walked.size(); ++l) {
                const int r = p.walked[l];
                for (std::size_t b = 0; b < static_cast<std::size_t>(width); ++b)
                    row[b] = present[b]->Has(r) ? values[b][r] - means[b] : 0.0;
                add(row, l, width, static_cast<std::size_t>(first));
            }
        }
    }
    UseCorrections(p, corrections_.data(), tile);
}

void GramSweep::UseCorrections(const Prepared& p, const double* corrections, Tile& tile) const
{
    tile.corrections = corrections;
    if (p.direct) {
        // The corrections hold the whole sums: the tile's own sums are taken as zeros.
        tile.sum = tile.squares = tile.activity = zeros_.data();
        for (const double*& gram : tile.gram) gram = zeros_.data();
    }
}

double GramSweep::Floor(const Prepared& p, const EntryThreshold& threshold)
{
    const int k = p.constants.fixed + 1;
    return threshold.Floor(k, static_cast<int>(p.constants.rows) - k - 1);
}

void GramSweep::SettleUncertain(const RowMask& rows, std::int64_t factor, unsigned char& state) const
{
    // Columns of zeros are left out anyway.
    const GramBlocks::ColumnSums& sums = blocks_.Sums(lastSet_);
    if (state == kUncertain && sums.special[static_cast<std::size_t>(factor)] != GramBlocks::kZeroColumn && blocks_.OneValue(lastSet_, factor, rows, columns_.StoredColumn(lastSet_, factor)))
        state = kNotFitted;
}

GramSweep::Group& GramSweep::GroupOf(std::int64_t factor)
{
    const std::int32_t pattern = blocks_.Sums(lastSet_).pattern[static_cast<std::size_t>(factor)];
    Group& group = groups_[static_cast<std::size_t>(pattern) % groups_.size()];
    if (group.pattern == pattern && group.prefix == prefixNumber_) return group;
    group.pattern = pattern;
    group.prefix = prefixNumber_;
    const RowMask& present = *columns_.StoredColumn(lastSet_, factor).present;
    group.within = main_.rows.Within(present);
    if (group.within) return group;
    group.prepared.constants.fixed = main_.constants.fixed;
    group.start = PrepareSubset(main_, present, group.prepared);
    return group;
}

void GramSweep::SweepByRows(std::int64_t begin, int count, const EntryThreshold& threshold)
{
    const GramBlocks::ColumnSums& sums = blocks_.Sums(lastSet_);
    // Each column not swept yet heads a group: the columns of the tile chained to it lack
    // the same rows, so their regressions have the same rows.
    for (int head = 0; head < count; ++head) {
        if (state_[static_cast<std::size_t>(head)] != kByRows) continue;
        members_.clear();
        for (std::int64_t f = begin + head; f >= 0 && f < begin + count; f = sums.sameRows[static_cast<std::size_t>(f)])
            if (state_[static_cast<std::size_t>(f - begin)] == kByRows) members_.push_back(static_cast<int>(f - begin));
        Group& group = GroupOf(begin + head);
        if (group.start != Start::kReady) {
            for (int i : members_)
                state_[static_cast<std::size_t>(i)] = group.start == Start::kDead ? kNotFitted : kByColumn;
            continue;
        }
        EstimateMembers(group.prepared, begin, threshold);
    }
}

void GramSweep::EstimateMembers(Prepared& prepared, std::int64_t begin, const EntryThreshold& threshold)
{
    const GramBlocks::ColumnSums& sums = blocks_.Sums(lastSet_);
    const int fixed = main_.constants.fixed;
    const int size = static_cast<int>(members_.size());
    double* gathered = gathered_.data();
    Tile tile{gathered, gathered + kTile, gathered + 2 * kTile, gathered + 3 * kTile, {}, nullptr, nullptr, nullptr};
    for (int g = 0; g < size; ++g) {
        const std::size_t f = static_cast<std::size_t>(begin + members_[static_cast<std::size_t>(g)]);
        gathered[g] = sums.sum[f];
        gathered[kTile + g] = sums.squares[f];
        gathered[2 * kTile + g] = sums.activity[f];
        gathered[3 * kTile + g] = sums.mean[f];
        for (int j = 0; j < fixed; ++j) gathered[(4 + j) * kTile + g] = gramRows_[j][f];
    }
    for (int j = 0; j < fixed; ++j) tile.gram[j] = gathered + (4 + j) * kTile;
    // A group's columns have no values on the rows left out: the sums over the prefix's
    // rows are theirs.
    if (!main_.walked.empty()) {
        for (int line = 0; line < fixed + 3; ++line)
            for (int g = 0; g < size; ++g)
                groupCorrections_[static_cast<std::size_t>(line * kTile + g)] =
                    corrections_[static_cast<std::size_t>(line * kTile + members_[static_cast<std::size_t>(g)])];
        UseCorrections(main_, groupCorrections_.data(), tile);
    }
    prepared.constants.floor = Floor(prepared, threshold);
    unsigned char state[kTile];
    double* p = groupParts_.data();
    const Parts parts{p};
    EstimateTile(prepared.constants, tile, size, parts, state);
    const int rowCount = static_cast<int>(prepared.constants.rows);
    for (int g = 0; g < size; ++g) {
        const std::size_t i = static_cast<std::size_t>(members_[static_cast<std::size_t>(g)]);
        if (state[g] == kUncertain) SettleUncertain(prepared.rows, begin + static_cast<std::int64_t>(i), state[g]);
        state_[i] = state[g] == kCandidate ? static_cast<unsigned char>(kFinished) : state[g];
        rows_[i] = rowCount;
        if (state[g] != kCandidate) continue;
        const FisherEstimate e = Finish(prepared.constants, rowCount, parts, g);
        fisher_[i] = e.fisher;
        error_[i] = e.error;
    }
}

void GramSweep::Sweep(std::int64_t begin, std::int64_t end, const EntryThreshold& threshold, std::vector<Outcome>& out)
{
    const int count = static_cast<int>(end - begin);
    const GramBlocks::ColumnSums& sums = blocks_.Sums(lastSet_);
    const std::size_t first = static_cast<std::size_t>(begin);
    const int fixed = main_.constants.fixed;
    main_.constants.floor = Floor(main_, threshold);
    Tile tile{sums.sum.data() + first, sums.squares.data() + first, sums.activity.data() + first,
              sums.mean.data() + first, {}, nullptr, sums.spread.data() + first, sums.ratio.data() + first};
    for (int j = 0; j < fixed; ++j) tile.gram[j] = gramRows_[j] + first;
    if (!main_.walked.empty()) Correct(main_, begin, count, tile);
    // Columns lacking rows of the prefix have regressions on fewer rows: swept by their rows.
    const unsigned char* special = sums.special.data() + first;
    int byRowsCount = 0;
    if (sums.lacksRows) {
        for (int i = 0; i < count; ++i) {
            const bool lacks = special[i] == GramBlocks::kLacksRows && !GroupOf(begin + i).within;
            lacks_[static_cast<std::size_t>(i)] = lacks;
            state_[static_cast<std::size_t>(i)] = lacks ? kByRows : kCandidate;
            byRowsCount += lacks;
        }
    }
    const bool byRows = byRowsCount > 0;
    double* p = parts_.data();
    const Parts parts{p};
    if (byRows) std::fill_n(rows_.begin(), count, static_cast<int>(main_.constants.rows));
    if (byRowsCount * 2 <= count) {
        EstimateTile(main_.constants, tile, count, parts, state_.data());
        if (byRows)
            for (int i = 0; i < count; ++i)
                if (lacks_[static_cast<std::size_t>(i)]) state_[static_cast<std::size_t>(i)] = kByRows;
        for (int i = 0; i < count; ++i)
            if (state_[static_cast<std::size_t>(i)] == kUncertain) SettleUncertain(main_.rows, begin + i, state_[static_cast<std::size_t>(i)]);
    } else {
        // Most go by their rows: the others are gathered rather than the whole tile swept.
        members_.clear();
        for (int i = 0; i < count; ++i)
            if (state_[static_cast<std::size_t>(i)] != kByRows) members_.push_back(i);
        if (!members_.empty()) EstimateMembers(main_, begin, threshold);
    }
    // A column of zeros stops the step-by-step solver: it stays out as surely as a low F.
    if (sums.zeros) {
        unsigned char* state = state_.data();
        for (int i = 0; i < count; ++i)
            state[i] = special[i] == GramBlocks::kZeroColumn ? static_cast<unsigned char>(kOut) : state[i];
    }
    if (byRows) SweepByRows(begin, count, threshold);
    const int mainRows = static_cast<int>(main_.constants.rows);
    // A last column equal to one of the prefix's (sets over one site) leaves no pivot: the
    // step-by-step solver finds the design dependent and fits none of them, whatever the
    // rounding made of their estimates.
    auto takenTwice = [&](std::int64_t factor) {
        const ColumnView v = columns_.StoredColumn(lastSet_, factor);
        for (int j = 0; j < fixed; ++j)
            if (SameColumn(views_[j], v, columns_.Rows())) return true;
        return false;
    };
    for (int i = 0; i < count; i += 8) {
        // Most columns stay out: eight states are looked at at once.
        if (i + 8 <= count) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, state_.data() + i, sizeof eight);
            if (eight == 0) continue;
        }
        for (int j = i; j < std::min(i + 8, count); ++j) {
            const std::size_t u = static_cast<std::size_t>(j);
            if (state_[u] == kOut || state_[u] == kNotFitted || takenTwice(begin + j)) continue;
            const int rows = byRows ? rows_[u] : mainRows;
            switch (state_[u]) {
            case kCandidate: out.push_back({begin + j, Finish(main_.constants, rows, parts, j), false}); break;
            case kFinished:
                out.push_back({begin + j, {FisherEstimate::Kind::kEstimated, rows, fisher_[u], error_[u]}, false});
                break;
            case kUncertain:
                out.push_back({begin + j, {FisherEstimate::Kind::kUncertain, rows, 0.0, 0.0}, false});
                break;
            case kByColumn: out.push_back({begin + j, {}, true}); break;
            default: break;
            }
        }
    }
}
