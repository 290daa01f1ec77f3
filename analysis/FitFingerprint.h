#pragma once
// Fits whose factor columns hold the same values on the same proteins are one fit under
// different names (an average, minimum and maximum over a one-column frame are one
// factor). A fingerprint tells them apart from other fits: a hash of the fit's proteins
// and of each column's values on them, the columns taken in any order. Only fits that
// reach the result table are fingerprinted, so it costs nothing per combination.

#include <algorithm>
#include <array>
#include <cstdint>

#include "workspace/Limits.h"

class FitFingerprint {
public:
    explicit FitFingerprint(int factors) : factors_(std::clamp(factors, 0, kMaxFactors)) {}
    // The next protein of the fit (in family order) and its value in each factor column.
    void AddRow(int protein, const double* values);
    // Never 0, which stands for a fit without a fingerprint.
    std::uint64_t Value() const;

private:
    int factors_;
    std::uint64_t rows_ = 0x9e3779b97f4a7c15u;
    std::array<std::uint64_t, kMaxFactors> columns_{};
};
