#pragma once
// The step-by-step regression routine on the rows of one combination, called as the run
// calls it; the rating, the costly part, only for a fit that may enter the table.

#include <array>
#include <cstddef>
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
    // the centred design with y, and the factorisation with Qᵀy.
    static std::size_t Bytes(int stride)
    {
        return static_cast<std::size_t>((3 * kMaxFactors + 5) * stride + 256) * sizeof(double);
    }

    // True when the run keeps the fit of `columns` (k of them) on `rows` and `threshold`
    // does not rule it out; then with its F, confidence level and p-value in `rating`.
    bool Keeps(const ColumnView* columns, int k, const RowMask& rows, const FactorColumns& all,
               EntryThreshold& threshold, ResultRecord& rating);

private:
    int stride_;
    std::vector<double> x_, y_;
    std::array<double, kMaxFactors + 1> coef_{};
    RegressionWork work_;
};
