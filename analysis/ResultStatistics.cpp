/*
 * Derives the statistics of a fit from the state that Prepare1Res leaves in DataCommon.
 * DescribeFit does the main computation, taking leverages and Cook's distances from RowInfluences;
 * StatisticsOfFitInHand adds what depends on the whole run, namely the counts of fits, the
 * equivalents and the permutation test. StatisticsOfResult prepares a stored result first and so
 * replaces the fit in hand.
 */
#include "analysis/ResultStatistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/ExternalValidation.h"
#include "analysis/FactorNames.h"
#include "analysis/Regression.h"
#include "analysis/ResultRows.h"
#include "workspace/DataCommon.h"

RowInfluence RowInfluences(const DataCommon& dc)
{
    RowInfluence influence;
    const int n = dc.rowCount;
    const int k = dc.iCurNumberFactor + 1;
    std::array<const double*, kMaxFactors> columns{};
    for (int j = 0; j < k; ++j) columns[j] = dc.regX.data() + static_cast<std::size_t>(j) * dc.family().seqCount;
    // A negative row count must not turn into a huge unsigned size.
    std::vector<double> leverage(static_cast<std::size_t>(std::max(n, 0)));
    if (n <= 0 || !Leverages(n, k, columns, leverage.data())) return influence;
    const double residualMeanSquare = dc.ResidualMeanSquare();
    for (int i = 0; i < n; ++i) {
        const double residual = dc.dRealAct[i] - dc.fitted[i];
        const double free = 1 - leverage[i];
        // A leverage of 1 (up to rounding) leaves the protein's own prediction undefined.
        const bool alone = !(free > 1e-12);
        // With residual 2, one factor, mean square 4 and leverage 0.5 this is 4 / (2 * 4) * 0.5 /
        // 0.25 = 1.
        influence.cooksDistance.push_back(alone ? std::numeric_limits<double>::infinity()
                                                : residual * residual / ((k + 1) * residualMeanSquare) * leverage[i]
                                                      / (free * free));
    }
    // Moved only now because the loop still reads the local vector; an early return therefore
    // leaves both vectors empty.
    influence.leverage = std::move(leverage);
    return influence;
}

std::int64_t CombinationsTried(const DataCommon& dc)
{
    // Every step but the last of a whole run finds a next combination; a run cut short
    // is counted one too many, which only makes the Bonferroni bound a little safer.
    return dc.results().evaluatedCount + 1;
}

// With 100 combinations and two kept results that have 3 and 1 equivalents, this gives 96. The
// floor of 1 keeps the count usable as a factor.
std::int64_t DistinctFitsTried(const DataCommon& dc)
{
    std::int64_t repeats = 0;
    for (int r = 0; r < dc.results().count && r < static_cast<int>(dc.results().equivalentFits.size()); ++r)
        repeats += static_cast<std::int64_t>(dc.results().equivalentFits[static_cast<std::size_t>(r)].size());
    return std::max<std::int64_t>(CombinationsTried(dc) - repeats, 1);
}

const std::vector<ResultRecord>& EquivalentsOf(const DataCommon& dc, const ResultRecord& result)
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<ResultRecord> none;
    for (int r = 0; r < dc.results().count && r < static_cast<int>(dc.results().equivalentFits.size()); ++r)
        if (dc.results().records[static_cast<std::size_t>(r)] == result) return dc.results().equivalentFits[static_cast<std::size_t>(r)];
    return none;
}

ResultStatistics DescribeFit(const DataCommon& dc, std::int64_t combinations, std::int64_t distinctFits)
{
    ResultStatistics s;
    const int n = dc.rowCount;
    const int k = dc.iCurNumberFactor + 1;
    s.n = n;
    s.k = k;
    s.fisher = dc.dFisher;
    s.confidence = dc.dTrust;
    ResultRecord rating;
    // Rated into a scratch record to get the same logP as the table uses; the confidence reported
    // is the one already in dc.
    RateFit(k, n - k - 1, dc.dFisher, rating);
    s.logP = rating.logP;
    s.pValue = std::exp(s.logP);
    s.combinations = combinations;
    s.distinctFits = distinctFits;
    const double tried = static_cast<double>(std::max<std::int64_t>(distinctFits, 1));
    // Added as logarithms, so the result survives even where the p-value itself underflows to 0.
    // The cap at 0 is a probability of 1: p = 0.001 gives 0.05 over 50 fits, but 1 over 2000.
    s.logBonferroniP = std::min(0.0, s.logP + std::log(tried));
    s.bonferroniP = std::exp(s.logBonferroniP);
    const ExternalValidation external = ValidateOnGrayed(dc);
    s.q2External = external.q2;
    s.rmsep = external.rmsep;
    s.externalCount = external.n;
    s.complete = dc.results().runNote.empty();
    s.r2 = dc.CorrelationValue();
    s.residualMeanSquare = dc.ResidualMeanSquare();
    const int nu = n - k - 1;
    // For n = 10, k = 2 and R² = 0.8 this is 1 - 0.2 * 9 / 7, about 0.743.
    s.adjustedR2 = 1 - (1 - s.r2) * (n - 1) / nu;

    const RowInfluence influence = RowInfluences(dc);
    double mean = 0, sst = 0, press = 0;
    for (int i = 0; i < n; ++i) mean += dc.dRealAct[i] / n;
    for (int i = 0; i < n; ++i) sst += (dc.dRealAct[i] - mean) * (dc.dRealAct[i] - mean);
    // Without leverages or any spread in the activities, Q² and Cook's distance are undefined.
    // Writing the test as !(sst > 0) also catches a NaN; the fields set above remain valid.
    if (influence.leverage.empty() || !(sst > 0)) {
        s.q2 = s.maxCooksDistance = std::numeric_limits<double>::quiet_NaN();
        return s;
    }
    const std::vector<int> sequences = RegressionRowSequences(dc);
    int most = -1;
    for (int i = 0; i < n; ++i) {
        const double residual = dc.dRealAct[i] - dc.fitted[i];
        const double free = 1 - influence.leverage[i];
        const bool alone = !(free > 1e-12);
        // Dividing by 1 - leverage gives the error of predicting a protein from a fit without it:
        // residual 1 at leverage 0.5 counts as 2 and adds 4. A single NaN carries through the sum
        // and makes Q² NaN.
        press += alone ? std::numeric_limits<double>::quiet_NaN() : (residual / free) * (residual / free);
        const double cooks = influence.cooksDistance[i];
        // The first row is taken unconditionally, and on a tie the earlier row stays.
        if (most < 0 || cooks > s.maxCooksDistance) {
            s.maxCooksDistance = cooks;
            most = i;
        }
    }
    s.q2 = 1 - press / sst;
    // Regression rows skip proteins that lack a factor value, so a row number has to be mapped to
    // a family index before the name is looked up.
    if (most >= 0 && most < static_cast<int>(sequences.size())) s.maxCooksProtein = dc.family().seq[sequences[most]].name;
    return s;
}

ResultStatistics StatisticsOfFitInHand(const DataCommon& dc)
{
    ResultStatistics statistics = DescribeFit(dc, CombinationsTried(dc), DistinctFitsTried(dc));
    // dc.res is the copy Prepare1Res took, so it is found in the table by comparing whole records.
    for (const ResultRecord& other : EquivalentsOf(dc, dc.res)) statistics.equivalents.push_back(FactorNames(dc, other));
    statistics.equivalentFits = 1 + static_cast<int>(statistics.equivalents.size());
    statistics.permutations = dc.results().permutationTest.Permutations();
    // Without permutations the field keeps its NaN default.
    if (statistics.permutations > 0) statistics.familywiseP = dc.results().permutationTest.FamilywiseP(statistics.logP);
    return statistics;
}

bool StatisticsOfResult(DataCommon& dc, int r, ResultStatistics& statistics)
{
    if (dc.Prepare1Res(r) < 0) return false;
    statistics = StatisticsOfFitInHand(dc);
    return true;
}
