#pragma once
// What a cross-validation of the whole search found: one Q² of the procedure.

#include <cstdint>
#include <string>

struct NestedValidationSummary {
    int folds = 0; // 0 without a validation
    std::uint64_t seed = 0;
    double q2 = 0.0;

    bool Done() const { return folds > 0; }
};

// "Nested cross-validated Q² (K folds): X"; empty without a validation.
std::string NestedValidationText(const NestedValidationSummary& summary);
