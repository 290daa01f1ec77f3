#pragma once
// The step-by-step regression routine on stored factor columns, for checking the engine's
// estimates of F.

#include <array>
#include <vector>

#include "analysis/FactorColumns.h"
#include "analysis/Regression.h"

// F of the routine for k columns on the rows where every one has a value, 0 when it fits
// nothing; rows receives their number.
inline double StepByStepFisher(const FactorColumns& columns, const ColumnView* views, int k, int& rows)
{
    std::vector<double> y, x(static_cast<std::size_t>(kMaxFactors * columns.Rows()));
    for (int i = 0; i < columns.Rows(); ++i) {
        bool present = true;
        for (int j = 0; j < k; ++j) present = present && views[j].present->Has(i);
        if (!present) continue;
        for (int j = 0; j < k; ++j) x[j * columns.Rows() + y.size()] = views[j].values[i];
        y.push_back(columns.Activities()[i]);
    }
    rows = static_cast<int>(y.size());
    std::array<const double*, kMaxFactors> regressors{};
    for (int j = 0; j < kMaxFactors; ++j) regressors[j] = x.data() + j * columns.Rows();
    std::vector<double> fitted(y.size() + kMaxFactors + 1), c(9), low(9), high(9), t(9), level(9);
    double fisher = 0, confidence = 0;
    const int done = er(rows, k, 0.95, regressors, y.data(), fitted.data(), c.data(), low.data(), high.data(),
                        t.data(), level.data(), fisher, confidence);
    return done == 1 ? fisher : 0.0;
}
