#pragma once
// Fisher's statistic of a regression that differs from the previous one only in its last
// factor: the fixed factors are centred, scaled and factorised once, and each new last
// column costs its cross-products with the fixed ones and a Cholesky factor extended by
// one column. The estimate comes with a bound on its rounding error, which also covers
// the step-by-step solver's deviation from the exact value, so that the caller can tell
// the fits that surely cannot enter the result table from those the reference must decide.

#include <array>
#include <vector>

#include "analysis/FactorColumns.h"
#include "analysis/RowMask.h"
#include "workspace/Limits.h"

struct FisherEstimate {
    enum class Kind {
        kNotFitted, // the step-by-step run surely fits nothing: too few rows or a column of zeros
        kEstimated, // F lies within fisher ± error
        kUncertain, // degenerate or ill-conditioned: only the reference routine can tell
    };
    Kind kind = Kind::kNotFitted;
    int rows = 0; // rows of the regression
    double fisher = 0.0;
    double error = 0.0;
};

class IncrementalFit {
public:
    explicit IncrementalFit(const FactorColumns& columns);

    // Fixes the first `count` factor columns (count < kMaxFactors); the views must stay valid
    // until the next call.
    void SetFixed(const ColumnView* fixed, int count);
    // Estimates F of the fixed columns with `last` as the next factor.
    FisherEstimate Add(const ColumnView& last);
    // Rows of the regression of the last Add.
    const RowMask& Rows() const { return rows_; }

private:
    // Centred, scaled columns on a row set, with the Cholesky factor of their cross-products.
    struct Factorised {
        int count = 0;
        int rows = 0;
        RowMask mask;
        std::array<std::array<double, kMaxFactors>, kMaxFactors> lower{};
        std::array<double, kMaxFactors> projection{}; // of the activities, in the factor's basis
        double explained = 0.0; // squared length of the projection
        double activityNorm = 0.0; // squared length of the scaled activities
        // Error growth of a fit on these columns: the raw-to-centred ratios of the sums of
        // squares (activities and columns) add up, the pivot ratios of the factor multiply.
        double ratioSum = 0.0;
        double pivotGrowth = 1.0;
        bool degenerate = false;
    };

    // Centres and scales `count` columns and the activities on `mask` into `scaled` and
    // `activities`, and factorises them into `f`.
    void Factorise(const ColumnView* columns, int count, const RowMask& mask, double* scaled, double* activities,
                   Factorised& f) const;
    FisherEstimate Estimate(int rows, int k, double explained, double activityNorm, double conditioning) const;
    FisherEstimate ExtendFixed(const ColumnView& last, int k);
    FisherEstimate RefitAll(const ColumnView& last, int k);

    const FactorColumns& columns_;
    int rowCount_;
    int stride_;
    RowMask allRows_;
    RowMask rows_;

    std::array<ColumnView, kMaxFactors> fixedViews_{};
    Factorised fixed_;
    bool fixedDead_ = false;
    std::vector<double> fixedScaled_;     // kMaxFactors columns of stride_
    std::vector<double> fixedActivities_; // scaled activities on the fixed rows, 0 elsewhere
    std::vector<double> fixedRowFlags_;   // 1 on the fixed rows, 0 elsewhere
    const double* fixedActivityColumn_ = nullptr;

    std::vector<double> refitScaled_;
    std::vector<double> refitActivities_;
};
