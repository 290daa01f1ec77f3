#include "analysis/PermutationSummary.h"

#include <algorithm>

double PermutationSummary::FamilywiseP(double logP) const
{
    const auto asGood = std::count_if(bestLogP.begin(), bestLogP.end(), [logP](double v) { return v <= logP; });
    return (1.0 + static_cast<double>(asGood)) / (Permutations() + 1.0);
}

double PermutationSummary::MedianBestLogP() const
{
    if (bestLogP.empty()) return 0;
    std::vector<double> sorted = bestLogP;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t half = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
}

double PermutationSummary::BestLogP() const
{
    return bestLogP.empty() ? 0 : *std::min_element(bestLogP.begin(), bestLogP.end());
}
