#pragma once
// What a prefix that lacks rows takes out of the sweep's sums over all rows, for every
// column of the last set, kept while the prefix's slots but the turning one stay the same.
// The rows a prefix lacks are those its earlier slots lack (fixed while the slot before the
// last turns) and those its turning column lacks (the same for the factors of one frame).
// The sums over the first rows are made once; over the rest once per pattern of lacked
// rows; the products of the turning column with the last set over the first rows once for
// all its factors, by BLAS. A prefix then costs a few additions per last column, however
// many rows it lacks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/FactorColumns.h"
#include "analysis/GramBlocks.h"
#include "analysis/RowMask.h"

class GapCorrections {
public:
    GapCorrections(const FactorColumns& columns, const GramBlocks& blocks);
    // Bytes it may take for its sums; with too little room it serves no prefix.
    void SetRoom(std::size_t bytes);

    // Takes a prefix of `fixed` columns (factors `factors` of `sets`) that lacks rows;
    // false when it cannot serve it (the caller walks the rows itself).
    bool Take(const ColumnView* views, const int* sets, const std::int64_t* factors, int fixed, int lastSet);
    // The sums over the rows the prefix lacks of the last set's columns begin .. begin +
    // count - 1 into lines `lineStride` apart: products with each fixed column, sum,
    // squares, products with the activities.
    void Write(std::int64_t begin, int count, int lineStride, double* corrections);

private:
    struct PatternSums {
        std::int32_t pattern = -1;
        std::vector<double> lines;
    };
    bool SameOuter(const int* sets, const std::int64_t* factors, int fixed, int lastSet) const;
    // Adds the sums over `rows` with the shifted values of the outer columns as weights.
    void AddRows(const std::vector<int>& rows, double* lines) const;
    void ComputeProducts();
    std::size_t LineBytes() const;

    const FactorColumns& columns_;
    const GramBlocks& blocks_;
    RowMask allRows_;
    std::size_t room_ = 0;

    // The prefix's slots but the turning one, and the turning column.
    bool valid_ = false;
    int fixed_ = 0, lastSet_ = -1, innerSet_ = -1;
    std::int64_t lastCount_ = 0, innerFactor_ = 0;
    std::vector<int> outerSets_;
    std::vector<std::int64_t> outerFactors_;
    std::vector<ColumnView> outer_;
    std::vector<int> outerLacks_;   // rows the earlier slots lack
    std::vector<double> outerSums_; // over those rows, fixed + 3 lines of the last set's count
    // The turning set's products with the last set over the rows the earlier slots lack:
    // made when first needed, by factor of the turning set, when those rows are many.
    std::vector<double> products_;
    bool productsReady_ = false;
    // Over few such rows, only the turning column's own products, for each prefix.
    ColumnView inner_;
    std::vector<double> innerLine_;
    bool innerLineReady_ = false;
    std::vector<PatternSums> patterns_; // over the rest of a pattern's rows, by pattern modulo their number
    const PatternSums* current_ = nullptr; // the turning column's, or none
    std::vector<int> rows_;
    std::vector<double> weights_;
    std::vector<double> gathered_;
};
