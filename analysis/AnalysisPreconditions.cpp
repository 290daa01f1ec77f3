/*
 * Tests the workspace in a fixed order and stops at the first obstacle, so the factor sets are
 * repaired only once the family, the properties and the activities have passed.
 */
#include "analysis/AnalysisPreconditions.h"

#include <algorithm>

#include "workspace/DataCommon.h"

namespace {

constexpr int kStringNoFamily = 115;
constexpr int kStringNoProperties = 116;
constexpr int kStringActivitiesEqual = 92;
constexpr int kStringTooFewSets = 84;

} // namespace

int AnalysisRefusal(DataCommon& common)
{
    if (common.family().seqCount <= 0) return kStringNoFamily;
    if (common.properties().count <= 0) return kStringNoProperties;
    const auto active = common.family().seq.begin();
    const auto activeEnd = active + std::clamp(common.family().activeCount, 0, common.family().seqCount);
    const double first = common.family().seq[0].activity;
    // all_of holds on an empty range, so an active count of 0 or less is refused here too.
    if (std::all_of(active, activeEnd, [first](const SequenceRecord& r) { return r.activity == first; }))
        return kStringActivitiesEqual;
    if (common.RepairFactorSets() < common.settings().minFactors) return kStringTooFewSets;
    return 0;
}
