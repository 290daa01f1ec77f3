#include "analysis/ResultStatistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/Regression.h"
#include "workspace/DataCommon.h"

namespace {

// The sequence of each row of the regression in hand, picked as BuildRegressionRows picks them.
std::vector<int> RowSequences(const DataCommon& dc, int k)
{
    std::vector<int> sequences;
    for (int i = 0; i < dc.activeCount; ++i) {
        bool complete = true;
        for (int j = 0; j < k; ++j) complete = complete && dc.missing[j * dc.seqCount + i] == 0;
        if (complete) sequences.push_back(i);
    }
    return sequences;
}

} // namespace

std::int64_t CombinationsTried(const DataCommon& dc)
{
    // Every step but the last of a whole run finds a next combination; a run cut short
    // is counted one too many, which only makes the Bonferroni bound a little safer.
    return static_cast<std::int64_t>(dc.evaluatedCount) + 1;
}

ResultStatistics DescribeFit(const DataCommon& dc, std::int64_t combinations)
{
    ResultStatistics s;
    const int n = dc.rowCount;
    const int k = dc.iCurNumberFactor + 1;
    s.n = n;
    s.k = k;
    s.fisher = dc.dFisher;
    s.confidence = dc.dTrust;
    ResultRecord rating;
    RateFit(k, n - k - 1, dc.dFisher, rating);
    s.logP = rating.logP;
    s.pValue = std::exp(s.logP);
    s.combinations = combinations;
    const double tried = static_cast<double>(std::max<std::int64_t>(combinations, 1));
    s.bonferroniP = std::min(1.0, std::exp(s.logP + std::log(tried)));
    s.r2 = dc.CorrelationValue();
    s.residualMeanSquare = dc.ResidualMeanSquare();
    const int nu = n - k - 1;
    s.adjustedR2 = 1 - (1 - s.r2) * (n - 1) / nu;

    std::array<const double*, kMaxFactors> columns{};
    for (int j = 0; j < k; ++j) columns[j] = dc.regX.data() + static_cast<std::size_t>(j) * dc.seqCount;
    std::vector<double> leverage(static_cast<std::size_t>(std::max(n, 0)));
    double mean = 0, sst = 0, press = 0;
    for (int i = 0; i < n; ++i) mean += dc.dRealAct[i] / n;
    for (int i = 0; i < n; ++i) sst += (dc.dRealAct[i] - mean) * (dc.dRealAct[i] - mean);
    if (!Leverages(n, k, columns, leverage.data()) || !(sst > 0)) {
        s.q2 = s.maxCooksDistance = std::numeric_limits<double>::quiet_NaN();
        return s;
    }
    const std::vector<int> sequences = RowSequences(dc, k);
    int most = -1;
    for (int i = 0; i < n; ++i) {
        const double residual = dc.dRealAct[i] - dc.fitted[i];
        const double free = 1 - leverage[i];
        // A leverage of 1 (up to rounding) leaves the protein's own prediction undefined.
        const bool alone = !(free > 1e-12);
        press += alone ? std::numeric_limits<double>::quiet_NaN() : (residual / free) * (residual / free);
        const double cooks = alone ? std::numeric_limits<double>::infinity()
                                   : residual * residual / ((k + 1) * s.residualMeanSquare) * leverage[i] / (free * free);
        if (most < 0 || cooks > s.maxCooksDistance) {
            s.maxCooksDistance = cooks;
            most = i;
        }
    }
    s.q2 = 1 - press / sst;
    if (most >= 0 && most < static_cast<int>(sequences.size())) s.maxCooksProtein = dc.seq[sequences[most]].name;
    return s;
}

ResultStatistics StatisticsOfFitInHand(const DataCommon& dc)
{
    ResultStatistics statistics = DescribeFit(dc, CombinationsTried(dc));
    statistics.permutations = dc.permutationTest.Permutations();
    if (statistics.permutations > 0) statistics.familywiseP = dc.permutationTest.FamilywiseP(statistics.logP);
    return statistics;
}

bool StatisticsOfResult(DataCommon& dc, int r, ResultStatistics& statistics)
{
    if (dc.Prepare1Res(r) < 0) return false;
    statistics = StatisticsOfFitInHand(dc);
    return true;
}
