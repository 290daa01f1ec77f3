/*
 * Turns factor columns into mean-shifted form and precomputes, within a memory limit, what a
 * regression sweep would otherwise sum row by row. Build drives everything in a fixed order:
 * shifted activities, then per-set sums, then blocks of products between pairs of sets, then
 * row-ordered copies of the columns. Later stages depend on earlier ones: the sums read the
 * shifted activities, and a pair gets a block only if both its sets got sums. What does not fit is
 * left empty, which HasSums, Has and ShiftedRows report to the caller.
 */
#include "analysis/GramBlocks.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>

namespace {

// Factors per tile: a tile of shifted columns of each set is made, then multiplied.
constexpr std::int64_t kTile = 256;

} // namespace

// Clearing the whole stride first puts 0 on rows without a value and on padding past the last row,
// so products over the full stride gain nothing from them.
void GramBlocks::Shift(const ColumnView& column, int stride, double* out)
{
    const double mean = column.stats->mean;
    for (int r = 0; r < stride; ++r) out[r] = 0.0;
    column.present->ForEach([&](int r) { out[r] = column.values[r] - mean; });
}

// May be called again: the per-set containers are reset before anything is computed. A set or
// block that was not made keeps an empty vector, and that emptiness is the sole mark of its
// absence.
void GramBlocks::Build(const FactorColumns& columns, const std::vector<int>& lastSetPreference,
                       std::size_t memoryLimit, int threads)
{
    const int sets = columns.SetCount();
    const int stride = columns.Stride();
    counts_.clear();
    for (int s = 0; s < sets; ++s) counts_.push_back(columns.FactorCount(s));
    sums_.assign(static_cast<std::size_t>(sets), ColumnSums{});
    blocks_.assign(static_cast<std::size_t>(sets) * static_cast<std::size_t>(sets), {});
    shiftedRows_.assign(static_cast<std::size_t>(sets), {});
    bytesUsed_ = 0;
    // Too little room even for the activities: return with all sums and blocks empty, so that
    // HasSums and Has answer false.
    if (static_cast<std::size_t>(stride) * sizeof(double) > memoryLimit) return;
    bytesUsed_ = static_cast<std::size_t>(stride) * sizeof(double);
    shiftedActivities_.assign(static_cast<std::size_t>(stride), 0.0);
    const int rows = columns.Rows();
    double mean = 0;
    for (int r = 0; r < rows; ++r) mean += columns.Activities()[r];
    mean = rows > 0 ? mean / rows : 0.0;
    activityMean_ = mean;
    activitySum_ = activitySquares_ = 0;
    for (int r = 0; r < rows; ++r) {
        const double shifted = columns.Activities()[r] - mean;
        shiftedActivities_[static_cast<std::size_t>(r)] = shifted;
        activitySum_ += shifted;
        activitySquares_ += shifted * shifted;
    }

    for (int s = 0; s < sets; ++s) {
        const std::size_t maskBytes = sizeof(RowMask) + (rows > RowMask::kInlineRows ? static_cast<std::size_t>(rows + 63) / 64 * 8 : 0);
        // Mirrors the arrays of ColumnSums: six of doubles, one byte of special, the 64-bit chain,
        // the 32-bit pattern and a mask per column. A mask too long to be held inline adds whole
        // 64-bit words: 1000 rows take 16 words, 128 bytes. An array added to ColumnSums must be
        // counted here too.
        const std::size_t bytes = static_cast<std::size_t>(counts_[s] + kPadding) * (6 * sizeof(double) + 1 + sizeof(std::int64_t) + sizeof(std::int32_t) + maskBytes);
        // A set that does not fit is passed over rather than ending the loop, since a later set
        // with fewer factors may still fit.
        if (!columns.Stored(s) || bytesUsed_ + bytes > memoryLimit) continue;
        bytesUsed_ += bytes;
        ComputeSums(columns, s);
    }
    // The tiles of shifted columns that each thread multiplies, counted once the first block is made.
    std::size_t working =
        static_cast<std::size_t>(std::max(threads, 1)) * 2 * kTile * static_cast<std::size_t>(stride) * sizeof(double);
    struct Pair {
        int s, t;
        std::size_t bytes;
        std::size_t rank; // of t in the preference
    };
    std::vector<Pair> pairs;
    for (std::size_t rank = 0; rank < lastSetPreference.size(); ++rank) {
        const int t = lastSetPreference[rank];
        // Pairs are made with s below t alone, so Row and Has must be asked with the earlier set
        // first.
        for (int s = 0; s < t; ++s)
            if (HasSums(s) && HasSums(t))
                pairs.push_back({s, t, static_cast<std::size_t>(counts_[s] * counts_[t] + kPadding) * sizeof(double), rank});
    }
    // Pairs of equal size and rank share t; the stable sort leaves them in ascending order of s,
    // so the choice of blocks is repeatable.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return a.bytes != b.bytes ? a.bytes < b.bytes : a.rank < b.rank;
    });
    for (const Pair& pair : pairs) {
        // Sizes ascend, so once a pair does not fit no later one can, and stopping loses nothing.
        if (bytesUsed_ + pair.bytes + working > memoryLimit) break;
        bytesUsed_ += pair.bytes + working;
        // The tiles are charged with the first block alone: 4 threads at a stride of 1000 take 4 ·
        // 2 · 256 · 1000 · 8 = 16384000 bytes. The charge stays in bytesUsed_, so the shifted rows
        // below are measured against it as well.
        working = 0;
        ComputeBlock(columns, pair.s, pair.t, threads);
    }

    // Only prefixes that lack rows walk rows, and only where some column lacks them.
    bool gaps = false;
    for (int s = 0; s < sets; ++s) gaps = gaps || (HasSums(s) && Sums(s).lacksRows);
    if (!gaps) return;
    for (const int t : lastSetPreference) {
        bool later = false;
        for (int s = 0; s < t; ++s) later = later || Has(s, t);
        const std::size_t bytes = static_cast<std::size_t>(counts_[t]) * static_cast<std::size_t>(rows) * sizeof(double);
        if (!later || bytesUsed_ + bytes > memoryLimit) continue;
        bytesUsed_ += bytes;
        ComputeShiftedRows(columns, t);
    }
}

// Transposes the shifted columns, leaving out the padding rows. With 20 factors the passes start
// at 0, 8 and 16 and the last is 4 wide; factor 17 on row 2 lands at 2 · 20 + 17 = 57.
void GramBlocks::ComputeShiftedRows(const FactorColumns& columns, int set)
{
    const std::size_t count = static_cast<std::size_t>(counts_[set]);
    const int rows = columns.Rows();
    std::vector<double>& out = shiftedRows_[static_cast<std::size_t>(set)];
    out.assign(count * static_cast<std::size_t>(rows), 0.0);
    // Eight columns at a time, so that each row receives a line of memory at once.
    constexpr std::size_t kAtOnce = 8;
    const std::size_t stride = static_cast<std::size_t>(columns.Stride());
    std::vector<double> shifted(kAtOnce * stride);
    for (std::size_t first = 0; first < count; first += kAtOnce) {
        const std::size_t width = std::min(kAtOnce, count - first);
        for (std::size_t b = 0; b < width; ++b)
            Shift(columns.StoredColumn(set, static_cast<std::int64_t>(first + b)), columns.Stride(),
                  shifted.data() + b * stride);
        for (std::size_t r = 0; r < static_cast<std::size_t>(rows); ++r)
            for (std::size_t b = 0; b < width; ++b) out[r * count + first + b] = shifted[b * stride + r];
    }
}

void GramBlocks::ComputeSums(const FactorColumns& columns, int set)
{
    const int stride = columns.Stride();
    ColumnSums& out = sums_[static_cast<std::size_t>(set)];
    const std::size_t count = static_cast<std::size_t>(counts_[set]);
    // The padding makes this array non-empty even for a set without factors, and HasSums tells by
    // it that the set was summed.
    out.sum.assign(count + kPadding, 0.0);
    out.squares.assign(count + kPadding, 0.0);
    out.activity.assign(count + kPadding, 0.0);
    out.mean.assign(count + kPadding, 0.0);
    out.spread.assign(count + kPadding, 0.0);
    out.ratio.assign(count + kPadding, 0.0);
    // As the sweep works them out for a prefix on all rows, operation for operation.
    const double inverseRows = 1.0 / columns.Rows();
    const double rootRows = std::sqrt(static_cast<double>(columns.Rows()));
    out.special.assign(count + kPadding, 0);
    out.zeros = out.lacksRows = false;
    std::vector<double> shifted(static_cast<std::size_t>(stride));
    out.firstValueRows.assign(count, RowMask{});
    for (std::size_t f = 0; f < count; ++f) {
        const ColumnView column = columns.StoredColumn(set, static_cast<std::int64_t>(f));
        Shift(column, stride, shifted.data());
        RowMask& firstValue = out.firstValueRows[f];
        bool seen = false;
        double value = 0;
        // The comparison is exact, with no tolerance: OneValue relies on rows in this mask holding
        // the very same double.
        column.present->ForEach([&](int r) {
            if (!seen) value = column.values[r];
            seen = true;
            if (column.values[r] == value) firstValue.Set(r);
        });
        out.mean[f] = column.stats->mean;
        // Zero is tested first, so an all-zero column that also lacks rows counts as a zero column
        // and is neither chained nor numbered by ChainSameRows.
        out.special[f] = column.stats->zero ? kZeroColumn : !column.stats->complete ? kLacksRows : kPlainColumn;
        out.zeros = out.zeros || out.special[f] == kZeroColumn;
        out.lacksRows = out.lacksRows || out.special[f] == kLacksRows;
        double sum = 0, squares = 0, activity = 0;
        for (int r = 0; r < stride; ++r) {
            sum += shifted[r];
            squares += shifted[r] * shifted[r];
            activity += shifted[r] * shiftedActivities_[r];
        }
        out.sum[f] = sum;
        out.squares[f] = squares;
        out.activity[f] = activity;
        const double spread = squares - sum * sum * inverseRows;
        const double rawMean = column.stats->mean + sum * inverseRows;
        // Rounding can leave the spread of a constant column slightly below 0, where the root
        // would be NaN and spoil the ratio.
        const double root = spread > 0 ? std::sqrt(spread) : 0.0;
        out.spread[f] = spread;
        // For a complete column holding 1 and 3 on two rows, the mean is 2, the shifted values are
        // -1 and 1, squares and spread are both 2, and the ratio is 2 + 2 · √2 · √2 + 2 = 8.
        out.ratio[f] = spread + std::abs(rawMean) * rootRows * root + squares;
    }
    // Needs special filled for all columns of the set, as it picks those lacking rows by it.
    ChainSameRows(columns, set, out);
}

// Settles most cases by masks. For a column 5, 5, 7, 7 the mask holds rows 0 and 1: rows {0, 1}
// lie within it, so one value; rows {1, 2} meet it without lying within, so two values; rows {2,
// 3} miss it, and reading them finds 7 twice.
bool GramBlocks::OneValue(int set, std::int64_t f, const RowMask& rows, const ColumnView& column) const
{
    const RowMask& firstValue = Sums(set).firstValueRows[static_cast<std::size_t>(f)];
    if (rows.Within(firstValue)) return true;
    if (rows.Meets(firstValue)) return false;
    // All on other values: rare, and told by the values themselves.
    bool first = true, one = true;
    double value = 0;
    rows.ForEach([&](int r) {
        if (first) value = column.values[r];
        one = one && (first || column.values[r] == value);
        first = false;
    });
    return one;
}

// Links run forward, in ascending factor order, which lets a sweep start at a tile's first column
// and follow them until they leave the tile. If columns 4, 6 and 9 of a frame lack the same rows,
// sameRows holds 6, 9 and -1 for them and they share a number. Equal numbers imply equal rows, but
// not the reverse: equal rows in different frames get different numbers.
void GramBlocks::ChainSameRows(const FactorColumns& columns, int set, ColumnSums& out)
{
    const std::size_t count = static_cast<std::size_t>(counts_[set]);
    out.sameRows.assign(count, -1);
    out.pattern.assign(count, 0);
    out.patterns = 1;
    // The last column of each distinct set of rows lacked, by frame, with its number:
    // columns of one frame usually lack the same rows, those of other frames others.
    struct Last {
        std::int64_t column;
        std::int32_t pattern;
    };
    std::map<std::pair<int, int>, std::vector<Last>> lastByFrame;
    for (std::size_t f = 0; f < count; ++f) {
        if (out.special[f] != kLacksRows) continue;
        const FactorSlot& slot = columns.Slot(set, static_cast<std::int64_t>(f));
        std::vector<Last>& lasts = lastByFrame[{slot.frameBegin, slot.frameSize}];
        const RowMask& rows = *columns.StoredColumn(set, static_cast<std::int64_t>(f)).present;
        auto same = std::find_if(lasts.begin(), lasts.end(), [&](const Last& l) { return *columns.StoredColumn(set, l.column).present == rows; });
        if (same == lasts.end()) {
            lasts.push_back({static_cast<std::int64_t>(f), out.patterns});
            out.pattern[f] = out.patterns++;
            continue;
        }
        out.sameRows[static_cast<std::size_t>(same->column)] = static_cast<std::int64_t>(f);
        out.pattern[f] = same->pattern;
        // The newest column becomes the chain's tail, so the next match is linked from it and not
        // from the chain's head.
        same->column = static_cast<std::int64_t>(f);
    }
}

// Each tile is one matrix product written straight into its own rectangle of the block, so the
// threads need no lock.
void GramBlocks::ComputeBlock(const FactorColumns& columns, int s, int t, int threads)
{
    const int stride = columns.Stride();
    const std::int64_t rowsOfBlock = counts_[s], width = counts_[t];
    std::vector<double>& block = blocks_[static_cast<std::size_t>(s) * counts_.size() + static_cast<std::size_t>(t)];
    block.assign(static_cast<std::size_t>(rowsOfBlock * width) + kPadding, 0.0);
    const std::int64_t tilesDown = (rowsOfBlock + kTile - 1) / kTile, tilesAcross = (width + kTile - 1) / kTile;
    const std::int64_t tiles = tilesDown * tilesAcross;
    // The run's threads share the tiles; BLAS itself stays on the calling thread. Each
    // thread says so for itself: OpenMP keeps the number of threads per thread.
    auto work = [&](int first) {
        openblas_set_num_threads(1);
        std::vector<double> left(static_cast<std::size_t>(kTile * stride)), right(left.size());
        auto fill = [&](int set, std::int64_t from, std::int64_t count, std::vector<double>& out) {
            for (std::int64_t f = 0; f < count; ++f)
                Shift(columns.StoredColumn(set, from + f), stride, out.data() + f * stride);
        };
        // Thread `first` takes every threads-th tile: with 4 threads and 6 tiles the caller does 0
        // and 4, the helpers 1 and 5, 2, and 3.
        for (std::int64_t tile = first; tile < tiles; tile += std::max(threads, 1)) {
            // With 600 by 300 factors there are 3 by 2 tiles; tile 3 starts at row 256, column 256
            // and is 256 by 44, cut short at the right edge.
            const std::int64_t down = tile / tilesAcross * kTile, across = tile % tilesAcross * kTile;
            const std::int64_t m = std::min(kTile, rowsOfBlock - down), n = std::min(kTile, width - across);
            fill(s, down, m, left);
            fill(t, across, n, right);
            cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasTrans, static_cast<int>(m), static_cast<int>(n), stride, 1.0,
                        left.data(), stride, right.data(), stride, 0.0, block.data() + down * width + across,
                        static_cast<int>(width));
        }
    };
    std::vector<std::thread> helpers;
    // No more helpers than tiles are started; a thread count of 0 or less leaves all the work to
    // the caller, whose step is then 1.
    for (int h = 1; h < std::min<std::int64_t>(threads, tiles); ++h) helpers.emplace_back(work, h);
    work(0);
    for (std::thread& h : helpers) h.join();
}
