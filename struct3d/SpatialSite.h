#pragma once
// The spatial site of a factor's frame, shared by the spatial factor functions and the
// one-result report.

#include <string>
#include <vector>

#include "factors/FactorSlot.h"
#include "workspace/Types.h"

class DataCommon;

// The columns of the slot's frame and every column whose structure residue lies within the
// cutoff of one of the frame's residues in the current atom mode, ascending. The marks are
// left in neighbourFlags.
std::vector<int> SpatialSiteColumns(DataCommon& dc, const FactorSlot& slot);

// The same site with its marks left in flags (one entry per column, sized as
// neighbourFlags). Reads the workspace only, so several threads may search at once, each
// with its own flags.
std::vector<int> SpatialSiteColumns(const DataCommon& dc, const FactorSlot& slot, std::vector<int>& flags);

// A site's spatial environment for the list of sites: "(" then each run of the site's
// columns and their neighbours as "3-5," or "9," (1-based), then ")". Reads the workspace only.
std::string SiteEnvironmentText(const DataCommon& dc, const Site& site);
