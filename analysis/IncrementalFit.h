#pragma once
// Fisher's statistic of regressions that differ only in their last factor: the fixed
// factors of up to kPrefixes combinations ("prefixes") are centred, scaled and factorised
// once, and each new last column costs its cross-products with the fixed ones and a
// Cholesky factor extended by one column. Working on several prefixes at once lets each
// new column be read from memory once for all of them. An estimate comes with a bound on
// its rounding error that also covers the step-by-step solver's deviation from the exact
// value, so that the caller can tell the fits that surely cannot enter the result table
// from those that only the step-by-step routine can decide.

#include <array>
#include <cstddef>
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
    static constexpr int kPrefixes = 16;
    // Rounding errors of cross-products of n terms grow at most like n times the unit
    // roundoff times the conditioning; this factor leaves room for the step-by-step solver.
    static constexpr double kErrorGrowth = 32.0;
    // An estimate whose error bound reaches this share of the unexplained part is left to the
    // step-by-step routine. F = d s / (1 - s) moves by at most d e / (u (u - e)) when the share
    // s moves by e, which stays within the 2 d e / u² that an estimate reports while e is at
    // most half of u = 1 - s; a quarter leaves room to spare.
    static constexpr double kTrustedShare = 0.25;

    explicit IncrementalFit(const FactorColumns& columns);
    // Bytes of the working columns for a column stride.
    static std::size_t Bytes(int stride)
    {
        return (kPrefixes * (2 * kMaxFactors + 2) + 2) * static_cast<std::size_t>(stride) * sizeof(double);
    }

    // Fixes the first `count` factor columns (count < kMaxFactors) of prefix p; the views
    // must stay valid until the prefix is fixed again. Every prefix fixes the same count.
    void SetFixed(int p, const ColumnView* fixed, int count);
    // Estimates F for prefixes 0 .. prefixes - 1, each with `last` as its last factor.
    void AddToAll(const ColumnView& last, int prefixes, FisherEstimate* estimates);
    // Estimates F for prefix p with `last` as its last factor.
    FisherEstimate Add(int p, const ColumnView& last);
    // Rows of the regression of prefix p with `last` as its last factor.
    RowMask Rows(int p, const ColumnView& last) const { return fixed_[p].f.mask & *last.present; }

    // Whether the step-by-step run fits none of prefix p's combinations, and the rows its
    // fixed columns share.
    bool Dead(int p) const { return fixed_[p].dead; }
    int PrefixRows(int p) const { return fixed_[p].f.rows; }

private:
    // Centred, scaled columns on a row set, with the Cholesky factor of their cross-products.
    struct Factorised {
        int count = 0;
        int rows = 0;
        RowMask mask;
        std::array<std::array<double, kMaxFactors>, kMaxFactors> gram{}; // cross-products of the columns
        std::array<double, kMaxFactors> gramActivity{}; // of each column with the activities
        std::array<double, kMaxFactors> meanOverScale{}; // raw mean / root of the spread, per column
        double activityMeanOverScale = 0.0;
        std::array<std::array<double, kMaxFactors>, kMaxFactors> lower{};
        std::array<double, kMaxFactors> inversePivot{};
        std::array<double, kMaxFactors> projection{}; // of the activities, in the factor's basis
        double explained = 0.0;     // squared length of the projection
        double activityNorm = 0.0;  // squared length of the scaled activities
        // Error growth of a fit on these columns: the raw-to-centred ratios of the sums of
        // squares (activities and columns) add up, the pivot ratios of the factor multiply.
        double ratioSum = 0.0;
        double pivotGrowth = 1.0;
        bool degenerate = false;
    };
    struct Prefix {
        Factorised f;
        std::array<ColumnView, kMaxFactors> views{};
        double degrees = 0.0;   // residual over model degrees of freedom with one more column
        double errorScale = 0.0; // rounding error growth on the prefix's rows, before the ratios
        double inverseActivityNorm = 0.0;
        bool dead = false;      // no fit of this prefix is carried out by the step-by-step run
        bool allRows = false;   // the fixed columns have values on every row
        const double* activityColumn = nullptr; // scaled activities on the prefix's rows
    };

    // Centres and scales `count` columns and the activities on `mask` into `scaled` and
    // `activities`, and factorises them into `f`.
    void Factorise(const ColumnView* columns, int count, const RowMask& mask, double* scaled, double* activities,
                   Factorised& f) const;
    FisherEstimate Extend(const Prefix& prefix, const double* cross, double spread, double activityCross,
                          double inverseNorm, double ratio) const;
    // d = last - its mean, and its squares, for SumsOnRows.
    void Shift(const ColumnView& last);
    // Sums over the rows of prefixes first .. first + count - 1 of d: its cross-products
    // with the prefix's columns, its sum and its cross-product with the activities (into
    // rowSums_), and its sum of squares (into rowSquares_).
    void SumsOnRows(int first, int count);
    // Estimate of a prefix whose rows the last column does not all have, or which lacks rows.
    FisherEstimate OnRows(int p, const ColumnView& last) const;
    FisherEstimate Downdate(int p, const ColumnView& last, const RowMask& rows) const;
    // Column j of prefix p among its row columns: the fixed columns, the flags of its rows
    // and its scaled activities.
    double* RowColumn(int p, int j)
    {
        return rowColumns_.data() + static_cast<std::size_t>((p * (fixedCount_ + 2) + j) * stride_);
    }
    FisherEstimate Estimate(int rows, int k, double explained, double activityNorm, double conditioning) const;
    // The fixed columns of prefix p; those of all prefixes lie back to back.
    double* Scaled(int p) { return scaled_.data() + static_cast<std::size_t>(p * fixedCount_ * stride_); }
    const double* Scaled(int p) const { return scaled_.data() + static_cast<std::size_t>(p * fixedCount_ * stride_); }

    const FactorColumns& columns_;
    int rowCount_;
    int stride_;
    int fixedCount_ = 0;
    RowMask allRows_;

    std::array<Prefix, kPrefixes> fixed_{};
    std::vector<double> scaled_;     // the fixed columns of every prefix
    std::vector<double> rowColumns_; // per prefix: its fixed columns, row flags and scaled activities
    std::vector<double> rowFlags_;   // the row flags of every prefix, back to back
    std::vector<double> cross_;      // cross-products of the last column with the fixed columns
    std::vector<double> shifted_;    // the last column minus its mean, and its squares
    std::vector<double> shiftedSquares_;
    std::vector<double> rowSums_;    // per prefix: as SumsOnRows writes them
    std::vector<double> rowSquares_;
};
