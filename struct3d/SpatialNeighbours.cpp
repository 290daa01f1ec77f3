// Spatial neighbours: the alignment columns whose structure residues lie within the cutoff
// radius of a residue of a frame.

#include "struct3d/SpatialNeighbours.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "struct3d/ResidueTypes.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kMaxResiduePoints = 20; // CA and at most 19 atoms per residue in the all-atom search

enum AtomMode { kAllAtoms = 0, kCAAtoms = 1, kCAAndCBAtoms = 2 };

struct Point {
    double x, y, z;
};

// The points of residue r that the mode compares: its CA first, then CB or all its atoms.
void ResiduePoints(const DataCommon& dc, int r, int mode, std::vector<Point>& points)
{
    points.clear();
    points.push_back({dc.structure().caX[r], dc.structure().caY[r], dc.structure().caZ[r]});
    if (mode == kCAAtoms || dc.structure().firstAtom.size() != static_cast<std::size_t>(dc.structure().residueCount) + 1) return;
    const int first = dc.structure().firstAtom[r], end = std::min<int>(dc.structure().firstAtom[r + 1], dc.structure().atomX.size());
    if (mode == kCAAndCBAtoms) {
        const int cb = first + kCBSlot;
        if (cb < end) points.push_back({dc.structure().atomX[cb], dc.structure().atomY[cb], dc.structure().atomZ[cb]});
        return;
    }
    for (int a = first; a < end && static_cast<int>(points.size()) < kMaxResiduePoints; ++a)
        points.push_back({dc.structure().atomX[a], dc.structure().atomY[a], dc.structure().atomZ[a]});
}

// True when the two residues have a pair of points within the cutoff. Each squared distance
// is built one axis at a time and dropped at the first axis beyond the cutoff; in the
// all-atom mode a pair left further than cutoff plus contact radius ends the residue early.
bool Near(const std::vector<Point>& a, const std::vector<Point>& b, double cutoff, double giveUp)
{
    double d = 0;
    for (const Point& p : a) {
        for (const Point& q : b) {
            if (d > giveUp) return false;
            d = (p.x - q.x) * (p.x - q.x);
            if (d > cutoff) continue;
            d += (p.y - q.y) * (p.y - q.y);
            if (d > cutoff) continue;
            d += (p.z - q.z) * (p.z - q.z);
            if (d <= cutoff) return true;
        }
    }
    return false;
}

void MarkNear(const DataCommon& dc, int begin, int end, int mode, std::vector<int>& flags)
{
    if (!dc.Lock3D()) return;
    const int columns = std::max(std::min(dc.family().alignLength, static_cast<int>(dc.family().structSeq.size())), 0);
    // The marks grow with the alignment; existing marks stay.
    if (flags.size() < static_cast<std::size_t>(columns)) flags.resize(static_cast<std::size_t>(columns), 0);
    begin = std::max(begin, 0);
    end = std::min(end, columns);

    // The frame's residues, from the first residue at or after its first column.
    std::vector<std::vector<Point>> frame;
    int w = dc.GetNumOnlyCA(begin);
    for (int j = begin; j < end && w < dc.structure().residueCount; ++j) {
        if (dc.family().structSeq[j] == '-') continue;
        frame.emplace_back();
        ResiduePoints(dc, w++, mode, frame.back());
    }
    if (frame.empty()) return;

    const double cutoff = dc.cutoffSquared;
    const double giveUp = mode == kAllAtoms ? dc.cutoffSquared + dc.contactSquared : std::numeric_limits<double>::infinity();
    std::vector<Point> points;
    int gaps = 0;
    for (int i = 0; i < columns; ++i) {
        if (dc.family().structSeq[i] == '-') {
            ++gaps;
            continue;
        }
        if (flags[i]) continue;
        const int r = i - gaps;
        if (r >= dc.structure().residueCount) break;
        ResiduePoints(dc, r, mode, points);
        for (const auto& framePoints : frame) {
            if (Near(points, framePoints, cutoff, giveUp)) {
                flags[i] = 1;
                break;
            }
        }
    }
}

} // namespace

void DataCommon::MI3D(int begin, int end)
{
    MarkNear(*this, begin, end, kCAAtoms, neighbourFlags);
}

void DataCommon::MI3DCACB(int begin, int end)
{
    ui.setWaitCursor(true);
    MarkNear(*this, begin, end, kCAAndCBAtoms, neighbourFlags);
    ui.setWaitCursor(false);
}

void DataCommon::MI3DAll(int begin, int end)
{
    ui.setWaitCursor(true);
    MarkNear(*this, begin, end, kAllAtoms, neighbourFlags);
    ui.setWaitCursor(false);
}

void SearchNeighboursInto(const DataCommon& dc, int begin, int end, std::vector<int>& flags)
{
    const int mode = dc.settings().showAtoms == kAllAtoms || dc.settings().showAtoms == kCAAndCBAtoms ? dc.settings().showAtoms : kCAAtoms;
    MarkNear(dc, begin, end, mode, flags);
}

void DataCommon::SearchNeighbours(int begin, int end) { SearchNeighboursInto(*this, begin, end, neighbourFlags); }

void DataCommon::MakeInter()
{
    if (family_.alignLength <= 0) return;
    neighbourFlags.assign(std::max<std::size_t>(static_cast<std::size_t>(family_.alignLength), family_.structSeq.size()), 0);
    if (sites_.count <= 0 || sites_.current < 0 || sites_.current >= sites_.count) return;
    Site& current = sites_.list[sites_.current];
    current.begin = std::min(current.begin, family_.alignLength - 1);
    current.end = std::min(current.end, family_.alignLength);
    for (int c = std::max(current.begin, 0); c < current.end; ++c) neighbourFlags[c] = 1;
    if (!Lock3D()) return;
    if (!view_.showNeighbours) return;
    switch (settings_.showAtoms) {
    case kAllAtoms: MI3DAll(current.begin, current.end); break;
    case kCAAndCBAtoms: MI3DCACB(current.begin, current.end); break;
    default: MI3D(current.begin, current.end); break;
    }
}
