// The factor sets as the analysis sees them: which sets are usable, and keeping the
// defined sets ahead of the empty ones.

#include <algorithm>

#include "workspace/DataCommon.h"

namespace {

// Keeps the first count entries of list that lie in [0, limit), in order; returns how many.
template <typename List>
int KeepBelow(List& list, int count, int limit)
{
    const auto end = list.begin() + std::clamp(count, 0, static_cast<int>(list.size()));
    const auto kept = std::remove_if(list.begin(), end, [limit](int v) { return v < 0 || v >= limit; });
    return static_cast<int>(kept - list.begin());
}

} // namespace

int DataCommon::NumFunc() const { return structure_.residueCount > 0 ? kFunctionCount : kSequenceFunctionCount; }

int DataCommon::IsTrueFactor(int set)
{
    if (set < 0 || set >= kFactorSets) return 0;
    FactorSet& t = factorSets_[set];
    const bool usable = [&] {
        if (family_.alignLength <= 0 || family_.seqCount <= 0) return false;
        t.functionCount = KeepBelow(t.function, t.functionCount, NumFunc());
        if (t.functionCount == 0) return false;
        t.propertyCount = KeepBelow(t.property, t.propertyCount, properties_.count);
        if (t.propertyCount == 0) return false;
        if (t.site < 0 || t.site >= sites_.count) return false;
        t.siteBegin = sites_.list[t.site].begin;
        t.siteEnd = sites_.list[t.site].end;
        return true;
    }();
    if (!usable) t.ready = 0;
    return usable ? 1 : 0;
}

int DataCommon::CompactFactorSets()
{
    int k = 0;
    while (k < kFactorSets && factorSets_[k].ready != 0) {
        if (IsTrueFactor(k)) {
            ++k;
            continue;
        }
        std::move(factorSets_.begin() + k + 1, factorSets_.end(), factorSets_.begin() + k);
        factorSets_[kFactorSets - 1].ready = 0;
    }
    return k;
}

void DataCommon::PackFactorSets()
{
    int place = 0;
    for (int i = 0; i < kFactorSets; ++i) {
        if (factorSets_[i].ready == 0) continue;
        if (i > place) {
            factorSets_[place] = factorSets_[i];
            factorSets_[i].ready = 0;
        }
        ++place;
    }
}
