#pragma once
// The regression of the result in hand fitted again, for what the table does not keep: its
// coefficients and the inverse of its cross-products (standard errors, leverages).

#include <array>

#include "analysis/Regression.h"

class DataCommon;

struct FitInHand {
    int n = 0; // proteins of the fit
    int k = 0; // factors
    std::array<const double*, kMaxFactors> columns{}; // the factor columns, in dc.regX
    std::array<double, kMaxFactors + 1> coef{};        // intercept first
    double fisher = 0;
    RegressionWork work;
};

// Fits the factor columns of the result in hand (dc.regX, dc.rowCount rows) to its activities
// as the step-by-step run does. False when the fit has no solution.
bool RefitResultInHand(const DataCommon& dc, FitInHand& fit);

// x₀ᵀ(XᵀX)⁻¹x₀ of a protein with the fit's k factor values (x₀ = 1, values) against the
// fit's design: its leverage had it been in the fit, its prediction's variance factor if not.
double LeverageOf(const FitInHand& fit, const double* factorValues);

// The fit's prediction for the k factor values.
double PredictionOf(const FitInHand& fit, const double* factorValues);
