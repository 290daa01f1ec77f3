#pragma once
// Inner products between the factor columns of two sets, computed once per run with BLAS,
// so that a regression that gains one column reads its cross-products with the fixed
// columns instead of summing over the proteins. Columns enter shifted by their mean over
// the rows where they have values (0 elsewhere): that keeps the sums near the centred
// ones the fit needs, and sums over fewer rows follow by subtracting the rows left out.
//
// A block pairs an earlier set s with a later set t; its row for factor f of s lies
// contiguous over the factors of t. A run needs the blocks of every pair of its sets; they
// are kept smallest first (the big ones, with the set of the last slot, are of no use
// without the small ones), while they fit into the memory limit.
// Ties go by the given preference of the later set.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/FactorColumns.h"
#include "analysis/RowMask.h"

class GramBlocks {
public:
    // What sets a column apart from the sweep's plain case.
    enum Special : unsigned char {
        kPlainColumn = 0,
        kZeroColumn, // all zero: the step-by-step run fits none of its combinations
        kLacksRows,  // without a value on some row
    };
    // Sums of each shifted column over all rows: of its values, their squares and their
    // products with the activities minus the activities' mean; and the mean it was shifted by.
    // Columns lacking rows are chained to the next column of the set that lacks the same
    // rows (the factors of one frame, mostly), so that a sweep groups them without comparing
    // rows; and they are numbered by the rows they lack (by frame), so that sums over those
    // rows are kept by number.
    // The spread of each column over all rows and how far rounding may take the sweep's
    // estimate there (its ratio) are the same for every prefix on all rows.
    struct ColumnSums {
        std::vector<double> sum, squares, activity, mean, spread, ratio;
        // Per column, the rows where it holds the value of its first row with one: a set of
        // rows within them gives the column one value there, one that meets them and others
        // more than one.
        std::vector<RowMask> firstValueRows;
        std::vector<unsigned char> special; // per column, a Special
        std::vector<std::int64_t> sameRows; // per column lacking rows, the next such column, or -1
        std::vector<std::int32_t> pattern;  // per column lacking rows, from 1; 0 for the others
        std::int32_t patterns = 1;          // numbers given, 0 among them
        bool zeros = false, lacksRows = false; // whether some column is of that kind
    };

    // Needs the columns of every set it pairs stored. Takes at most memoryLimit bytes,
    // counting its working room while it computes.
    void Build(const FactorColumns& columns, const std::vector<int>& lastSetPreference, std::size_t memoryLimit,
               int threads);

    // Whether column f of the set holds one value on every row of `rows`, all of which it has.
    bool OneValue(int set, std::int64_t f, const RowMask& rows, const ColumnView& column) const;
    bool HasSums(int set) const { return set < static_cast<int>(sums_.size()) && !sums_[set].sum.empty(); }
    const ColumnSums& Sums(int set) const { return sums_[static_cast<std::size_t>(set)]; }
    bool Has(int s, int t) const
    {
        return std::max(s, t) < static_cast<int>(counts_.size()) && !Block(s, t).empty();
    }
    // Doubles after the last entry of each array, so that vector loads may run past it.
    static constexpr int kPadding = 4;

    // Products of factor f of set s with every factor of set t.
    const double* Row(int s, int t, std::int64_t f) const
    {
        return Block(s, t).data() + static_cast<std::size_t>(f) * static_cast<std::size_t>(counts_[t]);
    }
    // The shifted columns of a set row after row (row r holds factor f at r · factors + f),
    // or null: kept for the later sets of blocks when some columns lack rows, for sums over
    // the rows a prefix lacks, which read a few neighbouring values per row this way instead
    // of a line of memory per value.
    const double* ShiftedRows(int set) const
    {
        const std::vector<double>& rows = shiftedRows_[static_cast<std::size_t>(set)];
        return rows.empty() ? nullptr : rows.data();
    }
    // Activities minus their mean over all rows, with that mean and their sum and sum of squares.
    const double* ShiftedActivities() const { return shiftedActivities_.data(); }
    double ActivityMean() const { return activityMean_; }
    double ActivitySum() const { return activitySum_; }
    double ActivitySquares() const { return activitySquares_; }
    std::size_t BytesUsed() const { return bytesUsed_; }

    // Writes the shifted column: value minus mean where present, 0 elsewhere (stride doubles).
    static void Shift(const ColumnView& column, int stride, double* out);

private:
    const std::vector<double>& Block(int s, int t) const
    {
        return blocks_[static_cast<std::size_t>(s) * counts_.size() + static_cast<std::size_t>(t)];
    }
    void ComputeSums(const FactorColumns& columns, int set);
    void ChainSameRows(const FactorColumns& columns, int set, ColumnSums& out);
    void ComputeBlock(const FactorColumns& columns, int s, int t, int threads);
    void ComputeShiftedRows(const FactorColumns& columns, int set);

    std::vector<std::int64_t> counts_;
    std::vector<ColumnSums> sums_;
    std::vector<std::vector<double>> blocks_; // by s * sets + t
    std::vector<std::vector<double>> shiftedRows_; // by set
    std::vector<double> shiftedActivities_;
    double activityMean_ = 0, activitySum_ = 0, activitySquares_ = 0;
    std::size_t bytesUsed_ = 0;
};
