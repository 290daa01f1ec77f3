#pragma once
// Fits whose factor columns hold the same values on the same proteins are one fit under
// different names (an average, minimum and maximum over a one-column frame are one
// factor). A fingerprint tells them apart from other fits: a hash of the fit's proteins
// and of each column's values on them, the columns taken in any order. Only fits that
// reach the result table are fingerprinted, so it costs nothing per combination.

#include <algorithm>
#include <array>
#include <cstdint>

#include "analysis/RowMask.h"
#include "workspace/Limits.h"

class FitFingerprint {
public:
    explicit FitFingerprint(int factors) : factors_(std::clamp(factors, 0, kMaxFactors)) {}
    // The next protein of the fit (in family order) and its value in each factor column.
    void AddRow(int protein, const double* values);
    // Never 0, which stands for a fit without a fingerprint.
    std::uint64_t Value() const { return Of(rows_, columns_.data(), factors_); }

    // The same value from parts hashed apart, so that a column shared by many fits is
    // hashed once: RowsHash of the fit's proteins and the ColumnHash of each of its
    // `factors` columns on them, in any order.
    static std::uint64_t Of(std::uint64_t rows, const std::uint64_t* columns, int factors);
    static std::uint64_t RowsHash(const RowMask& rows);
    static std::uint64_t ColumnHash(const double* values, const RowMask& rows);

private:
    int factors_;
    static constexpr std::uint64_t kRowsSeed = 0x9e3779b97f4a7c15u;
    std::uint64_t rows_ = kRowsSeed;
    std::array<std::uint64_t, kMaxFactors> columns_{};
};
