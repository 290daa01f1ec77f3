#include "struct3d/SamplePicture.h"

#include "struct3d/ResidueTypes.h"
#include "workspace/DataCommon.h"

namespace {

struct SampleResidue {
    char letter;
    int residueClass;
    AtomPoint ca;
    int firstAtom;
};

// A short stretch of chain with one site residue, the current site and two neighbours.
constexpr SampleResidue kResidues[] = {
    {'P', kProteinClass, {312, 47, 22}, 0},     {'S', kProteinClass, {238, 42, 23}, 6},
    {'Y', kNeighbourClass, {180, 46, 20}, 11}, {'A', kSiteClass, {242, 79, 17}, 22},
    {'Q', kCurrentSiteClass, {174, 95, 18}, 26}, {'F', kNeighbourClass, {114, 96, 16}, 34},
    {'T', kProteinClass, {40, 98, 17}, 44},
};

// The atom slots of the residues above, in slot order (N, C, O, CB, side chain).
constexpr AtomPoint kAtoms[] = {
    // P: N, C, O, CB, CG, CD
    {314, 35, 21}, {282, 50, 22}, {274, 62, 22}, {330, 46, 23}, {340, 37, 22}, {334, 26, 21},
    // S: N, C, O, CB, OG
    {266, 40, 22}, {220, 45, 21}, {196, 45, 22}, {230, 30, 23}, {228, 19, 22},
    // Y: N, C, O, CB, CG, CD1, CD2, CE1, CE2, CZ, OH
    {230, 44, 20}, {218, 58, 18}, {210, 60, 17}, {172, 35, 18}, {186, 24, 19}, {172, 18, 18},
    {212, 21, 17}, {184, 8, 18}, {224, 11, 17}, {210, 2, 18}, {222, 5, 19},
    // A: N, C, O, CB
    {234, 67, 19}, {220, 90, 18}, {226, 100, 18}, {264, 86, 19},
    // Q: N, C, O, CB, CG, CD, OE1, NE2
    {196, 86, 18}, {152, 90, 17}, {148, 79, 17}, {162, 98, 20}, {144, 87, 20}, {156, 73, 21},
    {148, 62, 20}, {174, 73, 22},
    // F: N, C, O, CB, CG, CD1, CD2, CE1, CE2, CZ
    {136, 99, 17}, {88, 100, 17}, {86, 109, 17}, {116, 101, 15}, {112, 116, 15}, {88, 122, 14},
    {136, 124, 15}, {86, 136, 14}, {134, 138, 14}, {108, 144, 14},
    // T: N, C, O, CB, OG1, CG2
    {66, 94, 16}, {26, 102, 15}, {34, 99, 14}, {24, 87, 17}, {22, 76, 17}, {38, 82, 19},
};

// Back to front.
constexpr int kDepthOrder[] = {5, 3, 6, 4, 2, 0, 1};

constexpr std::array<std::array<PointerTip, 2>, kStyles3D> kPointers = {{
    {{{60, 86}, {280, 40}}},
    {{{20, 70}, {320, 28}}},
    {{{236, 29}, {310, 38}}},
    {{{230, 78}, {230, 78}}},
    {{{260, 75}, {260, 75}}},
    {{{244, 76}, {244, 76}}},
    {{{188, 87}, {188, 87}}},
    {{{160, 62}, {160, 62}}},
    {{{174, 82}, {174, 82}}},
    {{{134, 90}, {200, 50}}},
    {{{100, 111}, {210, 18}}},
    {{{114, 84}, {180, 34}}},
}};

} // namespace

void DrawSamplePicture(const DataCommon& dc, PictureCanvas& canvas)
{
    canvas.SetOrigin(0, 0);
    for (const int r : kDepthOrder) {
        const SampleResidue& residue = kResidues[r];
        const AtomPoint* atoms = &kAtoms[residue.firstAtom];
        const int c = residue.residueClass;
        auto drawSideChain = [&] {
            canvas.SelectSideChain(c);
            canvas.MoveTo(residue.ca.x, residue.ca.y);
            dc.DrawResid(canvas, residue.letter, atoms, 0);
        };
        // A side chain behind its CA goes under the backbone.
        const bool sideChainBehind = residue.ca.z > atoms[kCBSlot].z;
        canvas.SelectBackbone(c);
        if (sideChainBehind) drawSideChain();
        canvas.SelectBackbone(c);
        dc.DrawChainCA(canvas, dc.drawingObjects.classes[c].caRadius, residue.ca, atoms[0], atoms[1], atoms[2]);
        if (r > 0) {
            const AtomPoint& previousC = kAtoms[kResidues[r - 1].firstAtom + 1];
            canvas.MoveTo(atoms[0].x, atoms[0].y);
            canvas.LineTo(previousC.x, previousC.y);
        }
        if (!sideChainBehind) drawSideChain();
    }
}

std::array<PointerTip, 2> SamplePointers(int element)
{
    if (element < 0 || element >= kStyles3D) return {};
    return kPointers[element];
}
