#pragma once
// The factor matrix of the result that Prepare1Res set up, as CSV (RFC 4180): one row per
// protein of the fit with its activity, factor values, calculated activity, residual,
// leverage and Cook's distance, then one row per predicted grayed protein (group 0, its
// leverage against the fit, no Cook's distance); outside_domain marks the predictions
// whose leverage is above 3(k + 1)/n.

#include <string>
#include <vector>

class DataCommon;

// What the matrix takes from the result's statistics: a name per factor, and a leverage
// and a Cook's distance per row of the fit.
struct FactorMatrixExtras {
    std::vector<std::string> factorNames;
    std::vector<double> leverage;
    std::vector<double> cooksDistance;
};

std::string FactorMatrixCsv(const DataCommon& common, const FactorMatrixExtras& extras);
