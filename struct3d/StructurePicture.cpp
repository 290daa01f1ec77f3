// The pens of the 3D picture, the strokes of one residue and the three kinds of picture.

#include "struct3d/StructurePicture.h"

#include <algorithm>
#include <span>

#include "struct3d/ResidueTypes.h"
#include "workspace/DataCommon.h"

namespace {

// Picture coordinates are whole pixels, truncated.
int Pixel(double v)
{
    // The cast cuts towards zero, so 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(v);
}

// One stroke of a side chain: a line to an atom slot, or a move to it.
struct Stroke {
    bool draw;
    // Index into the atoms of one residue, not into the atom columns of the whole structure.
    int slot;
};
constexpr Stroke To(int slot)
{
    return {true, slot};
}
// Lifts the pen back to a branching atom, so that a second branch starts there without a line
// being drawn.
constexpr Stroke Move(int slot)
{
    return {false, slot};
}

// The bonds of each side chain from the CA, walking the slots N 0, C 1, O 2, CB 3, side chain 4...
// Rings are closed by returning to their first atom.
std::span<const Stroke> SideChainStrokes(char letter)
{
    static constexpr Stroke ala[] = {To(3)};
    static constexpr Stroke cysSer[] = {To(3), To(4)};
    static constexpr Stroke thrVal[] = {To(3), To(4), Move(3), To(5)};
    // Forks at slot 4: CA to 3, 4 and 5, then back to 4 without drawing, and on to 6.
    static constexpr Stroke aspLeuAsn[] = {To(3), To(4), To(5), Move(4), To(6)};
    static constexpr Stroke gluGln[] = {To(3), To(4), To(5), To(6), Move(5), To(7)};
    static constexpr Stroke ile[] = {To(3), To(4), To(6), Move(3), To(5)};
    static constexpr Stroke lys[] = {To(3), To(4), To(5), To(6), To(7)};
    static constexpr Stroke met[] = {To(3), To(4), To(5), To(6)};
    // The ring closes through the backbone, so the last stroke ends at N, slot 0.
    static constexpr Stroke pro[] = {To(3), To(4), To(5), To(0)};
    static constexpr Stroke arg[] = {To(3), To(4), To(5), To(6), To(7), To(8), Move(7), To(9)};
    static constexpr Stroke phe[] = {To(3), To(4), To(5), To(7), To(9), To(8), To(6), To(4)};
    static constexpr Stroke his[] = {To(3), To(4), To(5), To(7), To(8), To(6), To(4)};
    static constexpr Stroke tyr[] = {To(3), To(4), To(5), To(7), To(9), To(8), To(6), To(4), Move(9), To(10)};
    // Two rings share the bond between slots 8 and 6. The first run closes at 4; the second leaves
    // from 6 and ends at 8, so the shared bond is drawn once.
    static constexpr Stroke trp[] = {To(3), To(4), To(5), To(7), To(8), To(6), To(4),
                                     Move(6), To(9), To(11), To(12), To(10), To(8)};
    switch (letter) {
    case 'A': return ala;
    case 'C':
    case 'S': return cysSer;
    case 'T':
    case 'V': return thrVal;
    case 'D':
    case 'L':
    case 'N': return aspLeuAsn;
    case 'E':
    case 'Q': return gluGln;
    case 'I': return ile;
    case 'K': return lys;
    case 'M': return met;
    case 'P': return pro;
    case 'R': return arg;
    case 'F': return phe;
    case 'H': return his;
    case 'Y': return tyr;
    case 'W': return trp;
    // Glycine and unlisted letters have no strokes, so DrawResid draws nothing for them.
    default: return {};
    }
}

constexpr int kMaxSlots = 13; // tryptophan: N, C, O, CB and nine side-chain atoms
constexpr int kCASlotsMode = 2; // showAtoms value "CA & CB"

PenStyle PenOf(const Style3D& style)
{
    return {style.colour, std::max(style.size, 0)};
}

// A residue beyond the end of residueClass gets class 0, and a value out of range becomes
// kProteinClass, so the result can index the class styles.
int ClassOf(const DataCommon& dc, int residue)
{
    const int c = residue < static_cast<int>(dc.residueClass.size()) ? dc.residueClass[residue] : 0;
    return c >= 0 && c < kResidueClasses ? c : kProteinClass;
}

} // namespace

// Copies the settings into per-class pens. The styles lie in one flat array, kElementsPerClass
// entries to a class, so class 2 starts at 2 * kElementsPerClass. The pictures take the CA radius
// from this copy, so changed settings show there after another call.
void DataCommon::BrPen()
{
    drawingObjects.background = settings_.background3D;
    for (int c = 0; c < kResidueClasses; ++c) {
        const int base = c * kElementsPerClass;
        ClassStyle& cls = drawingObjects.classes[c];
        cls.backbone = PenOf(settings_.style3D[base + kBackboneElement]);
        cls.sideChain = PenOf(settings_.style3D[base + kSideChainElement]);
        cls.caColour = settings_.style3D[base + kCAElement].colour;
        cls.caRadius = std::max(settings_.style3D[base + kCAElement].size, 0);
    }
    drawingObjects.made = true;
}

void DataCommon::DelBrPen()
{
    drawingObjects = DrawingObjects{};
}

// The depth test relies on a larger z being nearer the viewer, as in the ascending drawing order.
// C and O are drawn as one stroke and follow the depth of C alone; the z of O is not looked at.
void DataCommon::DrawChainCA(PictureCanvas& canvas, int radius, AtomPoint ca, AtomPoint n, AtomPoint c,
                             AtomPoint o) const
{
    auto bondToN = [&] {
        canvas.MoveTo(ca.x, ca.y);
        canvas.LineTo(n.x, n.y);
    };
    auto bondsToCO = [&] {
        canvas.MoveTo(ca.x, ca.y);
        canvas.LineTo(c.x, c.y);
        canvas.LineTo(o.x, o.y);
    };
    // Bonds to atoms behind the CA go under its circle, the others over it.
    const bool nBehind = ca.z > n.z;
    const bool cBehind = ca.z > c.z;
    if (nBehind) bondToN();
    if (cBehind) bondsToCO();
    // Radius 0 leaves the circle out and the bonds still meet at the CA.
    if (radius > 0) canvas.Circle(ca.x, ca.y, radius);
    if (!nBehind) bondToN();
    if (!cBehind) bondsToCO();
}

// The pen must already stand on the CA, because the first stroke is a line from there. The atoms
// must cover the slots that the letter's strokes name.
void DataCommon::DrawResid(PictureCanvas& canvas, char letter, const AtomPoint* atoms, int mode) const
{
    if (mode == kCASlotsMode) {
        // Glycine has no CB, so there is no atom to draw to.
        if (letter != 'G') canvas.LineTo(atoms[kCBSlot].x, atoms[kCBSlot].y);
        return;
    }
    for (const Stroke& stroke : SideChainStrokes(letter)) {
        const AtomPoint& p = atoms[stroke.slot];
        if (stroke.draw) canvas.LineTo(p.x, p.y);
        else canvas.MoveTo(p.x, p.y);
    }
}

// A distance of 10 shifts the second picture by one whole viewCentre: with viewCentre 200 it
// starts at 400, with distance 5 at 300.
int StructurePicture::StereoOrigin(const DataCommon& dc)
{
    return dc.view().viewCentre + dc.view().viewCentre * dc.settings().stereoDistance / 10;
}

// firstAtom needs one entry more than there are residues: the extra one holds the total atom
// count, so that firstAtom[r + 1] also ends the last residue. The size is tested first, which
// keeps the read of firstAtom[n] in range.
bool StructurePicture::HasAtoms(const DataCommon& dc)
{
    const std::size_t n = dc.structure().residueCount;
    return dc.structure().firstAtom.size() == n + 1 && dc.structure().atomY.size() == static_cast<std::size_t>(dc.structure().atomCount) &&
           dc.structure().atomZ.size() == dc.structure().atomY.size() && dc.structure().atomCount == dc.structure().firstAtom[n];
}

// The x column is a parameter because the two eyes of a stereo pair differ in x alone; y is
// shared.
void StructurePicture::DrawSimple(const std::vector<double>& x, int origin)
{
    canvas.SetOrigin(origin, dc.view().viewCentre);
    canvas.SelectTrace();
    for (int i = 1; i < dc.structure().residueCount; ++i) {
        // An unlinked residue starts a new piece, so chain breaks stay open in the trace.
        if (!dc.structure().linkedToPrevious[i]) continue;
        canvas.MoveTo(Pixel(x[i - 1]), Pixel(dc.structure().caY[i - 1]));
        canvas.LineTo(Pixel(x[i]), Pixel(dc.structure().caY[i]));
    }
    // Puts the origin back, so the shift does not carry over into later drawing on the canvas.
    canvas.SetOrigin(0, 0);
}

void StructurePicture::Draw(const std::vector<double>& x, int origin)
{
    canvas.SetOrigin(origin, dc.view().viewCentre);
    for (int k = 0; k < dc.structure().residueCount; ++k) {
        // The order runs from far to near, so nearer residues paint over those behind them. It
        // must hold a valid residue index for each k.
        const int r = dc.structure().drawOrder[k];
        const int c = ClassOf(dc, r);
        canvas.SelectBackbone(c);
        const int radius = dc.drawingObjects.classes[c].caRadius;
        if (radius > 0) canvas.Circle(Pixel(x[r]), Pixel(dc.structure().caY[r]), radius);
        // The bond goes to the neighbour in the stored sequence, r - 1, not to the residue drawn
        // just before, and it takes the pen of residue r.
        if (r > 0 && dc.structure().linkedToPrevious[r]) {
            canvas.MoveTo(Pixel(x[r - 1]), Pixel(dc.structure().caY[r - 1]));
            canvas.LineTo(Pixel(x[r]), Pixel(dc.structure().caY[r]));
        }
    }
    canvas.SetOrigin(0, 0);
}

// Needs the layout that HasAtoms checks, with N, C and O in the first three slots of a residue.
void StructurePicture::DrawAll(const std::vector<double>& residueXs, const std::vector<double>& atomXs, int origin)
{
    canvas.SetOrigin(origin, dc.view().viewCentre);
    AtomPoint atoms[kMaxSlots];
    for (int k = 0; k < dc.structure().residueCount; ++k) {
        const int r = dc.structure().drawOrder[k];
        const int c = ClassOf(dc, r);
        const int first = dc.structure().firstAtom[r];
        // The cap keeps the copy inside the array. Entries past slots still hold atoms of an
        // earlier residue, so a residue must bring all the slots its letter draws.
        const int slots = std::min(dc.structure().firstAtom[r + 1] - first, kMaxSlots);
        for (int s = 0; s < slots; ++s)
            atoms[s] = {Pixel(atomXs[first + s]), Pixel(dc.structure().atomY[first + s]), Pixel(dc.structure().atomZ[first + s])};
        // Depth is truncated like x and y, so DrawChainCA compares whole units and an atom less
        // than one unit behind the CA can count as level with it.
        const AtomPoint ca{Pixel(residueXs[r]), Pixel(dc.structure().caY[r]), Pixel(dc.structure().caZ[r])};

        canvas.SelectBackbone(c);
        dc.DrawChainCA(canvas, dc.drawingObjects.classes[c].caRadius, ca, atoms[0], atoms[1], atoms[2]);
        if (r > 0 && dc.structure().linkedToPrevious[r]) {
            // Slot 1 is the C of the previous residue; the peptide bond joins it to this residue's
            // N.
            const int previousC = dc.structure().firstAtom[r - 1] + 1;
            canvas.MoveTo(atoms[0].x, atoms[0].y);
            canvas.LineTo(Pixel(atomXs[previousC]), Pixel(dc.structure().atomY[previousC]));
        }
        canvas.SelectSideChain(c);
        // The backbone strokes left the pen elsewhere, and the side chain has to start at the CA.
        canvas.MoveTo(ca.x, ca.y);
        dc.DrawResid(canvas, dc.structure().residueLetter[r], atoms, dc.settings().showAtoms);
    }
    canvas.SetOrigin(0, 0);
}

// While dragging, the cheap trace replaces the full picture whatever the atom settings say. The
// all-atom picture also needs HasAtoms, so a model without complete atom columns falls back to the
// CA picture. In stereo mode the same kind of picture is drawn again with the stereo x columns at
// the second origin.
void StructurePicture::DrawFrame(bool dragging)
{
    const int first = dc.view().viewCentre;
    const int second = StereoOrigin(dc);
    const bool inStereo = dc.settings().stereo != 0;
    if (dragging) {
        DrawSimple(dc.structure().caX, first);
        if (inStereo) DrawSimple(dc.structure().caXStereo, second);
    } else if (dc.settings().readResidues != 0 && dc.settings().showAtoms != 1 && HasAtoms(dc)) {
        DrawAll(dc.structure().caX, dc.structure().atomX, first);
        if (inStereo) DrawAll(dc.structure().caXStereo, dc.structure().atomXStereo, second);
    } else {
        Draw(dc.structure().caX, first);
        if (inStereo) Draw(dc.structure().caXStereo, second);
    }
}
