// Tying the structure to the alignment: loading and closing it from the 3D window, and the
// display classes of its residues.

#include <algorithm>

#include "workspace/DataCommon.h"

namespace {

bool InSite(const Site& s, int column)
{
    return s.begin <= column && column < s.end;
}

} // namespace

int DataCommon::Load3DStructure()
{
    // The old column ranges no longer mean the same residues.
    DropAllSites();
    family_.changed = 1;
    const int ok = structure_.file.empty() ? 0 : StructInMemory(1);
    CompleteSeq();
    MakeInterTmp();
    view_.stale3D = 1;
    return ok;
}

void DataCommon::Close3DStructure()
{
    Free3DBuf();
    family_.changed = family_.seqCount > 0 ? 1 : 0;
    structure_.file.clear();
    structure_.name.clear();
    family_.structSeq.clear();
    CutGap();
    CutFragments();
    MakeInterTmp();
}

void DataCommon::MakeInterTmp()
{
    residueClass.assign(static_cast<std::size_t>(std::max(structure_.residueCount, 0)), 0);
    if (structure_.residueCount <= 0) return;
    SetDistanceBounds();
    if (sites_.current < 0) sites_.current = 0;
    MakeInter();
    if (sites_.count <= 0 && results_.highlightedFrames.empty()) return;

    const bool hasCurrent = sites_.current < sites_.count;
    const int columns = std::min(family_.alignLength, static_cast<int>(family_.structSeq.size()));
    const int residues = std::min(structure_.residueCount, static_cast<int>(residueClass.size()));
    int gaps = 0;
    for (int c = 0; c < columns; ++c) {
        if (family_.structSeq[c] == '-') {
            ++gaps;
            continue;
        }
        const int r = c - gaps;
        if (r >= residues) break;
        const bool inFrame = std::any_of(results_.highlightedFrames.begin(), results_.highlightedFrames.end(),
                                         [c](const Site& frame) { return InSite(frame, c); });
        // The frames of the result in the viewer take the current site's look while shown.
        if (inFrame || (hasCurrent && InSite(sites_.list[sites_.current], c))) {
            residueClass[r] = 2;
        } else if (hasCurrent && view_.showNeighbours && neighbourFlags[c]) {
            residueClass[r] = 3;
        } else {
            for (int k = 0; k < sites_.count; ++k)
                if (k != sites_.current && InSite(sites_.list[k], c)) residueClass[r] = 1;
        }
    }
}
