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

class ReferenceFit {
public:
    explicit ReferenceFit(int stride);
    // Bytes of its working room for a column stride: the gathered columns and activities,
    // and the factorisation with Qᵀy twice.
    static std::size_t Bytes(int stride)
    {
        return static_cast<std::size_t>((2 * kMaxFactors + 4) * stride + 256) * sizeof(double);
    }

    // True when the run keeps the fit of `columns` (k of them) on `rows` and `threshold`
    // does not rule it out; then with its F, confidence level and p-value in `rating`.
    // Fits whose first k - 1 columns carry the same `prefix` number, on the same rows,
    // share the work on those columns.
    bool Keeps(const ColumnView* columns, int k, const RowMask& rows, std::uint64_t prefix, const FactorColumns& all,
               EntryThreshold& threshold, ResultRecord& rating);

private:
    int stride_;
    std::vector<double> x_, y_;
    SharedPrefixFit fit_;
    // What fit_ holds: the prefix number, factors and rows; number 0 is none.
    std::uint64_t prefix_ = 0;
    int factors_ = 0;
    RowMask rows_;
};
