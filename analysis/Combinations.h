#pragma once
// How many combinations a run will try, for progress displays.

#include <array>

#include "workspace/Limits.h"
#include "workspace/Types.h"

// Factors of one set: every function and property over every frame of its site, in the
// order the run visits them.
double FactorCount(const FactorSet& set);

// Combinations of a run over the first setCount sets, with minFactors to maxFactors factors
// taken from different sets (a range beyond the sets is cut as the run cuts it).
double CombinationCount(const std::array<FactorSet, kFactorSets>& sets, int setCount, int minFactors,
                        int maxFactors);
