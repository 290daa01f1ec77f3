/*
 * Fills the result table from a run, or empties it by zeroing its count while the records stay
 * allocated.
 */
#include <algorithm>

#include "workspace/DataCommon.h"

void DataCommon::KeepRunTable(const std::vector<ResultRecord>& records, EquivalentFits equivalents, std::int64_t steps)
{
    // Overwrites elements in place without growing the vector, so it must already hold at least
    // records.size() of them.
    std::copy(records.begin(), records.end(), results_.records.begin());
    std::move(equivalents.begin(), equivalents.end(), results_.equivalentFits.begin());
    results_.count = static_cast<int>(records.size());
    results_.evaluatedCount = steps;
}

void DataCommon::DropResults()
{
    results_.count = 0;
    results_.highlightedFrames.clear();
}
