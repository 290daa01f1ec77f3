#pragma once
// What a permutation test found: the best p-value of the same search on each of K
// random permutations of the activities. Against it a kept result gets its family-wise
// p-value, the chance that random activities give a fit at least as good.

#include <vector>

struct PermutationSummary {
    // Natural logarithm of the best p-value of each permutation; empty without a test.
    std::vector<double> bestLogP;

    int Permutations() const { return static_cast<int>(bestLogP.size()); }
    // (1 + permutations whose best p-value is at most p) / (K + 1), for ln p = logP.
    double FamilywiseP(double logP) const;
    // ln of the median and of the smallest of the permutations' best p-values.
    double MedianBestLogP() const;
    double BestLogP() const;
};
