#pragma once
// The histogram of a permutation test: how good the best fit of each permutation of the
// activities was (−log10 of its p-value), against the observed best fit. Its geometry
// only; the viewer draws it.

#include <vector>

#include "analysis/PermutationSummary.h"

struct NullHistogram {
    double low = 0.0;   // left edge of the first bin, in −log10 p
    double width = 1.0; // of every bin
    std::vector<int> counts;
    double observed = 0.0; // −log10 p of the best kept fit

    double High() const { return low + width * static_cast<double>(counts.size()); }
    int Tallest() const;
};

// `bins` bins spanning every permutation's value and the observed one; no bins without a
// test. observedLogP is the natural logarithm of the best kept p-value.
NullHistogram HistogramOfPermutations(const PermutationSummary& summary, double observedLogP, int bins);
