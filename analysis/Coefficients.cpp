/*
 * Derives the statistics of each term by refitting the result in hand and reading the inverse
 * matrix that the regression leaves in its work area, then writes them as CSV. CoefficientsCsv
 * goes through the results by rank: Prepare1Res puts one result into the DataCommon and the row
 * functions read it from there, so each result must be set up just before its rows are made. The
 * whole text is built in memory before it goes to the output file.
 */
#include "analysis/Coefficients.h"

#include <cmath>
#include <limits>

#include "analysis/Distributions.h"
#include "analysis/FactorNames.h"
#include "analysis/FitInHand.h"
#include "analysis/Regression.h"
#include "analysis/ResultsCsv.h"
#include "workspace/OutputFile.h"
#include "workspace/DataCommon.h"

const char* const kCoefficientsCsvHeader = "rank,term,estimate,std_error,t,p_value,ci_low,ci_high,standardized,vif";

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sum of squares about the mean of n values.
double CentredSquares(const double* values, int n)
{
    double mean = 0, squares = 0;
    for (int i = 0; i < n; ++i) mean += values[i] / n;
    for (int i = 0; i < n; ++i) squares += (values[i] - mean) * (values[i] - mean);
    return squares;
}

} // namespace

std::vector<CoefficientStatistics> CoefficientsOfFitInHand(const DataCommon& dc)
{
    FitInHand fit;
    if (!RefitResultInHand(dc, fit)) return {};
    const int n = fit.n;
    const int k = fit.k;
    const RegressionWork& work = fit.work;
    const auto& coef = fit.coef;
    const auto& columns = fit.columns;
    const int nu = n - k - 1;
    // The 0.975 quantile leaves 2.5% in each tail, which gives the two-sided 95% interval.
    const double tCritical = StudentQuantile(nu, 0.975);
    const double activitySpread = std::sqrt(CentredSquares(dc.dRealAct.data(), n));
    std::vector<CoefficientStatistics> rows;
    for (int j = 0; j <= k; ++j) {
        // Term j sits at diagonal place j + 1, the intercept first. The negated test also catches
        // NaN, and one bad entry drops the whole fit rather than a single row.
        const double inverse = work.packed[PackedIndex(j + 1, j + 1)];
        if (!(inverse > 0)) return {};
        CoefficientStatistics c;
        c.term = j == 0 ? "intercept" : FactorName(dc, dc.slotSet[j - 1], dc.factorSlot[j - 1]);
        c.estimate = coef[j];
        c.standardError = work.s * std::sqrt(inverse);
        c.t = c.estimate / c.standardError;
        // A standard error of 0 under a nonzero estimate makes t infinite; its p-value is 0, whose
        // logarithm is minus infinity.
        c.logP = std::isfinite(c.t) ? LogStudentTwoSidedP(nu, c.t) : -std::numeric_limits<double>::infinity();
        c.ciLow = c.estimate - tCritical * c.standardError;
        c.ciHigh = c.estimate + tCritical * c.standardError;
        if (j == 0) {
            c.standardized = c.vif = kNaN;
        } else {
            const double factorSquares = CentredSquares(columns[j - 1], n);
            // Sums of squares do in place of standard deviations, since the common divisor
            // cancels. An estimate of 2 with sums 9 and 36 gives 2 * 3 / 6 = 1.
            c.standardized = c.estimate * std::sqrt(factorSquares) / activitySpread;
            // With an intercept, the factors' block of the inverse is the inverse of their
            // centred cross-products, whose diagonal times the factor's spread is its VIF.
            c.vif = inverse * factorSquares;
        }
        rows.push_back(std::move(c));
    }
    return rows;
}

std::string CoefficientsCsvRows(const DataCommon& dc, int rank)
{
    std::string text;
    for (const CoefficientStatistics& c : CoefficientsOfFitInHand(dc)) {
        text += std::to_string(rank);
        text += ',';
        text += CsvField(c.term);
        for (double v : {c.estimate, c.standardError, c.t, std::exp(c.logP), c.ciLow, c.ciHigh, c.standardized, c.vif})
        {
            text += ',';
            text += CsvNumber(v);
        }
        text += "\r\n";
    }
    return text;
}

std::string CoefficientsCsv(DataCommon& dc)
{
    std::string text = kCoefficientsCsvHeader;
    text += "\r\n";
    for (int r = 0; r < dc.results().count; ++r) {
        // A result that cannot be set up ends the table, so the ranks written have no gaps.
        if (dc.Prepare1Res(r) < 0) break;
        text += CoefficientsCsvRows(dc, r + 1);
    }
    return text;
}

bool WriteCoefficientsCsv(DataCommon& dc, const std::string& path, std::string* error)
{
    // Without results there is nothing to lock, and a file with the header line alone is written.
    if (dc.results().count > 0 && !dc.LockMemoryForRes()) {
        if (error) *error = "the results are not in memory";
        return false;
    }
    return WriteOutputFile(path, CoefficientsCsv(dc), error);
}
