// The structure row: loading and closing a structure against a family, the display classes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/JoinedText.h"
#include "support/PdbLines.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// Checks how a loaded structure is tied to the columns of a family's alignment. Loading lays the
// residues on the row structSeq and lengthens the shorter side with gaps; closing takes the row
// and the columns it alone needed away again. MakeInterTmp then goes from sites and highlighted
// frames, given in columns, through that row to a display class per residue, and InvalidateAll
// carries the result on to the coloured segments. All of this needs the row's letters to match the
// stored residues, which expectRowHoldsTheResidues checks.
class StructureMapping : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    // Needs at least one row, as the alignment length is taken from the first, and rows of equal
    // length. The other fields of the current family, structSeq among them, are carried over.
    void family(const std::vector<std::string>& rows)
    {
        FamilyPart family = dc.family();
        family.seqCount = family.activeCount = static_cast<int>(rows.size());
        family.seq.resize(static_cast<std::size_t>(family.seqCount));
        family.alignLength = static_cast<int>(rows[0].size());
        for (std::size_t i = 0; i < rows.size(); ++i) family.seq[i] = SequenceRecord{Joined("p", std::to_string(i)), 1.0, rows[i], 1, static_cast<int>(i)};
        dc.PutFamily(family);
    }
    // A CA chain along x with the residues' one-letter codes; neighbours 3.8 Å apart.
    std::string chain(const std::string& letters, double spacing = 3.8)
    {
        // Letters missing from this table make names.at throw, so add a residue here before using
        // it in a chain.
        static const std::map<char, const char*> names{{'A', "ALA"}, {'C', "CYS"}, {'D', "ASP"}, {'E', "GLU"},
                                                       {'G', "GLY"}, {'K', "LYS"}, {'S', "SER"}};
        PdbText pdb;
        for (std::size_t i = 0; i < letters.size(); ++i)
            pdb.backbone(names.at(letters[i]), 'A', static_cast<int>(i) + 1, spacing * i, 0, 0);
        // Each call overwrites the same file, so a path returned earlier then leads to the newest
        // chain.
        dir.write("chain.pdb", pdb.text);
        return dir.file("chain.pdb");
    }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        // Cut to alignLength, so characters stored beyond the alignment's end do not take part in
        // the comparison.
        for (int i = 0; i < dc.family().seqCount; ++i) out.push_back(dc.family().seq[i].aligned.substr(0, dc.family().alignLength));
        return out;
    }
    // The invariant: the row's letters, read left to right, are the stored residues.
    void expectRowHoldsTheResidues()
    {
        std::string letters = dc.family().structSeq;
        std::erase(letters, '-');
        EXPECT_EQ(letters, dc.structure().residueLetter);
        // Gaps were removed only from the copy; the row itself, gaps included, must span the whole
        // alignment.
        EXPECT_EQ(static_cast<int>(dc.family().structSeq.size()), dc.family().alignLength);
    }
};

TEST_F(StructureMapping, LoadingLaysTheRowOnTheAlignment)
{
    family({"ACD", "A-D"});
    SitesPart sites = dc.sites();
    sites.count = 1;
    // Sites are column ranges whose end is excluded: {0, 2} covers columns 0 and 1. Loading a
    // structure drops them, as the count of 0 below shows.
    sites.list[0] = {0, 2};
    dc.PutSites(sites);
    dc.SetStructureFile(chain("GAS"));
    ASSERT_EQ(dc.Load3DStructure(), 1);
    EXPECT_EQ(dc.family().structSeq, "GAS");
    EXPECT_EQ(dc.sites().count, 0);
    EXPECT_EQ(dc.family().changed, 1);
    EXPECT_EQ(dc.view().stale3D, 1);
    expectRowHoldsTheResidues();

    // A longer structure lengthens every sequence with gaps.
    dc.SetStructureFile(chain("GASKE"));
    ASSERT_EQ(dc.Load3DStructure(), 1);
    EXPECT_EQ(dc.family().alignLength, 5);
    EXPECT_EQ(rows(), (std::vector<std::string>{"ACD--", "A-D--"}));
    expectRowHoldsTheResidues();

    // Closing keeps the family, drops the now empty columns and cuts the sites.
    sites = dc.sites();
    sites.count = 2;
    sites.list[0] = {0, 2};
    // This site covers columns 3 and 4, which hold nothing but gaps once the structure is gone.
    // Closing removes those columns and the site with them, so one site is left.
    sites.list[1] = {3, 5};
    sites.current = 0;
    dc.PutSites(sites);
    // Loading has set the flag already; without this reset the last check could not tell whether
    // closing sets it.
    dc.SetFamilyChanged(0);
    dc.Close3DStructure();
    EXPECT_EQ(dc.structure().residueCount, 0);
    EXPECT_TRUE(dc.structure().file.empty());
    EXPECT_TRUE(dc.structure().name.empty());
    EXPECT_TRUE(dc.family().structSeq.empty());
    EXPECT_EQ(dc.family().alignLength, 3);
    EXPECT_EQ(rows(), (std::vector<std::string>{"ACD", "A-D"}));
    EXPECT_EQ(dc.sites().count, 1);
    EXPECT_EQ(dc.family().changed, 1);
}

TEST_F(StructureMapping, AShorterStructureIsPaddedAndAFailedLoadLeavesNoRow)
{
    family({"ACDEKG"});
    dc.SetStructureFile(chain("GA"));
    ASSERT_EQ(dc.Load3DStructure(), 1);
    EXPECT_EQ(dc.family().structSeq, "GA----");
    expectRowHoldsTheResidues();

    // The failed load does not fall back to the previous chain: its residues and its row are gone,
    // while the alignment keeps its 6 columns.
    dc.SetStructureFile(dir.file("none.pdb"));
    EXPECT_EQ(dc.Load3DStructure(), 0);
    EXPECT_EQ(dc.structure().residueCount, 0);
    EXPECT_TRUE(dc.family().structSeq.empty());
    EXPECT_EQ(dc.family().alignLength, 6);

    // Closing without sequences leaves the (empty) family unchanged.
    family({"A"});
    FamilyPart family = dc.family();
    family.seqCount = 0;
    dc.PutFamily(family);
    dc.Close3DStructure();
    EXPECT_EQ(dc.family().changed, 0);
}

TEST_F(StructureMapping, DisplayClasses)
{
    // Residues 0..4 in columns 0, 1, 3, 4, 5; residue 4 lies near residue 2 only.
    family({"ACDEFG"});
    // Neighbours along x are 30 Å apart, and residue 4 sits 4 Å from residue 2. With the cutoff of
    // 5 Å set below, these two form the only close pair.
    PdbText pdb;
    pdb.backbone("ALA", 'A', 1, 0, 0, 0)
        .backbone("CYS", 'A', 2, 30, 0, 0)
        .backbone("ASP", 'A', 3, 60, 0, 0)
        .backbone("GLU", 'A', 4, 90, 0, 0)
        .backbone("GLY", 'A', 5, 60, 4, 0);
    dir.write("classes.pdb", pdb.text);
    dc.SetStructureFile(dir.file("classes.pdb"));
    ASSERT_EQ(dc.Load3DStructure(), 1);
    FamilyPart family = dc.family();
    // Loading would lay the row as ACDEG-. The gap is moved to column 2 so that column and residue
    // numbers differ from there on, and a mix-up of the two shows in the classes.
    family.structSeq = "AC-DEG";
    dc.PutFamily(family);
    SettingsPart settings = dc.settings();
    settings.cutoffRadius = 5;
    dc.PutSettings(settings);

    auto classes = [&] { return std::vector<int>(dc.residueClass.begin(), dc.residueClass.begin() + 5); };
    // No sites: every residue is protein; the neighbour marks are still recomputed.
    SitesPart sites = dc.sites();
    sites.count = 0;
    dc.PutSites(sites);
    // A leftover mark that must be gone afterwards, although there is no site to search around.
    dc.neighbourFlags[2] = 7;
    dc.MakeInterTmp();
    EXPECT_EQ(classes(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(dc.neighbourFlags[2], 0);

    struct Case {
        int currentSite, showNeighbours;
        std::vector<int> expected;
    };
    sites = dc.sites();
    sites.count = 2;
    sites.list[0] = {0, 2}; // residues 0, 1
    sites.list[1] = {2, 4}; // a gap column and residue 2
    dc.PutSites(sites);
    // The classes are 0 for plain protein, 1 for a site, 2 for the current site and 3 for a
    // neighbour of it. In the third case residue 4 stays 0 because its one close residue, 2, is
    // not in the current site.
    const Case cases[] = {
        {1, 0, {1, 1, 2, 0, 0}},
        {1, 1, {1, 1, 2, 0, 3}}, // residue 4 neighbours the current site
        {0, 1, {2, 2, 1, 0, 0}},
        {2, 1, {1, 1, 1, 0, 0}}, // no current site: every site in the site colours, no neighbours
    };
    for (const Case& c : cases) {
        dc.SelectSite(c.currentSite);
        dc.SetShowNeighbours(c.showNeighbours);
        dc.MakeInterTmp();
        EXPECT_EQ(classes(), c.expected) << "current " << c.currentSite << " neighbours " << c.showNeighbours;
    }
    // The current site wins over a neighbour.
    sites = dc.sites();
    // The site now reaches column 5 and so takes in residue 4. It is still within 5 Å of residue 2
    // and neighbours are still shown, yet it gets 2 and not 3.
    sites.list[1] = {2, 6};
    sites.current = 1;
    dc.PutSites(sites);
    dc.MakeInterTmp();
    EXPECT_EQ(classes(), (std::vector<int>{1, 1, 2, 2, 2}));

    // A selected result's frames take the current site's look, even without any site.
    ResultsPart table = dc.results();
    // Frame {5, 6} covers column 5, residue 4, which the wide site already gives class 2, so this
    // first check sees no change. Once the site shrinks to {2, 4}, residue 4 would be a neighbour
    // with class 3, and the 2 comes from the frame.
    table.highlightedFrames = {{5, 6}};
    dc.PutResults(table);
    dc.MakeInterTmp();
    EXPECT_EQ(classes(), (std::vector<int>{1, 1, 2, 2, 2}));
    sites = dc.sites();
    sites.list[1] = {2, 4};
    dc.PutSites(sites);
    dc.MakeInterTmp();
    EXPECT_EQ(classes(), (std::vector<int>{1, 1, 2, 0, 2}));
    sites = dc.sites();
    sites.count = 0;
    dc.PutSites(sites);
    dc.MakeInterTmp();
    // Residue 2 lies 4 Å from the highlighted residue 4 but stays 0: without a site, a highlighted
    // frame does not mark neighbours.
    EXPECT_EQ(classes(), (std::vector<int>{0, 0, 0, 0, 2}));
}

TEST_F(StructureMapping, InvalidateAllRecomputesTheClassesUnlessA3DDragIsOn)
{
    family({"GAS"});
    dc.SetStructureFile(chain("GAS"));
    ASSERT_EQ(dc.Load3DStructure(), 1);
    SitesPart sites = dc.sites();
    sites.count = 1;
    sites.list[0] = {0, 2};
    sites.current = 0;
    dc.PutSites(sites);
    auto classes = [&] { return std::vector<int>(dc.residueClass.begin(), dc.residueClass.begin() + 3); };
    const std::vector<int> none{0, 0, 0}, current{2, 2, 0};

    struct Case {
        bool focus, drag;
        int drawNonActive;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {false, false, 0, current}, // the sequence window shows them without the 3D focus
        {true, true, 0, none},      // a drag draws the trace only
        {true, false, 0, current},
        {false, false, 1, current},
    };
    for (const Case& c : cases) {
        // Wiped before each case, so a 2 must come from InvalidateAll. In the drag case the zeros
        // mean that the classes were left untouched.
        std::fill(dc.residueClass.begin(), dc.residueClass.end(), 0);
        ui.focus3D = c.focus;
        ui.drag3D = c.drag;
        SettingsPart settings = dc.settings();
        settings.drawNonActive3D = c.drawNonActive;
        dc.PutSettings(settings);
        dc.InvalidateAll();
        EXPECT_EQ(classes(), c.expected) << "focus " << c.focus << " drag " << c.drag;
    }

    // The rows' colours are made after the search, so they show a new neighbour at once,
    // whichever window has the focus.
    for (const bool focus : {true, false}) {
        // Cleared in both rounds, so the second cannot pass on marks left by the first.
        std::fill(dc.neighbourFlags.begin(), dc.neighbourFlags.end(), 0);
        dc.SetShowNeighbours(1);
        ui.focus3D = focus;
        ui.drag3D = false;
        dc.InvalidateAll();
        const std::vector<Segment> rows(dc.segments.begin(), dc.segments.begin() + dc.segmentCount);
        // A segment gives its first column and its look, and runs up to the next one. Columns 0
        // and 1 are the current site; column 2 holds residue 2, 3.8 Å from residue 1, and is
        // coloured as a neighbour. Colours made before the search would miss it.
        EXPECT_EQ(rows, (std::vector<Segment>{{0, kCurrentSiteColumn}, {2, kNeighbourColumn}})) << focus;
    }
}

TEST_F(StructureMapping, AFamilyRowThatNoLongerMatchesIsRebuilt)
{
    // Only the file is needed here; the family file below refers to it by its bare name in the
    // same directory.
    chain("GAS");
    const std::string header = "//Kelmor data format\n";
    struct Case {
        const char* row;
        const char* expected;
    };
    // The first row spells GAS once its gaps are removed and is kept as it is. The second has K
    // where the chain has A, and the third lacks a residue, so both are laid out anew from column
    // 0 and padded to the 5 columns of ACDEF.
    for (const Case& c : {Case{"G-A-S", "G-A-S"}, Case{"G-K-S", "GAS--"}, Case{"GA", "GAS--"}}) {
        dir.write("family.nsa", header + "chain.pdb\n1 \n" + c.row + "\np1\nACDEF\n1.0\n1\n");
        dc.SetFamilyFile(dir.file("family.nsa"));
        dc.FreeSeqMem();
        ASSERT_EQ(dc.IsValidFile(0), 1);
        ASSERT_EQ(dc.FamInMem(), 1);
        // The chain is loaded with its three residues in each case; a row that does not match
        // costs the saved gaps, not the structure.
        EXPECT_EQ(dc.structure().residueCount, 3) << c.row;
        EXPECT_EQ(dc.family().structSeq, c.expected) << c.row;
        expectRowHoldsTheResidues();
    }
}

} // namespace
