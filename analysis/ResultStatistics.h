#pragma once
// Every statistic of one kept result, as the description, the reports, the CSV table and
// the Python interface show it. Computed from the fit that DataCommon::Prepare1Res sets
// up; nothing here is stored in the result table.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "analysis/ResultTable.h"

class DataCommon;

struct ResultStatistics {
    int n = 0; // proteins in the fit
    int k = 0; // factors
    double fisher = 0.0;
    double confidence = 0.0; // the confidence level of F as the table shows it
    double logP = 0.0;       // natural logarithm of the exact p-value of F
    double pValue = 1.0;     // exp(logP); 0 only where it underflows
    std::int64_t combinations = 0; // combinations the run tried
    std::int64_t distinctFits = 0; // the combinations less those known to repeat a kept fit
    double bonferroniP = 1.0;      // the p-value times the distinct fits, at most 1
    double logBonferroniP = 0.0;   // its natural logarithm, which never underflows
    // From a permutation test of K permutations: (1 + permutations whose best p-value is
    // at most this one's) / (K + 1); NaN without a test.
    int permutations = 0;
    double familywiseP = std::numeric_limits<double>::quiet_NaN();
    double r2 = 0.0;          // coefficient of determination, 1 − SSE/SST
    double adjustedR2 = 0.0;  // 1 − (1 − R²)(n − 1)/(n − k − 1)
    // Leave-one-out cross-validated R², 1 − PRESS/SST, from the leverages without refits;
    // NaN when a protein has leverage 1 (no prediction is possible without it).
    double q2 = 0.0;
    double residualMeanSquare = 0.0; // SSE / (n − k − 1)
    double maxCooksDistance = 0.0;   // the largest Cook's distance over the proteins of the fit
    std::string maxCooksProtein;     // and the name of its protein
    // On the grayed proteins, which never enter a fit (ExternalValidation.h).
    double q2External = 0.0;
    double rmsep = 0.0;
    int externalCount = 0;
    // Factor choices the row stands for: itself and the equivalent fits merged into it.
    int equivalentFits = 1;
    std::vector<std::string> equivalents; // the factors of each equivalent fit, as FactorNames gives them
    bool complete = true; // the run went through every combination
    // A protein with Cook's distance above 1 moves the fit by itself.
    bool Influential() const { return maxCooksDistance > 1; }
};

// The leverage (diagonal of the hat matrix) and Cook's distance of each row of the fit in
// hand; both empty when the design cannot be factorised. A row with leverage 1 has an
// infinite Cook's distance.
struct RowInfluence {
    std::vector<double> leverage;
    std::vector<double> cooksDistance;
};
RowInfluence RowInfluences(const DataCommon& dc);

// The combinations a run of the workspace tried, counted from its steps.
std::int64_t CombinationsTried(const DataCommon& dc);

// What the Bonferroni p-value counts: the combinations tried less the equivalent fits of
// the kept results. Each of those repeats a fit counted already; repeats among fits that
// were not kept are not known (finding them would fingerprint every combination), so the
// count may stay above the number of different fits, which only keeps the bound safe.
std::int64_t DistinctFitsTried(const DataCommon& dc);

// The statistics of the result that Prepare1Res set up, in a run that tried `combinations`
// combinations, `distinctFits` of them counted by the Bonferroni p-value; the family-wise
// p-value and the equivalent fits are left to the caller.
ResultStatistics DescribeFit(const DataCommon& dc, std::int64_t combinations, std::int64_t distinctFits);

// DescribeFit of the result in hand with the workspace's combinations and the family-wise
// p-value of its permutation test, if any.
ResultStatistics StatisticsOfFitInHand(const DataCommon& dc);

// The equivalent fits of a kept result (none for a record not in the table).
const std::vector<ResultRecord>& EquivalentsOf(const DataCommon& dc, const ResultRecord& result);

// Prepare1Res(r), then StatisticsOfFitInHand. False, with nothing computed, when there is
// no result r.
bool StatisticsOfResult(DataCommon& dc, int r, ResultStatistics& statistics);
