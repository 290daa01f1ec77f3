/*
 * Collects the alignment columns of a frame together with those near it in space, and writes such
 * a set as text. The work is done in a vector of marks, one per column: it is cleared, the frame
 * is marked, the neighbour search adds its marks, and the marked columns are read off in ascending
 * order.
 */
#include "struct3d/SpatialSite.h"

#include <algorithm>
#include <utility>

#include "struct3d/SpatialNeighbours.h"
#include "workspace/DataCommon.h"

std::vector<int> SpatialSiteColumns(DataCommon& dc, const FactorSlot& slot)
{
    // This form overwrites the workspace's own marks; concurrent callers need the other one, each
    // with its own vector.
    return SpatialSiteColumns(std::as_const(dc), slot, dc.neighbourFlags);
}

std::vector<int> SpatialSiteColumns(const DataCommon& dc, const FactorSlot& slot, std::vector<int>& flags)
{
    // One mark per column of the alignment, however long it has grown.
    flags.assign(std::max(flags.size(), static_cast<std::size_t>(std::max(dc.family().alignLength, 0))), 0);
    const int columns = std::min(dc.family().alignLength, static_cast<int>(flags.size()));
    // Frame limits may come from a hand-edited project file: add without overflow.
    const int end = static_cast<int>(std::min<long long>(columns, 0LL + slot.frameBegin + slot.frameSize));
    // Marking the frame first keeps its columns in the site even where the structure has gaps.
    for (int c = std::max(slot.frameBegin, 0); c < end; ++c) flags[static_cast<std::size_t>(c)] = 1;
    SearchNeighboursInto(dc, slot.frameBegin, end, flags);
    std::vector<int> site;
    for (int c = 0; c < columns; ++c)
        if (flags[static_cast<std::size_t>(c)]) site.push_back(c);
    return site;
}

std::string SiteEnvironmentText(const DataCommon& dc, const Site& site)
{
    std::vector<int> flags(dc.neighbourFlags.size(), 0);
    const FactorSlot frame{.frameBegin = site.begin, .frameSize = site.end - site.begin};
    const std::vector<int> columns = SpatialSiteColumns(dc, frame, flags);
    std::string text = "(";
    // Joins runs of columns and counts from 1: columns 4, 5, 6 and 9 give "(5-7,10,)", and no
    // columns give "()".
    for (std::size_t k = 0; k < columns.size();) {
        std::size_t last = k;
        while (last + 1 < columns.size() && columns[last + 1] == columns[last] + 1) ++last;
        text += std::to_string(columns[k] + 1);
        if (last > k) {
            text += '-';
            text += std::to_string(columns[last] + 1);
        }
        text += ",";
        k = last + 1;
    }
    return text + ")";
}
