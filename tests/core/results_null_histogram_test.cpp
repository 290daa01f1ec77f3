// The histogram of a permutation test: bins over every permutation and the observed fit.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "results/NullHistogram.h"

namespace {

double LnP(double log10p) { return log10p * std::log(10.0); }

int Counted(const NullHistogram& h) { return std::accumulate(h.counts.begin(), h.counts.end(), 0); }

} // namespace

TEST(NullHistogram, BinsEveryPermutationAndSpansTheObservedFit)
{
    PermutationSummary summary;
    summary.bestLogP = {LnP(-1), LnP(-2.2), LnP(-2.7), LnP(-3.5)};
    const NullHistogram h = HistogramOfPermutations(summary, LnP(-9), 8);
    ASSERT_EQ(h.counts.size(), 8u);
    EXPECT_DOUBLE_EQ(h.low, 1.0);
    EXPECT_DOUBLE_EQ(h.High(), 9.0);
    EXPECT_DOUBLE_EQ(h.observed, 9.0);
    EXPECT_EQ(h.counts, (std::vector<int>{1, 2, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(h.Tallest(), 2);
}

TEST(NullHistogram, KeepsEveryValueWhenTheyAreAlikeOrExact)
{
    PermutationSummary alike;
    alike.bestLogP = {LnP(-2), LnP(-2), LnP(-2)};
    const NullHistogram same = HistogramOfPermutations(alike, LnP(-2), 5);
    EXPECT_GT(same.width, 0.0);
    EXPECT_EQ(Counted(same), 3);

    // An exact fit among the permutations (p = 0) and as the observed fit: at the right edge.
    PermutationSummary exact;
    exact.bestLogP = {LnP(-1), -std::numeric_limits<double>::infinity(), LnP(-4)};
    const NullHistogram edge = HistogramOfPermutations(exact, -std::numeric_limits<double>::infinity(), 3);
    EXPECT_EQ(Counted(edge), 3);
    EXPECT_EQ(edge.counts.back(), 2);
    EXPECT_DOUBLE_EQ(edge.observed, edge.High());

    EXPECT_TRUE(HistogramOfPermutations({}, LnP(-3), 10).counts.empty());
}
