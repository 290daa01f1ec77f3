// Drawing the structure: the strokes of residues, the kinds of picture and the stereo pair,
// the default drawing settings and the steps of the palette.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "struct3d/PictureCanvas.h"
#include "struct3d/ResidueTypes.h"
#include "struct3d/Settings3D.h"
#include "struct3d/StructurePicture.h"
#include "support/PdbLines.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "workspace/DataCommon.h"

namespace {

std::string TestData(const std::string& name)
{
    return TestDataDirectory() + "/struct3d/" + name;
}

// Records every call as a short text; lines also as pairs of points.
class RecordingCanvas : public PictureCanvas {
public:
    std::vector<std::string> ops;
    std::vector<std::pair<AtomPoint, AtomPoint>> lines;
    std::vector<int> origins;

    void SetOrigin(int x, int) override
    {
        origins.push_back(x);
        ops.push_back("origin");
    }
    void SelectBackbone(int c) override { ops.push_back("backbone " + std::to_string(c)); }
    void SelectSideChain(int c) override { ops.push_back("side " + std::to_string(c)); }
    void SelectTrace() override { ops.push_back("trace"); }
    void MoveTo(int x, int y) override
    {
        at = {x, y, 0};
        ops.push_back("move");
    }
    void LineTo(int x, int y) override
    {
        // A line starts where the previous call ended, since both MoveTo and LineTo update the
        // current point; one move and two lines give two joined strokes.
        lines.push_back({at, {x, y, 0}});
        at = {x, y, 0};
        ops.push_back("line");
    }
    void Circle(int, int, int) override { ops.push_back("circle"); }

    int count(const std::string& op) const { return static_cast<int>(std::count(ops.begin(), ops.end(), op)); }

private:
    AtomPoint at;
};

class Picture : public ::testing::Test {
protected:
    TempDir dir;
    // Declared before dc, which is constructed with it: members are built in this order and
    // destroyed in reverse.
    ScriptedUserInterface ui;
    DataCommon dc{ui};
};

// Each side chain is drawn bond by bond: every stroke joins two bonded atoms of the residue,
// and every bond of the side chain (with CA-CB, and CD-N of proline) is drawn. The strokes are
// recorded as slot numbers and checked against the geometry of a real structure.
TEST_F(Picture, SideChainStrokesAreExactlyTheBondsOfRealResidues)
{
    dc.SetStructureFile(TestData("1tii.pdb"));
    // Atom mode and subunit choice are set before StructInMemory, which reads with them; argument
    // 0 takes the stored choice without asking.
    dc.SetReadResidues(1);
    dc.SetSubunitChoice(kEverySubunit);
    ASSERT_EQ(dc.StructInMemory(0), 1);
    // CA has its own coordinate arrays and no atom slot, so -1 stands for it; slots 0 to 2 are N,
    // C and O, and kCBSlot starts the side chain.
    constexpr int kCA = -1;
    std::set<char> checked;
    for (int r = 0; r < dc.structure().residueCount; ++r) {
        const char letter = dc.structure().residueLetter[r];
        const int first = dc.structure().firstAtom[r];
        const int slots = dc.structure().firstAtom[r + 1] - first;
        auto position = [&](int slot) {
            if (slot == kCA) return std::array<double, 3>{dc.structure().caX[r], dc.structure().caY[r], dc.structure().caZ[r]};
            return std::array<double, 3>{dc.structure().atomX[first + slot], dc.structure().atomY[first + slot], dc.structure().atomZ[first + slot]};
        };
        // Differences cancel the centring and division by viewScale undoes the scaling, so
        // distances come out in ångströms.
        auto angstroms = [&](int a, int b) {
            const auto p = position(a), q = position(b);
            return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) / dc.structure().viewScale;
        };
        // Side-chain atoms with CA, and N for proline's ring.
        std::vector<int> atoms = {kCA};
        if (letter == 'P') atoms.push_back(0);
        for (int s = kCBSlot; s < slots; ++s) atoms.push_back(s);
        std::set<std::pair<int, int>> bonds;
        bool complete = true;
        for (std::size_t i = 0; i < atoms.size(); ++i)
            for (std::size_t j = i + 1; j < atoms.size(); ++j) {
                const double d = angstroms(atoms[i], atoms[j]);
                if (d < 0.5) complete = false; // a missing atom sits on its parent
                // Bonds are found by distance: a C-S bond of about 1.8 ångströms is within the
                // limit, atoms two bonds apart (about 2.5) are not. CA-N of proline is left out,
                // because it is a backbone bond and not a side-chain stroke.
                if (d < 1.95 && !(atoms[i] == kCA && atoms[j] == 0)) bonds.insert({atoms[i], atoms[j]});
            }
        // With an atom placed on its parent the distances no longer show the bonds, so such a
        // residue is passed over; the count at the end makes sure each type was still checked.
        if (!complete) continue;

        std::vector<AtomPoint> slotPoints;
        // Each slot number goes in as the x coordinate, so a recorded stroke from x 3 to x 4 says
        // directly which two slots were joined.
        for (int s = 0; s < slots; ++s) slotPoints.push_back({s, 0, 0});
        RecordingCanvas canvas;
        // DrawResid starts its first stroke at the current point, so the pen has to be on the CA
        // beforehand.
        canvas.MoveTo(kCA, 0);
        dc.DrawResid(canvas, letter, slotPoints.data(), 0);
        std::set<std::pair<int, int>> drawn;
        for (const auto& [from, to] : canvas.lines) drawn.insert({std::min(from.x, to.x), std::max(from.x, to.x)});
        EXPECT_EQ(drawn, bonds) << "residue " << r << " " << letter;
        EXPECT_EQ(canvas.lines.size(), drawn.size()) << "a bond drawn twice in " << letter;

        RecordingCanvas cb;
        cb.MoveTo(kCA, 0);
        // With 2 as last argument just the CA-CB stroke is drawn, and nothing for glycine, which
        // has no CB.
        dc.DrawResid(cb, letter, slotPoints.data(), 2);
        const std::vector<std::pair<AtomPoint, AtomPoint>> caToCB = {{{kCA, 0, 0}, {kCBSlot, 0, 0}}};
        EXPECT_EQ(cb.lines, letter == 'G' ? decltype(caToCB){} : caToCB) << letter;
        checked.insert(letter);
    }
    EXPECT_EQ(checked.size(), 20u) << "every residue type occurs complete in the entry";
}

// A bond to an atom behind the CA lies under its circle; one level with it or nearer, over it.
TEST_F(Picture, BackboneBondsGoUnderOrOverTheCACircleByDepth)
{
    struct Case {
        int nZ, cZ;
        std::vector<std::string> ops;
    };
    const std::vector<std::string> n = {"move", "line"}, co = {"move", "line", "line"};
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // The CA is at depth 5 and a greater z is nearer. N at 6 and C at 4 therefore gives the C and
    // O strokes, then the circle, then the N stroke; depth 5 itself counts as nearer.
    const Case cases[] = {
        {4, 4, join({n, co, {"circle"}})},
        {6, 6, join({{"circle"}, n, co})},
        {5, 5, join({{"circle"}, n, co})},
        {4, 6, join({n, {"circle"}, co})},
        {6, 4, join({co, {"circle"}, n})},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        dc.DrawChainCA(canvas, 3, {0, 0, 5}, {-5, 0, c.nZ}, {5, 0, c.cZ}, {7, 2, c.cZ});
        EXPECT_EQ(canvas.ops, c.ops) << "N z " << c.nZ << ", C z " << c.cZ;
    }
    RecordingCanvas noCircle;
    dc.DrawChainCA(noCircle, 0, {0, 0, 5}, {-5, 0, 4}, {5, 0, 6}, {7, 2, 6});
    EXPECT_EQ(noCircle.count("circle"), 0);
}

TEST_F(Picture, KindOfPictureAndTheStereoPair)
{
    PdbText pdb;
    // The first three CA atoms are 3.93 and 4.29 ångströms apart, close enough to be linked, which
    // gives two trace lines; the fourth is over 12 away.
    pdb.backbone("ALA", 'A', 1, 0, 0, 0).backbone("SER", 'A', 2, 3.8, 0, 1).backbone("GLY", 'A', 3, 7.6, 0, -1);
    pdb.backbone("LEU", 'A', 4, 20, 0, 0); // too far to be chained
    dir.write("four.pdb", pdb.text);
    dc.SetStructureFile(dir.file("four.pdb"));
    dc.SetReadResidues(1);
    ASSERT_EQ(dc.StructInMemory(1), 1);
    SettingsPart settings = dc.settings();
    // A CA size above zero, since a radius of 0 draws no circles to count.
    settings.style3D[kCAElement].size = 3;
    settings.stereoDistance = 10;
    dc.PutSettings(settings);
    dc.BrPen();
    const int centre = dc.view().viewCentre;
    ASSERT_GT(centre, 0);

    struct Case {
        bool dragging;
        int showAtoms;
        int stereo;
        std::vector<int> origins;
        int traceLines, circles, sideChains;
    };
    // Dragging draws the trace alone. Otherwise each of the four residues has a circle, and side
    // chains are drawn unless showAtoms is 1. A second eye doubles the counts and has its origin
    // at 2 * centre; each eye ends by setting the origin back to 0.
    const Case cases[] = {
        {true, 0, 0, {centre, 0}, 2, 0, 0},
        {true, 0, 1, {centre, 0, 2 * centre, 0}, 4, 0, 0},
        {false, 1, 0, {centre, 0}, 0, 4, 0},
        {false, 1, 1, {centre, 0, 2 * centre, 0}, 0, 8, 0},
        {false, 0, 0, {centre, 0}, 0, 4, 4},
        {false, 2, 1, {centre, 0, 2 * centre, 0}, 0, 8, 8},
    };
    for (const Case& c : cases) {
        dc.SetShowAtoms(c.showAtoms);
        SettingsPart settings = dc.settings();
        settings.stereo = c.stereo;
        dc.PutSettings(settings);
        dc.TurnAll(0, 0, 0); // refreshes the second eye's coordinates
        RecordingCanvas canvas;
        StructurePicture(dc, canvas).DrawFrame(c.dragging);
        EXPECT_EQ(canvas.origins, c.origins);
        EXPECT_EQ(canvas.count("trace"), c.traceLines ? 1 + c.stereo : 0);
        // Backbone and side-chain strokes are recorded as "line" too, so the number equals the
        // trace only while dragging.
        if (c.dragging) {
            EXPECT_EQ(canvas.count("line"), c.traceLines);
        }
        EXPECT_EQ(canvas.count("circle"), c.circles);
        EXPECT_EQ(canvas.count("side 0"), c.sideChains);
    }
}

TEST_F(Picture, DefaultSettingsKeepTheStereoGeometryAndTheReadMode)
{
    SettingsPart settings = dc.settings();
    settings.stereo = 1;
    settings.stereoAngle = 5;
    settings.stereoDistance = 14;
    dc.PutSettings(settings);
    dc.SetReadResidues(1);
    dc.SetShowAtoms(0);
    dc.SetShowNeighbours(1);
    // The settings are fetched anew because the setters above changed them; putting back the older
    // copy would undo the read mode.
    settings = dc.settings();
    settings.drawNonActive3D = 1;
    settings.cutoffRadius = 9;
    for (Style3D& style : settings.style3D) style = {settings.palette[13], 7};
    dc.PutSettings(settings);

    PutDefault3DSettings(dc);

    EXPECT_EQ(dc.settings().stereo, 0);
    EXPECT_EQ(dc.settings().stereoAngle, 5);
    EXPECT_EQ(dc.settings().stereoDistance, 14);
    EXPECT_EQ(dc.settings().readResidues, 1);
    EXPECT_EQ(dc.settings().showAtoms, 1);
    EXPECT_EQ(dc.view().showNeighbours, 0);
    EXPECT_EQ(dc.settings().drawNonActive3D, 0);
    EXPECT_EQ(dc.settings().cutoffRadius, 6);
    // The pens follow at once: silver protein, green site, lime current site, cyan neighbours
    // (readable on the black background).
    const ColorRef colours[kResidueClasses] = {0xC0C0C0, 0x008000, 0x00FF00, 0xFFFF00};
    // Blue is in the high byte and red in the low one, so 0xFFFF00 is cyan.
    EXPECT_EQ(dc.drawingObjects.background, 0x000000u);
    for (int c = 0; c < kResidueClasses; ++c) {
        const ClassStyle& style = dc.drawingObjects.classes[c];
        EXPECT_EQ(style.backbone, (PenStyle{colours[c], 1})) << c;
        EXPECT_EQ(style.sideChain, (PenStyle{colours[c], 1})) << c;
        EXPECT_EQ(style.caColour, colours[c]) << c;
        EXPECT_EQ(style.caRadius, 0) << c;
    }
}

TEST(PaletteSteps, TypedTurnAndScaleSteps)
{
    // Whole degrees from 1 to 359 are accepted, with blanks around them; a full turn, zero,
    // negative numbers, trailing letters and overflowing numbers give no value.
    const std::map<std::string, std::optional<int>> turns = {
        {"10", 10}, {"1", 1}, {"359", 359}, {" 45 ", 45}, {"360", std::nullopt}, {"0", std::nullopt},
        {"-10", std::nullopt}, {"", std::nullopt}, {"12a", std::nullopt}, {"99999999999", std::nullopt}};
    for (const auto& [text, step] : turns) EXPECT_EQ(ParseTurnStep(text), step) << '"' << text << '"';

    // The factor must be above 1, and 3 is still accepted while 3.5 is not. "1.2500009" is cut to
    // "1.250000", which gives exactly 1.25.
    const std::map<std::string, std::optional<double>> scales = {
        {"1.30", 1.3}, {"2.5", 2.5}, {"3", 3.0}, {"3.5", std::nullopt}, {"1", std::nullopt},
        {"0.5", std::nullopt}, {"x", std::nullopt}, {"", std::nullopt}, {"nan", std::nullopt},
        // Only the first eight characters count.
        {"1.2500009", 1.25}};
    for (const auto& [text, step] : scales) EXPECT_EQ(ParseScaleStep(text), step) << '"' << text << '"';
}

} // namespace
