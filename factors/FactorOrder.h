#pragma once
// The order in which the factors of one set are visited, without computing them: the
// frame size runs fastest, then the frame's first column, then the property, then the
// function.

#include "factors/FactorSlot.h"
#include "workspace/Types.h"

// The first factor of set t, whose site starts at siteBegin.
FactorSlot FirstFactor(const FactorSet& t, int siteBegin);

// Moves s to the set's next factor; false when the set is exhausted.
bool NextFactor(FactorSlot& s, const FactorSet& t, int siteBegin, int siteEnd);
