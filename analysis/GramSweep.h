#pragma once
// The last slot of one prefix turned through a range of factors at once. The prefix's
// factorisation is extended by each last column in one vector loop over the columns,
// with the cross-products read from the Gram blocks and, where the prefix lacks rows,
// the rows it lacks subtracted exactly. Columns that lack some of the prefix's rows go
// back to the caller, to be fitted one by one. The estimates and their error bounds are
// those of IncrementalFit, so fits below the entry floor are dropped on the same terms.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/FactorColumns.h"
#include "analysis/GramBlocks.h"
#include "analysis/IncrementalFit.h"

class GramSweep {
public:
    // Last factors handled by one call of Sweep.
    static constexpr int kTile = 256;

    GramSweep(const FactorColumns& columns, const GramBlocks& blocks);
    // Bytes of its working room for a column stride.
    static std::size_t Bytes(int stride);

    // Takes prefix p of the fit, whose fixed columns are factors `factors` of `sets`, with
    // last set lastSet; the blocks must pair every one of those sets with it. False when
    // the prefix is degenerate: then only the one-by-one fit can judge it.
    bool SetPrefix(const IncrementalFit& fit, int p, const int* sets, const std::int64_t* factors, int lastSet);

    struct Outcome {
        std::int64_t factor;
        FisherEstimate estimate;
        bool byColumn; // the column lacks rows of the prefix: fit it one by one
    };
    // Factors begin .. end - 1 of the last set (at most kTile of them), in order: those whose
    // F may reach `floor` or is uncertain, and those to fit one by one. The others surely
    // stay below the floor or are not fitted at all.
    void Sweep(std::int64_t begin, std::int64_t end, double floor, std::vector<Outcome>& out);

    // What the vector loop reads of the prefix.
    struct Constants {
        int fixed = 0;
        double rows = 0, inverseRows = 0;
        std::array<const double*, kMaxFactors> gram{}; // block rows of the fixed factors
        std::array<double, kMaxFactors> scale{}, shift{}; // per fixed column, on the prefix's rows
        double activityScale = 0, activityShift = 0;
        std::array<std::array<double, kMaxFactors>, kMaxFactors> lower{};
        std::array<double, kMaxFactors> inversePivot{}, projection{};
        double explained = 0, inverseActivityNorm = 0, degrees = 0, errorScale = 0, ratioSum = 0;
        double floor = 0;
    };

private:
    // Subtracts the rows the prefix lacks from the sums of the tile's columns.
    void Correct(std::int64_t begin, int count);

    const FactorColumns& columns_;
    const GramBlocks& blocks_;
    int lastSet_ = 0;
    RowMask mask_;
    Constants constants_;
    // Rows the prefix lacks, with the shifted values of its fixed columns and activities there.
    std::vector<int> lacking_;
    std::vector<double> lackingValues_; // kMaxFactors + 1 per lacking row
    // Per column of a tile: the corrections (fixed columns, sum, squares, activities), the
    // shifted values of one lacking row, the estimates and what to do with each.
    std::vector<double> corrections_;
    std::vector<double> lackingRow_;
    std::vector<double> fisher_, error_;
    std::vector<unsigned char> state_;
};
