#pragma once
// The kept table of the workspace's last run, its counts and what was measured of it (the
// permutation test, the cross-validation of the search), copied before work that runs
// searches of its own (permutations, folds of a cross-validation) and put back after it:
// each search starts as a new run, which forgets them.

#include <cstdint>
#include <vector>

#include "analysis/NestedValidationSummary.h"
#include "analysis/PermutationSummary.h"
#include "analysis/ResultTable.h"

class DataCommon;

struct KeptTableCopy {
    std::vector<ResultRecord> results;
    EquivalentFits equivalentFits;
    int maxResults = 0;
    int resultCount = 0;
    std::int64_t evaluatedCount = 0;
    PermutationSummary permutationTest;
    NestedValidationSummary nestedValidation;

    static KeptTableCopy Of(const DataCommon& dc);
    void PutBack(DataCommon& dc) const;
};
