/*
 * Turns the natural-log p-values of a permutation test into equal-width bins of −log10 p, passing
 * twice over the same values: first to find the range, then to count.
 */
#include "results/NullHistogram.h"

#include <algorithm>
#include <cmath>

int NullHistogram::Tallest() const
{
    return counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
}

NullHistogram HistogramOfPermutations(const PermutationSummary& summary, double observedLogP, int bins)
{
    NullHistogram h;
    // Negative, so a smaller p-value lies further right: ln p = −6.908 becomes 3.
    const double perDecade = -1 / std::log(10.0);
    h.observed = observedLogP * perDecade;
    if (summary.bestLogP.empty() || bins < 1) return h;
    // An exact fit (p = 0, −log10 p = ∞) goes to the right edge rather than out of sight.
    double low = std::isfinite(h.observed) ? h.observed : 0.0;
    double high = low;
    for (double logP : summary.bestLogP) {
        if (!std::isfinite(logP)) continue;
        low = std::min(low, logP * perDecade);
        high = std::max(high, logP * perDecade);
    }
    // Values all alike: the bins still have a width.
    if (high - low < 1e-9) {
        low -= 0.5;
        high += 0.5;
    }
    h.low = low;
    h.width = (high - low) / bins;
    h.counts.assign(static_cast<std::size_t>(bins), 0);
    for (double logP : summary.bestLogP) {
        const double place = (logP * perDecade - low) / h.width;
        // The largest value gives place = bins and is clamped into the last bin.
        const int bin = std::isfinite(place) ? static_cast<int>(std::clamp(place, 0.0, bins - 1.0)) : bins - 1;
        ++h.counts[static_cast<std::size_t>(bin)];
    }
    // Has to follow the binning, since High() reads low, width and counts.
    if (!std::isfinite(h.observed)) h.observed = h.High();
    return h;
}
