// Spatial neighbours of a frame and the spatial site functions.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "struct3d/SpatialSite.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

struct Point {
    double x, y, z;
};

// Structure state set by hand, one view unit per ångström, so that distances are exact.
class SpatialSites : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    // CA positions of the residues, laid on the columns of `row` ('-' = gap).
    void structure(const std::string& row, const std::vector<Point>& cas)
    {
        FamilyPart family = dc.family();
        family.structSeq = row;
        family.alignLength = static_cast<int>(row.size());
        dc.PutFamily(family);
        StructurePart model;
        model.residueCount = static_cast<int>(cas.size());
        for (const Point& p : cas) {
            model.caX.push_back(p.x);
            model.caY.push_back(p.y);
            model.caZ.push_back(p.z);
        }
        model.caXStereo = model.caX;
        model.residueLetter.assign(cas.size(), 'A');
        model.drawOrder.assign(cas.size(), 0);
        model.viewScale = 1;
        dc.PutStructure(model);
        cutoff(5);
    }
    // Atoms of every residue, in slot order (N, C, O, CB, ...).
    void atoms(const std::vector<std::vector<Point>>& perResidue)
    {
        StructurePart model = dc.structure();
        model.firstAtom = {0};
        model.atomX.clear(), model.atomY.clear(), model.atomZ.clear();
        for (const auto& residue : perResidue) {
            for (const Point& p : residue) {
                model.atomX.push_back(p.x);
                model.atomY.push_back(p.y);
                model.atomZ.push_back(p.z);
            }
            model.firstAtom.push_back(static_cast<int>(model.atomX.size()));
        }
        model.atomXStereo = model.atomX;
        model.atomCount = static_cast<int>(model.atomX.size());
        dc.PutStructure(model);
    }
    void cutoff(int radius)
    {
        SettingsPart settings = dc.settings();
        settings.cutoffRadius = radius;
        dc.PutSettings(settings);
        dc.SetDistanceBounds();
    }
    // Marked columns after clearing the marks, marking the frame and searching around it.
    std::string spatialSite(int begin, int end, int mode)
    {
        dc.neighbourFlags.assign(static_cast<std::size_t>(dc.family().alignLength), 0);
        for (int c = begin; c < std::min(end, dc.family().alignLength); ++c) dc.neighbourFlags[c] = 1;
        dc.SetShowAtoms(mode);
        dc.SearchNeighbours(begin, end);
        return marks();
    }
    std::string marks() const
    {
        std::string out;
        for (int c = 0; c < dc.family().alignLength; ++c) out += dc.neighbourFlags[c] ? 'x' : '.';
        return out;
    }
};

TEST_F(SpatialSites, CASearch)
{
    // Residue 1 lies exactly 5 Å from residue 0 along x, residue 2 exactly 5 Å away off the
    // axes, residue 3 at 6 Å, residue 4 at 5.5 Å.
    structure("AAAAA", {{0, 0, 0}, {5, 0, 0}, {0, 3, 4}, {6, 0, 0}, {0, 0, -5.5}});
    struct Case {
        int radius, begin, end;
        const char* expected;
    };
    const Case cases[] = {
        {5, 0, 1, "xxx.."}, // at the cutoff is inside
        {4, 0, 1, "x...."}, // a cutoff below every distance leaves the frame alone
        {6, 0, 1, "xxxxx"},
        {1, 3, 4, ".x.x."}, // residue 3 lies exactly 1 Å from residue 1
        {5, 1, 2, "xx.x."},
    };
    for (const Case& c : cases) {
        cutoff(c.radius);
        EXPECT_EQ(spatialSite(c.begin, c.end, 1), c.expected) << c.radius << " [" << c.begin << "," << c.end << ")";
    }
}

TEST_F(SpatialSites, GapsOfTheStructureRow)
{
    // Columns 1 and 4 are gaps; residues 0..3 sit in columns 0, 2, 3, 5.
    structure("A-AA-A", {{0, 0, 0}, {20, 0, 0}, {3, 0, 0}, {23, 0, 0}});
    EXPECT_EQ(spatialSite(0, 1, 1), "x..x..");
    // A frame on a gap keeps its own column and, with no residue in it, finds nothing.
    EXPECT_EQ(spatialSite(1, 2, 1), ".x....");
    EXPECT_EQ(spatialSite(4, 5, 1), "....x.");
    // A frame starting on a gap takes the residue to its right.
    EXPECT_EQ(spatialSite(1, 3, 1), ".xx..x");
    // A frame reaching past the alignment is cut at its end.
    EXPECT_EQ(spatialSite(5, 9, 1), "..x..x");
}

TEST_F(SpatialSites, CBAndAllAtomSearch)
{
    structure("AAA", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    // Residue 1's CB reaches to 4 Å of residue 0's CA; residue 2 has a far side-chain atom
    // (slot 5) that comes within 2 Å of residue 0's CB.
    atoms({{{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, -1, 0}},
           {{9, 0, 0}, {11, 0, 0}, {11, 1, 0}, {4, 0, 0}},
           {{0, 9, 0}, {0, 11, 0}, {1, 11, 0}, {0, 11, 1}, {0, 8, 0}, {0, -3, 0}}});
    cutoff(5);
    EXPECT_EQ(spatialSite(0, 1, 1), "x..");
    EXPECT_EQ(spatialSite(0, 1, 2), "xx.");
    EXPECT_EQ(spatialSite(0, 1, 0), "xxx");
    EXPECT_EQ(ui.waitCursorDepth, 0);

    // A structure read with CA atoms only: the CB and all-atom modes compare CA atoms.
    StructurePart caOnly = dc.structure();
    caOnly.firstAtom.clear();
    caOnly.atomX.clear(), caOnly.atomY.clear(), caOnly.atomZ.clear();
    dc.PutStructure(caOnly);
    EXPECT_EQ(spatialSite(0, 1, 2), "x..");
    EXPECT_EQ(spatialSite(0, 1, 0), "x..");
}

TEST_F(SpatialSites, NeighboursOfTheCurrentSite)
{
    structure("AAAAA", {{0, 0, 0}, {5, 0, 0}, {20, 0, 0}, {24, 0, 0}, {40, 0, 0}});
    SitesPart sites = dc.sites();
    sites.count = 2;
    sites.list[0] = {2, 3};
    sites.list[1] = {4, 9}; // reaches past the alignment: corrected in place
    sites.current = 0;
    dc.PutSites(sites);
    dc.SetShowNeighbours(0);
    dc.MakeInter();
    EXPECT_EQ(marks(), "..x..");
    dc.SetShowNeighbours(1);
    dc.MakeInter();
    EXPECT_EQ(marks(), "..xx.");

    dc.SelectSite(1);
    dc.MakeInter();
    EXPECT_EQ(marks(), "....x");
    EXPECT_EQ(dc.sites().list[1], (Site{4, 5}));

    sites = dc.sites();
    sites.current = 2; // no current site
    dc.PutSites(sites);
    dc.MakeInter();
    EXPECT_EQ(marks(), ".....");

    // Without a structure only the site itself is marked.
    dc.SelectSite(0);
    dc.Free3DBuf();
    dc.MakeInter();
    EXPECT_EQ(marks(), "..x..");
}

TEST_F(SpatialSites, EnvironmentTextOfEachSiteLeavesTheMarksAlone)
{
    // Columns 2..4 and 8 near each other: site 2-4 lists (3-5,9,); a lone column "7,".
    structure("AAAAAAAAAA", {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {203, 0, 0}, {204, 0, 0}, {300, 0, 0},
                             {400, 0, 0}, {500, 0, 0}, {204, 3, 0}, {600, 0, 0}});
    dc.SetShowAtoms(1);
    dc.neighbourFlags.assign(static_cast<std::size_t>(dc.family().alignLength), 0);
    dc.neighbourFlags[0] = 1; // marks of the current site stay as they are
    EXPECT_EQ(SiteEnvironmentText(dc, Site{2, 3}), "(3-5,9,)");
    EXPECT_EQ(SiteEnvironmentText(dc, Site{6, 7}), "(7,)");
    EXPECT_EQ(SiteEnvironmentText(dc, Site{0, 2}), "(1-2,)");
    EXPECT_EQ(marks(), "x.........");
}

class SpatialFunctions : public SpatialSites {
protected:
    void SetUp() override
    {
        // Property 0: A=1, C=2, D=3, E=4, F=5 ... in table order.
        std::array<double, kPropertyColumns> values{};
        for (int a = 0; a < kPropertyColumns; ++a) values[a] = a + 1;
        PropertyTablePart table = dc.properties();
        table.values = {values};
        table.names = {"rank"};
        table.count = 1;
        dc.PutPropertyTable(table);
        // Columns 0 and 3 are near each other in space, column 1 and 2 far away.
        structure("AAAA", {{0, 0, 0}, {20, 0, 0}, {40, 0, 0}, {0, 4, 0}});
        family({"ACDE", "A-DC", "EEEE"});
    }
    void family(const std::vector<std::string>& rows)
    {
        FamilyPart family = dc.family();
        family.seqCount = static_cast<int>(rows.size());
        family.seq.resize(static_cast<std::size_t>(family.seqCount));
        for (std::size_t i = 0; i < rows.size(); ++i) family.seq[i].aligned = rows[i];
        dc.PutFamily(family);
    }
    std::optional<double> compute(int function, int begin, int size, int i)
    {
        dc.factorSlot[2] = FactorSlot{function, 0, begin, size, 0, 0};
        dc.CalcFactor(2);
        const std::size_t at = static_cast<std::size_t>(2 * dc.family().seqCount + i);
        if (dc.missing.at(at)) return std::nullopt;
        return dc.factorValues.at(at);
    }
};

TEST_F(SpatialFunctions, ValuesOverTheSpatialSite)
{
    // Frame column 0 with column 3 as its neighbour, then the frame 1..2 which has none.
    struct Case {
        int function, begin, size, sequence;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {10, 0, 1, 0, 2.5},  {14, 0, 1, 0, 5.0},  {11, 0, 1, 0, 1.0},          {12, 0, 1, 0, 4.0},
        {13, 0, 1, 0, 3.0},  {14, 1, 2, 0, 5.0},  {10, 1, 2, 1, 3.0},          {14, 0, 1, 2, 8.0},
        {14, 0, 4, 0, 10.0}, {10, 0, 4, 0, 2.5},  {14, 3, 1, 1, 3.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compute(c.function, c.begin, c.size, c.sequence), c.expected)
            << "function " << c.function << " frame " << c.begin << "+" << c.size << " sequence " << c.sequence;
    // The marks of the last spatial site stay behind.
    EXPECT_EQ(marks(), "x..x");
}

TEST_F(SpatialFunctions, SumAndAverageOfOneTwoThree)
{
    structure("AAA", {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}});
    family({"ACD"});
    EXPECT_EQ(compute(14, 0, 1, 0), 6.0);
    EXPECT_EQ(compute(10, 0, 1, 0), 2.0);
}

TEST_F(SpatialFunctions, GapsInTheSpatialSite)
{
    // Sequence 1 has a gap in column 1, outside the spatial site of column 0, and none inside.
    SettingsPart settings = dc.settings();
    settings.gapMode = 1;
    dc.PutSettings(settings);
    EXPECT_EQ(compute(14, 0, 1, 1), 1.0 + 2.0);
    // The frame 1..2 holds the gap: no value in gap mode 1, the rest in gap mode 0.
    EXPECT_EQ(compute(14, 1, 2, 1), std::nullopt);
    settings = dc.settings();
    settings.gapMode = 0;
    dc.PutSettings(settings);
    EXPECT_EQ(compute(14, 1, 2, 1), 3.0);
    // Only gaps: no value in either mode.
    family({"ACDE", "----"});
    EXPECT_EQ(compute(10, 0, 1, 1), std::nullopt);
}

} // namespace
