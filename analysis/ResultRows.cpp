/*
 * Selects the family members that have a value for every factor of the result in hand, and
 * evaluates the result's equation for one member. Active members take the family indices below
 * activeCount and grayed ones the rest, so both lists come from one scan over different ranges.
 */
#include "analysis/ResultRows.h"

#include "workspace/DataCommon.h"

namespace {

bool HasEveryFactor(const DataCommon& common, int sequence)
{
    for (int j = 0; j <= common.iCurNumberFactor; ++j)
        if (common.missing[static_cast<std::size_t>(j) * common.family().seqCount + sequence] != 0) return false;
    return true;
}

std::vector<int> CompleteSequences(const DataCommon& common, int first, int end)
{
    std::vector<int> sequences;
    // An empty table has no flags to index, so the answer is an empty list.
    if (common.missing.empty()) return sequences;
    for (int i = first; i < end; ++i)
        if (HasEveryFactor(common, i)) sequences.push_back(i);
    return sequences;
}

} // namespace

std::vector<int> RegressionRowSequences(const DataCommon& common)
{
    return CompleteSequences(common, 0, common.family().activeCount);
}

std::vector<int> PredictableGrayedSequences(const DataCommon& common)
{
    return CompleteSequences(common, common.family().activeCount, common.family().seqCount);
}

double CalculatedActivity(const DataCommon& common, int sequence)
{
    // Missing flags are not consulted here; the index should come from one of the lists above.
    double value = common.coef[0];
    for (int j = 0; j <= common.iCurNumberFactor; ++j)
        value += common.coef[j + 1] * common.factorValues[static_cast<std::size_t>(j) * common.family().seqCount + sequence];
    return value;
}
