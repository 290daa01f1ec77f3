#pragma once
// One factor's values without a combination slot: for callers that compute many factors
// side by side.

#include <vector>

#include "factors/FactorSlot.h"

class DataCommon;

// Fills values and missing (one entry per sequence of the family, as the slot columns of
// the workspace) for a factor of any function code, 0 to 14, exactly as the workspace's
// slots compute it. Spatial sites are marked in siteFlags rather than in neighbourFlags, so
// the function only reads the workspace: several threads may call it at once, each with
// its own siteFlags, while the workspace stays unchanged. False for codes without a function.
bool ComputeFactor(const DataCommon& dc, const FactorSlot& slot, double* values, int* missing,
                   std::vector<int>& siteFlags);
