#include "struct3d/SpatialSite.h"

#include <algorithm>

#include "workspace/DataCommon.h"

std::vector<int> SpatialSiteColumns(DataCommon& dc, const FactorSlot& slot)
{
    std::fill(dc.neighbourFlags.begin(), dc.neighbourFlags.end(), 0);
    const int columns = std::min(dc.alignLength, static_cast<int>(dc.neighbourFlags.size()));
    // Frame limits may come from a hand-edited project file: add without overflow.
    const int end = static_cast<int>(std::min<long long>(columns, 0LL + slot.frameBegin + slot.frameSize));
    for (int c = std::max(slot.frameBegin, 0); c < end; ++c) dc.neighbourFlags[static_cast<std::size_t>(c)] = 1;
    dc.SearchNeighbours(slot.frameBegin, end);
    std::vector<int> site;
    for (int c = 0; c < columns; ++c)
        if (dc.neighbourFlags[static_cast<std::size_t>(c)]) site.push_back(c);
    return site;
}
