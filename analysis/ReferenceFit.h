#pragma once
// The step-by-step regression routine on the rows of one combination, called as the run
// calls it; the rating, the costly part, only for a fit that may enter the table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/EntryThreshold.h"
#include "analysis/FactorColumns.h"
#include "analysis/Regression.h"
#include "analysis/ResultTable.h"
#include "analysis/RowMask.h"

// A factor column by its set and its place in the set.
struct ColumnKey {
    int set = -1;
    std::int64_t factor = -1;
    bool operator==(const ColumnKey&) const = default;
};

class ReferenceFit {
public:
    explicit ReferenceFit(int stride);
    // Bytes of its working room for a column stride: a gathered column and the activities,
    // the factorisation and Qᵀy after each of its columns.
    static std::size_t Bytes(int stride)
    {
        return static_cast<std::size_t>((2 * kMaxFactors + 5) * stride + 256) * sizeof(double);
    }

    // True when the run keeps the fit of `columns` (k of them) on `rows` and `threshold`
    // does not rule it out; then with its F, confidence level and p-value in `rating`.
    // `keys` name the columns: a fit on the same rows that begins with the same columns as
    // the one before does not work on them again.
    bool Keeps(const ColumnView* columns, const ColumnKey* keys, int k, const RowMask& rows, const FactorColumns& all,
               EntryThreshold& threshold, ResultRecord& rating);

private:
    std::vector<double> column_, y_;
    ColumnwiseFit fit_;
    // Of the columns in fit_, and their rows.
    std::array<ColumnKey, kMaxFactors> keys_{};
    RowMask rows_;
    bool started_ = false;
};
