#pragma once
// One factor's values without a combination slot: for callers that compute many factors
// side by side.

#include "factors/FactorSlot.h"

class DataCommon;

// Fills values and missing (one entry per sequence of the family, as the slot columns of
// the workspace) for a factor of a sequence site, function codes 0 to 9. Only reads the
// workspace, so several threads may call it at once while the workspace stays unchanged.
// False for other codes, which only the workspace's slots compute.
bool ComputeSequenceFactor(const DataCommon& dc, const FactorSlot& slot, double* values, int* missing);
