// The order in which the factors of one set are visited: the frame size runs fastest,
// then the frame's first column, then the property, then the function.

#include "factors/FactorOrder.h"

#include <algorithm>

#include "workspace/DataCommon.h"

namespace {

bool ValidPlace(int set, int k) { return set >= 0 && set < kFactorSets && k >= 0 && k < kMaxFactors; }

// Whether the frame ends before the site does; frame limits may come from a hand-edited
// project file, so the sum must not overflow.
bool EndsInside(int frameBegin, int frameSize, int siteEnd) { return 0LL + frameBegin + frameSize < siteEnd; }

} // namespace

FactorSlot FirstFactor(const FactorSet& t, int siteBegin)
{
    FactorSlot s;
    s.function = t.function[0];
    s.property = t.property.empty() ? 0 : t.property[0];
    s.propertyIndex = 0;
    s.functionIndex = 0;
    s.frameSize = t.minFrame;
    s.frameBegin = siteBegin;
    return s;
}

bool NextFactor(FactorSlot& s, const FactorSet& t, int siteBegin, int siteEnd)
{
    if (EndsInside(s.frameBegin, s.frameSize, siteEnd) && s.frameSize < t.maxFrame) {
        ++s.frameSize;
        return true;
    }
    s.frameSize = t.minFrame;
    if (EndsInside(s.frameBegin, s.frameSize, siteEnd)) {
        ++s.frameBegin;
        return true;
    }
    s.frameBegin = siteBegin;
    if (s.propertyIndex < std::min(t.propertyCount, static_cast<int>(t.property.size())) - 1) {
        ++s.propertyIndex;
        s.property = t.property[s.propertyIndex];
        return true;
    }
    s.propertyIndex = 0;
    s.property = t.property[0];
    if (s.functionIndex < std::min(t.functionCount, kMaxSetFunctions) - 1) {
        ++s.functionIndex;
        s.function = t.function[s.functionIndex];
        return true;
    }
    return false;
}

void DataCommon::InitCalcFactor(int set, int k)
{
    if (!ValidPlace(set, k)) return;
    factorSlot[k] = FirstFactor(factorSets_[set], setSiteBegin[set]);
    CalcFactor(k);
}

int DataCommon::GetCalcFactor(int set, int k)
{
    if (!ValidPlace(set, k)) return 0;
    if (!NextFactor(factorSlot[k], factorSets_[set], setSiteBegin[set], setSiteEnd[set])) return 0;
    CalcFactor(k);
    return 1;
}
