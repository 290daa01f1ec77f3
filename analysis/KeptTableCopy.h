#pragma once
// The kept table of the workspace's last run and its counts, copied before work that runs
// searches of its own (permutations, folds of a cross-validation) and put back after it.

#include <cstdint>
#include <vector>

#include "analysis/ResultTable.h"

class DataCommon;

struct KeptTableCopy {
    std::vector<ResultRecord> results;
    EquivalentFits equivalentFits;
    int maxResults = 0;
    int resultCount = 0;
    std::int64_t evaluatedCount = 0;

    static KeptTableCopy Of(const DataCommon& dc);
    void PutBack(DataCommon& dc) const;
};
