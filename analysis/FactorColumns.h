#pragma once
// The factor columns of an analysis run, computed once by the workspace's own factor
// functions and kept for the whole run, with the row statistics the fast fit needs.
// Memory is bounded: sets whose columns do not fit are kept as lists of factors, and
// their columns are recomputed when needed. Columns are computed without writing to the
// workspace, so any number of threads compute them at once.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/RowMask.h"
#include "factors/FactorSlot.h"
#include "workspace/Limits.h"

class DataCommon;

// What the fast fit needs to know of one column over the rows where it has values.
struct ColumnStats {
    double mean = 0.0;       // over the rows with a value
    double spread = 0.0;     // sum of squared deviations from the mean over those rows
    double inverseNorm = 0.0; // 1 / sqrt(spread), 0 when the spread is 0
    double crossActivity = 0.0; // sum over all rows of (value - mean) times the scaled activity
    double scaleRatio = 0.0; // 1 + rows * mean² / spread: how far the raw values sit from 0
    bool complete = false;   // a value on every row
    bool zero = false;       // every value is exactly 0
    // Of the values and rows, for stored columns: equal columns have equal ones. A recomputed
    // column has none (0) and is never found equal to a stored one; the sweep, which looks
    // for equal columns, works on stored columns only.
    std::uint64_t fingerprint = 0;
};

// One column: raw values by row (0 where the row has no value), its rows and statistics.
struct ColumnView {
    const double* values = nullptr;
    const RowMask* present = nullptr;
    const ColumnStats* stats = nullptr;
};

// Working room for computing one column: a value and a flag per sequence of the family,
// and the marks of a spatial site.
struct ColumnScratch {
    static std::size_t Bytes(int sequences, int columns)
    {
        return static_cast<std::size_t>(std::max(sequences, 0)) * (sizeof(double) + sizeof(int))
               + static_cast<std::size_t>(std::max(columns, 0)) * sizeof(int);
    }
    std::vector<double> values;
    std::vector<int> missing;
    std::vector<int> siteFlags;
};

// Whether two columns hold the same values on the same rows, bit for bit.
bool SameColumn(const ColumnView& a, const ColumnView& b, int rows);

// Room for a column that is recomputed rather than stored.
struct ColumnBuffer {
    std::vector<double> values;
    RowMask present;
    ColumnStats stats;
};

class FactorColumns {
public:
    // Lists the factors of the first setCount sets of the run (site bounds from the
    // workspace's setSiteBegin and setSiteEnd) and takes the activities of the active
    // proteins: `activities` in their order, or the workspace's when empty. False when the
    // lists would take more than memoryLimit bytes. The workspace must stay unchanged while
    // the columns are in use.
    bool List(const DataCommon& dc, int setCount, std::size_t memoryLimit, std::span<const double> activities = {});
    // Computes and keeps the columns of whole sets, in the given order of preference, as
    // long as everything kept stays within memoryLimit bytes, on `threads` threads; the
    // other sets are recomputed when needed.
    void Store(const std::vector<int>& preference, std::size_t memoryLimit, int threads);

    // Doubles between stored columns for a number of rows: a multiple of 4.
    static int StrideFor(int rows) { return rows > 4 ? (rows + 3) / 4 * 4 : 4; }

    int Rows() const { return rows_; }     // active proteins
    int Stride() const { return stride_; } // doubles between stored columns, a multiple of 4
    const double* Activities() const { return activities_.data(); }
    // Activities minus their mean, scaled to unit length (all 0 when they are all equal).
    const double* ScaledActivities() const { return scaledActivities_.data(); }

    int SetCount() const { return static_cast<int>(sets_.size()); }
    std::int64_t FactorCount(int set) const { return static_cast<std::int64_t>(sets_[set].slots.size()); }
    const FactorSlot& Slot(int set, std::int64_t index) const { return sets_[set].slots[static_cast<std::size_t>(index)]; }
    bool Stored(int set) const { return !sets_[set].stats.empty(); }
    // Column of factor `index` of the set: stored, or recomputed into `buffer`.
    ColumnView Column(int set, std::int64_t index, ColumnBuffer& buffer, ColumnScratch& scratch) const;
    // Stored column; only for stored sets.
    ColumnView StoredColumn(int set, std::int64_t index) const
    {
        const SetColumns& s = sets_[set];
        const std::size_t i = static_cast<std::size_t>(index);
        return {s.values.data() + i * static_cast<std::size_t>(stride_), &s.present[i], &s.stats[i]};
    }

    std::size_t BytesUsed() const { return bytesUsed_; }

private:
    struct SetColumns {
        std::vector<FactorSlot> slots;
        std::vector<double> values; // stride_ doubles per factor, when stored
        std::vector<RowMask> present;
        std::vector<ColumnStats> stats;
    };

    // Computes the raw column of a factor into values and present.
    void ComputeRaw(const FactorSlot& slot, double* values, RowMask& present, ColumnScratch& scratch) const;
    ColumnStats Describe(const double* values, const RowMask& present) const;
    std::uint64_t Fingerprint(const double* values, const RowMask& present) const;

    const DataCommon* dc_ = nullptr;
    int rows_ = 0;
    int stride_ = 0;
    std::vector<double> activities_;
    std::vector<double> scaledActivities_;
    std::vector<SetColumns> sets_;
    std::size_t bytesUsed_ = 0;
};
