#include "analysis/Combinations.h"

#include <algorithm>
#include <vector>

double FactorCount(const FactorSet& set)
{
    // From each first column the frame grows from minFrame up to maxFrame or the site's
    // end; the first column moves on while a minimal frame still fits. A minimal frame
    // longer than the site gives the one frame at the site's start.
    double frames = 0;
    const int lastBegin = std::max(set.siteBegin, set.siteEnd - set.minFrame);
    for (int b = set.siteBegin; b <= lastBegin; ++b) {
        const int largest = std::max(set.minFrame, std::min(set.maxFrame, set.siteEnd - b));
        frames += largest - set.minFrame + 1;
    }
    return frames * std::max(set.functionCount, 0) * std::max(set.propertyCount, 0);
}

double CombinationCount(const std::array<FactorSet, kFactorSets>& sets, int setCount, int minFactors,
                        int maxFactors)
{
    setCount = std::clamp(setCount, 0, kFactorSets);
    const int first = std::max(minFactors, 1);
    const int last = std::max(first, std::min(maxFactors, setCount));
    if (first > setCount) return 0;
    // byCount[n]: the combinations of n factors from the sets seen so far.
    std::vector<double> byCount(setCount + 1, 0.0);
    byCount[0] = 1;
    for (int s = 0; s < setCount; ++s) {
        const double factors = FactorCount(sets[s]);
        for (int n = s + 1; n >= 1; --n) byCount[n] += byCount[n - 1] * factors;
    }
    double total = 0;
    for (int n = first; n <= last; ++n) total += byCount[n];
    return total;
}
