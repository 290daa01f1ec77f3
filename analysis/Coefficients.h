#pragma once
// The coefficients of one fit with their statistics: what a reader needs to reproduce the
// fit and to judge each term, and what prediction builds on. Computed from the fit that
// DataCommon::Prepare1Res set up; nothing is stored in the result table.

#include <string>
#include <vector>

class DataCommon;

struct CoefficientStatistics {
    std::string term; // "intercept", or the factor as the CSV table names it
    double estimate = 0.0;
    double standardError = 0.0;
    double t = 0.0;    // estimate / standard error, with its sign
    double logP = 0.0; // natural logarithm of the two-sided p-value of t
    double ciLow = 0.0, ciHigh = 0.0; // 95% confidence interval, from the exact Student quantile
    // The estimate in standard deviations of the activity per standard deviation of the
    // factor; NaN for the intercept.
    double standardized = 0.0;
    // Variance inflation factor 1 / (1 − R²) of the factor on the other factors; NaN for
    // the intercept.
    double vif = 0.0;
};

// Intercept first, then the factors in slot order; empty when the fit in hand cannot be
// solved.
std::vector<CoefficientStatistics> CoefficientsOfFitInHand(const DataCommon& dc);

// The header line of the coefficients CSV, without its line end.
extern const char* const kCoefficientsCsvHeader;

// The rows of the fit in hand, as result `rank` (1-based).
std::string CoefficientsCsvRows(const DataCommon& dc, int rank);

// Every coefficient of every kept result (each set up with Prepare1Res in turn), rank
// 1-based, numbers with 17 significant digits, lines ending in CRLF.
std::string CoefficientsCsv(DataCommon& dc);

// Writes CoefficientsCsv to path atomically; false, with the reason in `error`, when it
// cannot be written or the results memory is gone.
bool WriteCoefficientsCsv(DataCommon& dc, const std::string& path, std::string* error = nullptr);
