// The workspace stays consistent whatever the user does: loads and closes of the structure and
// the property table are steps of the edit history like any edit, a result table never outlives
// a change of what it was computed from, and the questions say what a change takes away.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/AnalysisPreconditions.h"
#include "support/PdbLines.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "workspace/DataCommon.h"
#include "workspace/EditHistory.h"
#include "workspace/TotalModeScope.h"

namespace {

// The first row of numbers belongs to the ten letters above it. The families, structures and typed
// residues in these tests use just those letters.
const char* const kHydropathyTable = "Hydropathy\n"
                                     "A     C     D     E     F     G     H     I     K     L\n"
                                     " 1.8  2.5 -3.5 -3.5  2.8 -0.4 -3.2  4.5 -3.9  3.8\n"
                                     " 1.9 -3.5 -1.6 -3.5 -4.5 -0.8 -0.7  4.2 -0.9 -1.3\n";
const char* const kVolumeTable = "Volume\n"
                                 "A     C     D     E     F     G     H     I     K     L\n"
                                 " 88  108  111  138  190   60  153  167  168  167\n"
                                 "114  140  143  112  228  190  227  201  170  140\n";

// What a result table is computed from.
struct ResultInputs {
    std::vector<SequenceRecord> rows;
    std::string structureRow, residues;
    std::vector<std::array<double, kPropertyColumns>> properties;
    int gapMode = 0;
    // The sizes are compared first because the loop indexes both lists. The file order of a
    // protein is left out, so two states that differ in it alone count as equal. Activities are
    // compared exactly, which works because they are copied and not computed again.
    bool operator==(const ResultInputs& o) const
    {
        if (rows.size() != o.rows.size()) return false;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].aligned != o.rows[i].aligned || rows[i].activity != o.rows[i].activity ||
                rows[i].group != o.rows[i].group || rows[i].name != o.rows[i].name)
                return false;
        return structureRow == o.structureRow && residues == o.residues && properties == o.properties &&
               gapMode == o.gapMode;
    }
};

// A workspace with a small family and a property table in a temporary directory. The tests change
// it through the calls on dc, script the answers to its questions in ui.answers and read the
// questions from ui.messages. ExpectConsistent then checks the state reached.
class WorkspaceConsistency : public ::testing::Test {
protected:
    WorkspaceConsistency()
    {
        dir.write("hydropathy.ppt", kHydropathyTable);
        dir.write("volume.ppt", kVolumeTable);
        // Eight proteins over eight columns; the activity follows the hydropathy of column 1.
        const std::vector<std::string> rows = {"ACDEFGHI", "CDEFGHIK", "DEFGHIKL", "EFGHIKLA",
                                               "FGHIKLAC", "GHIKLACD", "HIKLACDE", "IKLACDEF"};
        // The same values as the first row of kHydropathyTable, so the activities fit the table
        // that is loaded below.
        const std::map<char, double> hydropathy{{'A', 1.8}, {'C', 2.5}, {'D', -3.5}, {'E', -3.5}, {'F', 2.8},
                                                {'G', -0.4}, {'H', -3.2}, {'I', 4.5}, {'K', -3.9}, {'L', 3.8}};
        FamilyPart family = dc.family();
        family.seqCount = family.activeCount = static_cast<int>(rows.size());
        family.seq.resize(rows.size());
        family.alignLength = 8;
        // The sine term keeps the relation from being exact. P0 starts with A and gets 2 * 1.8 +
        // sin(0) = 3.6; P1 starts with C and gets 2 * 2.5 + sin(3), about 5.14.
        for (std::size_t i = 0; i < rows.size(); ++i)
            family.seq[i] = SequenceRecord{"P" + std::to_string(i), 2 * hydropathy.at(rows[i][0]) + std::sin(3.0 * i),
                                           rows[i], 1, static_cast<int>(i)};
        dc.PutFamily(family);
        dc.SetPropertyFile(dir.file("hydropathy.ppt"));
        dc.PropertyInMemory();
        // The setup must not look like the user's work: the family is marked unchanged, the
        // history emptied, and then the snapshot taken that ExpectConsistent compares an unchanged
        // family with.
        dc.SetFamilyChanged(0);
        dc.history.Clear(dc);
        saved = FamilyAsSaved();
    }
    // This body runs before the members are destroyed, so dc goes away with its family marked as
    // unchanged.
    ~WorkspaceConsistency() override { dc.SetFamilyChanged(0); }

    // A CA chain of the residues, 3.8 Å apart along x.
    std::string Structure(const std::string& name, const std::string& letters)
    {
        static const std::map<char, const char*> names{{'A', "ALA"}, {'C', "CYS"}, {'D', "ASP"}, {'E', "GLU"},
                                                       {'F', "PHE"}, {'G', "GLY"}, {'H', "HIS"}, {'I', "ILE"},
                                                       {'K', "LYS"}, {'L', "LEU"}};
        PdbText pdb;
        for (std::size_t i = 0; i < letters.size(); ++i)
            pdb.backbone(names.at(letters[i]), 'A', static_cast<int>(i) + 1, 3.8 * i, 0, 0);
        dir.write(name, pdb.text);
        return dir.file(name);
    }
    // Marks columns begin to end - 1. Selecting the index equal to the number of sites starts a
    // new one, and the edit scope makes the three calls one step of the history.
    void MarkSite(int begin, int end)
    {
        const EditScope edit(dc, "Marking a site");
        dc.SelectSite(dc.sites().count);
        dc.BeginInsertFragment(begin);
        dc.EndInsertFragment(end);
    }
    // Overwrites one factor set with an average of one property over one site. It resets the set
    // first, so nothing of an earlier definition stays in fields that are not assigned here.
    void DefineSet(int index, int property, int site)
    {
        const EditScope edit(dc, "Factor sets");
        FactorSetsPart sets = dc.factorSets();
        FactorSet& set = sets[index];
        set = FactorSet{};
        set.function[0] = 0; // average over the frame
        set.functionCount = 1;
        set.property = {property};
        set.propertyCount = 1;
        set.site = site;
        set.minFrame = set.maxFrame = 1;
        set.ready = 1;
        dc.PutFactorSets(sets);
        // This call gets just the index, so it works on the stored sets and has to come after
        // PutFactorSets.
        dc.IsTrueFactor(index);
    }
    // The analysis as the Analysis command runs it; the number of kept results.
    int Analyse()
    {
        SettingsPart settings = dc.settings();
        settings.minFactors = settings.maxFactors = 1;
        dc.PutSettings(settings);
        if (AnalysisRefusal(dc) != 0) return 0;
        std::string text;
        if (!dc.InitCalc(text)) return 0;
        while (dc.MainCalc(text)) text.clear();
        dc.OutFromCalc();
        return dc.results().count;
    }
    // Takes copies, so a snapshot can be compared after the workspace has changed. Just the first
    // seqCount records are taken, since the vector may be longer than the family.
    ResultInputs Inputs()
    {
        const TotalModeScope total(dc);
        return {std::vector<SequenceRecord>(dc.family().seq.begin(), dc.family().seq.begin() + dc.family().seqCount), dc.family().structSeq,
                dc.structure().residueLetter, dc.properties().values, dc.settings().gapMode};
    }
    // The family as its file holds it: the proteins in file order, with the structure row.
    std::vector<std::string> FamilyAsSaved()
    {
        const TotalModeScope total(dc);
        std::vector<const SequenceRecord*> proteins;
        for (int i = 0; i < dc.family().seqCount; ++i) proteins.push_back(&dc.family().seq[i]);
        std::sort(proteins.begin(), proteins.end(), [](auto* a, auto* b) { return a->fileOrder < b->fileOrder; });
        std::vector<std::string> lines{dc.family().structSeq};
        for (const SequenceRecord* p : proteins)
            lines.push_back(p->name + " " + std::to_string(p->activity) + " " + p->aligned + " " + std::to_string(p->group));
        return lines;
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < dc.family().seqCount; ++i) out.push_back(dc.family().seq[i].aligned);
        return out;
    }
    bool Asked(const std::string& text) const
    {
        return std::any_of(ui.messages.begin(), ui.messages.end(),
                           [&](const auto& m) { return m.text.find(text) != std::string::npos; });
    }

    // The invariants every state reached by the user keeps.
    void ExpectConsistent(const std::string& step)
    {
        SCOPED_TRACE(step);
        if (dc.family().changed == 0) {
            ASSERT_EQ(FamilyAsSaved(), saved) << "a family marked unchanged is the one saved";
        }
        // Opened after the check above, which has a scope of its own inside FamilyAsSaved. From
        // here on the rows are read in the same mode as in Inputs.
        const TotalModeScope total(dc);
        const FamilyPart& family = dc.family();
        ASSERT_LE(family.seqCount, static_cast<int>(family.seq.size()));
        ASSERT_GE(family.activeCount, 0);
        ASSERT_LE(family.activeCount, family.seqCount);
        std::vector<int> fileOrders;
        for (int i = 0; i < family.seqCount; ++i) {
            ASSERT_EQ(static_cast<int>(family.seq[i].aligned.size()), family.alignLength);
            ASSERT_EQ(family.seq[i].group, i < family.activeCount ? 1 : 0) << "the active proteins first, protein " << i;
            fileOrders.push_back(family.seq[i].fileOrder);
        }
        // Sorted, the file orders must be exactly 0 to seqCount - 1. A protein lost or doubled, as
        // in 0, 1, 1, 3, fails at index 2.
        std::sort(fileOrders.begin(), fileOrders.end());
        for (int i = 0; i < family.seqCount; ++i) ASSERT_EQ(fileOrders[i], i) << "every protein once";
        if (dc.structure().residueCount > 0) {
            ASSERT_EQ(static_cast<int>(dc.family().structSeq.size()), dc.family().alignLength) << "structure row as long as the alignment";
            // The structure row may hold gaps anywhere, but without them it must spell the
            // structure's residues in full and in order.
            std::string letters = dc.family().structSeq;
            std::erase(letters, '-');
            ASSERT_EQ(letters, dc.structure().residueLetter) << "structure row holds the structure's residues";
        } else {
            ASSERT_TRUE(dc.family().structSeq.empty()) << "no structure row without a structure";
        }
        ASSERT_GE(dc.sites().count, 0);
        ASSERT_LE(dc.sites().count, kMaxSites);
        ASSERT_GE(dc.sites().current, 0);
        // The current index may equal the number of sites, which means that a new one is selected.
        ASSERT_LE(dc.sites().current, dc.sites().count);
        for (int s = 0; s < dc.sites().count; ++s) {
            ASSERT_LE(dc.sites().list[s].begin, dc.sites().list[s].end);
            ASSERT_GE(dc.sites().list[s].begin, 0);
        }
        // A set that is not ready may point to a site or property that is gone. A ready one may
        // not, since the analysis would use it.
        for (const FactorSet& set : dc.factorSets()) {
            if (!set.ready) continue;
            ASSERT_LT(set.site, dc.sites().count) << "a ready set on a site that exists";
            ASSERT_GE(set.site, 0);
            for (int p = 0; p < set.propertyCount; ++p) ASSERT_LT(set.property[p], dc.properties().count);
        }
    }

    TempDir dir;
    ScriptedUserInterface ui;
    // Takes ui, so it is declared after it: it is built later and destroyed earlier than the
    // interface it talks to.
    DataCommon dc{ui};
    std::vector<std::string> saved;
};

TEST_F(WorkspaceConsistency, UndoAcrossAStructureLoadKeepsStructureAndRowTogether)
{
    MarkSite(1, 4);
    // Replaces the D in column 2 of the first protein, which then reads ACKEFGHI like the first
    // eight residues of the structure loaded next.
    ASSERT_TRUE(dc.TypeResidue('K', 2, 0));
    const auto typed = Rows();
    ASSERT_TRUE(dc.LoadStructure(Structure("s.pdb", "ACKEFGHIKL")));
    ASSERT_EQ(dc.structure().residueCount, 10);
    EXPECT_EQ(dc.sites().count, 0);
    ExpectConsistent("loaded");
    // The structure has ten residues and the alignment had eight columns. The structure row must
    // be as long as the rows, so the load has widened these, and undo must narrow them again.
    const auto loadedRows = Rows();

    EXPECT_EQ(dc.history.UndoLabel(), "Load structure");
    // Two steps are undone, last one first: the load, which also gives the site back, and then the
    // typed residue.
    ASSERT_TRUE(dc.UndoChange());
    ExpectConsistent("load undone");
    EXPECT_EQ(dc.structure().residueCount, 0);
    EXPECT_EQ(Rows(), typed);
    EXPECT_EQ(dc.sites().count, 1) << "the site the load removed is back";
    ASSERT_TRUE(dc.UndoChange());
    ExpectConsistent("typing undone");
    EXPECT_EQ(dc.family().seq[0].aligned, "ACDEFGHI");

    // One redo types the residue again and the second loads the structure; the rows must be the
    // very ones seen after the first load.
    ASSERT_TRUE(dc.RedoChange());
    ASSERT_TRUE(dc.RedoChange());
    ExpectConsistent("load redone");
    EXPECT_EQ(dc.structure().residueCount, 10);
    EXPECT_EQ(Rows(), loadedRows);

    // Closing is a step too; undoing it brings the structure and its row back.
    ASSERT_TRUE(dc.CloseStructure());
    ExpectConsistent("closed");
    ASSERT_TRUE(dc.UndoChange());
    ExpectConsistent("close undone");
    EXPECT_EQ(dc.structure().residueCount, 10);
}

TEST_F(WorkspaceConsistency, UndoAcrossAPropertyTableBringsTheTableBackWithItsSets)
{
    MarkSite(0, 1);
    DefineSet(0, 0, 0);
    ASSERT_TRUE(dc.factorSets()[0].ready);
    // A step between the set and the new table, so that the second undo below has something to
    // take back that does not concern the table.
    ASSERT_TRUE(dc.TypeResidue('K', 3, 1));
    ASSERT_TRUE(dc.OpenPropertyTable(dir.file("volume.ppt")));
    EXPECT_EQ(dc.properties().names[0], "Volume");
    EXPECT_FALSE(dc.factorSets()[0].ready) << "a set on the old table is not ready on the new one";

    ASSERT_TRUE(dc.UndoChange());
    ExpectConsistent("open undone");
    EXPECT_EQ(dc.properties().names[0], "Hydropathy");
    // The path must come back with the values, otherwise the workspace would hold one table and
    // name another.
    EXPECT_EQ(dc.properties().file, dir.file("hydropathy.ppt"));
    EXPECT_TRUE(dc.factorSets()[0].ready);
    ASSERT_TRUE(dc.UndoChange());
    EXPECT_EQ(dc.properties().names[0], "Hydropathy") << "undoing the typing keeps the table";

    // Redoes the typing, not the opening, so the table closed next is Hydropathy, and undoing the
    // close gives one property again.
    ASSERT_TRUE(dc.RedoChange());
    ASSERT_TRUE(dc.ClosePropertyTable());
    EXPECT_EQ(dc.properties().count, 0);
    ASSERT_TRUE(dc.UndoChange());
    EXPECT_EQ(dc.properties().count, 1);
}

TEST_F(WorkspaceConsistency, FailedLoadsLeaveEverythingAsItWas)
{
    MarkSite(1, 4);
    DefineSet(0, 0, 0);
    const std::string structure = Structure("s.pdb", "ACDEFGHI");
    // A site is marked, so the load asks before it removes it. The site and the set are defined
    // anew afterwards, to give the failed loads something to lose.
    ui.answers = {MsgAnswer::Ok};
    ASSERT_TRUE(dc.LoadStructure(structure));
    MarkSite(2, 5);
    DefineSet(0, 0, 0);
    const auto rows = Rows();
    const auto sets = dc.factorSets();
    const std::size_t steps = dc.history.Size();
    dc.SetFamilyChanged(0); // as if just saved
    // Renewed together with the unchanged mark, because ExpectConsistent compares an unchanged
    // family with this snapshot.
    saved = FamilyAsSaved();

    dir.write("bad.pdb", "not a structure\n");
    EXPECT_FALSE(dc.LoadStructure(dir.file("bad.pdb")));
    // The eight residues of the first structure: the bad file must be refused before the old
    // structure is given up.
    EXPECT_EQ(dc.structure().residueCount, 8);
    EXPECT_EQ(dc.structure().file, structure);
    EXPECT_EQ(dc.sites().count, 1);
    EXPECT_EQ(dc.factorSets(), sets);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(dc.history.Size(), steps) << "a failed load is no step";
    EXPECT_EQ(dc.family().changed, 0);
    ExpectConsistent("failed structure");

    // The value 1e999 is beyond the range of a double. The old table, its sets and the length of
    // the history must all stay.
    dir.write("bad.ppt", "Scale\nA C\n1 1e999\n2 3\n");
    EXPECT_FALSE(dc.OpenPropertyTable(dir.file("bad.ppt")));
    EXPECT_EQ(dc.properties().file, dir.file("hydropathy.ppt"));
    EXPECT_EQ(dc.factorSets(), sets);
    EXPECT_EQ(dc.history.Size(), steps);
}

TEST_F(WorkspaceConsistency, StructureLoadNamesTheSitesItRemovesAndCanBeCancelled)
{
    MarkSite(1, 4);
    MarkSite(5, 7);
    DefineSet(0, 0, 1);
    const std::string structure = Structure("s.pdb", "ACDEFGHI");

    ui.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(dc.LoadStructure(structure));
    ASSERT_EQ(ui.messages.size(), 1u);
    // Columns are counted from 1 in the message and the last one is included: the site from 1 to 4
    // is shown as 2-4, the one from 5 to 7 as 6-7.
    EXPECT_EQ(ui.messages[0].text, "Loading the structure removes the 2 sites 2-4, 6-7 and the factor sets defined "
                                   "on them.\nLoad the structure?");
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(dc.structure().residueCount, 0);
    EXPECT_EQ(dc.sites().count, 2);

    // The scripted answer is used up, and without one the question is answered so that the load
    // goes on.
    ASSERT_TRUE(dc.LoadStructure(structure));
    EXPECT_EQ(dc.sites().count, 0);
    EXPECT_FALSE(dc.factorSets()[0].ready) << "no set waits to attach to the next site marked";
    MarkSite(0, 2);
    ExpectConsistent("site marked after the load");
    EXPECT_FALSE(dc.factorSets()[0].ready);

    // Without sites there is nothing to tell.
    ui.messages.clear();
    ASSERT_TRUE(dc.CloseStructure());
    // The site marked above would be named in a question, so it has to go before the load that
    // must ask nothing.
    dc.DropAllSites();
    ASSERT_TRUE(dc.LoadStructure(structure));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(WorkspaceConsistency, EveryChangeOfTheInputsAsksBeforeTheResultsGo)
{
    const std::string structure = Structure("s.pdb", "ACDEFGHI");
    struct Case {
        const char* what;
        std::function<bool(DataCommon&)> change;
    };
    // The cases share one workspace and depend on their order: the structure closed is the one
    // loaded in the case before, the closed table is the volume table opened before it, and undo
    // needs the steps of the earlier cases.
    const std::vector<Case> cases = {
        {"typing", [](DataCommon& d) { return d.TypeResidue('K', 0, 3); }},
        {"loading a structure", [&](DataCommon& d) { return d.LoadStructure(structure); }},
        {"closing the structure", [](DataCommon& d) { return d.CloseStructure(); }},
        {"opening a property table", [&](DataCommon& d) { return d.OpenPropertyTable(dir.file("volume.ppt")); }},
        {"closing the property table", [](DataCommon& d) { return d.ClosePropertyTable(); }},
        {"graying a protein", [](DataCommon& d) { return d.ToggleGroup(7); }},
        {"undo", [](DataCommon& d) { return d.UndoChange(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case that closes the table leaves none, and the analysis cannot run without a
        // property.
        if (dc.properties().count == 0) {
            ASSERT_TRUE(dc.OpenPropertyTable(dir.file("hydropathy.ppt")));
        }
        // The set below is defined on site 0, so the old sites must go for the newly marked one to
        // get that index.
        dc.DropAllSites();
        MarkSite(0, 1);
        DefineSet(0, 0, 0);
        ASSERT_GT(Analyse(), 0);
        const ResultInputs inputs = Inputs();
        const auto rows = Rows();

        ui.messages.clear();
        ui.answers = {MsgAnswer::Cancel};
        EXPECT_FALSE(c.change(dc));
        // Loading a structure has a site to ask about as well. The question about the results
        // comes first, and its cancel ends the command, so there is one message.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Table of results will be lost");
        EXPECT_GT(dc.results().count, 0);
        EXPECT_EQ(Inputs(), inputs) << "cancelled: nothing changed";

        // The same change without a scripted answer: it goes through and takes the result table
        // with it.
        ui.answers.clear();
        EXPECT_TRUE(c.change(dc));
        EXPECT_EQ(dc.results().count, 0);
    }
}

TEST_F(WorkspaceConsistency, DiscardDropsOnlyTheSitesAndSetsItNamed)
{
    MarkSite(1, 4);
    // The point that Discard goes back to: one site is saved, and the second is marked after it.
    dc.history.MarkProjectSaved(dc);
    MarkSite(5, 7);
    dc.SetGapMode(1);
    dc.SetSortOrder(0);

    ui.answers = {MsgAnswer::Discard};
    // True means that the program may go on closing. Discard is such an answer, although nothing
    // is saved at that moment.
    ASSERT_TRUE(dc.AskToSaveChanges());
    EXPECT_EQ(ui.messages.at(0).text, "The sites or factor sets have been changed.\nSave the changes?");
    dc.CloseProjectData();
    const std::string settings = ReadFile(dir.file("kelmor.cfg"));
    // The line break is part of the text searched for, so a second site behind [1;4] would fail
    // the test.
    EXPECT_NE(settings.find("Fragments=[1;4]\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("GapMode=1"), std::string::npos) << "other settings are written";
}

TEST_F(WorkspaceConsistency, RepairsOfTheProgramAreNoChangesOfTheUser)
{
    MarkSite(1, 4);
    DefineSet(0, 0, 0);
    // A set the program itself finds unusable: its site is beyond the last.
    FactorSetsPart sets = dc.factorSets();
    // A copy of the good set that still says ready but points to site 5, while there is one site
    // with index 0.
    sets[1] = sets[0];
    sets[1].site = 5;
    dc.PutFactorSets(sets);
    // The unusable set is part of the saved state, so clearing it makes the sets differ from what
    // was saved. That difference must not count as a change by the user.
    dc.history.MarkProjectSaved(dc);
    const std::size_t steps = dc.history.Size();

    {
        const EditScope edit(dc, "Factor sets"); // the Factors Definition dialog, opened and closed
        dc.RepairFactorSets();
    }
    EXPECT_FALSE(dc.factorSets()[1].ready);
    EXPECT_EQ(dc.history.Size(), steps) << "no step of its own";
    EXPECT_FALSE(dc.history.SitesOrSetsChanged(dc));
    // The first set is still usable, so the analysis is not refused. The check is repeated after
    // it because asking for a refusal must not count as a change either.
    EXPECT_EQ(AnalysisRefusal(dc), 0);
    EXPECT_FALSE(dc.history.SitesOrSetsChanged(dc));

    ui.messages.clear();
    EXPECT_TRUE(dc.AskToSaveChanges());
    EXPECT_TRUE(ui.messages.empty()) << "nothing to ask at the end";
}

// Random sequences of the user's changes, loads, undos and redos, answered at random; the
// invariants hold after every step, and a result table only while its inputs are unchanged.
TEST_F(WorkspaceConsistency, RandomSequencesKeepTheInvariants)
{
    // The first has the residues of P0, the second has more residues than the family has columns,
    // and the third is just three long.
    const std::vector<std::string> structures = {Structure("same.pdb", "ACDEFGHI"),
                                                 Structure("longer.pdb", "GACDKEFGHIL"),
                                                 Structure("short.pdb", "DEF")};
    const std::vector<std::string> tables = {dir.file("hydropathy.ppt"), dir.file("volume.ppt")};
    int stepsWithResults = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // The standard fixes the numbers mt19937 gives for a seed, and a remainder, unlike a
        // library distribution, treats them the same everywhere. For an empty range it returns 0
        // without drawing, which avoids a division by zero.
        auto pick = [&](int n) { return n <= 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n)); };
        ResultInputs resultsFrom;
        for (int step = 0; step < 60; ++step) {
            ui.answers.clear();
            // One step in four has a cancel ready for its first question; in the others the
            // questions are answered so that the change goes on. The return values are ignored
            // below, since the invariants must hold either way.
            if (pick(4) == 0) ui.answers = {MsgAnswer::Cancel};
            std::string what;
            switch (pick(14)) {
            case 0:
                what = "typing";
                // The letters include the gap sign, so typing may also put a gap in place of a
                // residue.
                dc.TypeResidue("ACDEFGHIKL-"[pick(11)], pick(dc.family().alignLength), pick(dc.family().seqCount));
                break;
            case 1: {
                what = "gap";
                if (dc.sites().count == 0) break;
                dc.SelectSite(pick(dc.sites().count));
                const EditScope edit(dc, "Gap");
                const Site s = dc.sites().list[dc.sites().current];
                // Stays within the site, whose end is exclusive. A site of width 0 gives its
                // begin.
                const int column = s.begin + pick(std::max(s.end - s.begin, 1));
                if (pick(2)) dc.InsertGap(column, pick(dc.family().seqCount), pick(3) == 0 ? 3 : 1);
                else dc.DeleteGap(column, pick(dc.family().seqCount), pick(3) == 0 ? 3 : 1);
                break;
            }
            case 2: {
                what = "site";
                if (dc.family().alignLength < 2) break;
                const int begin = pick(dc.family().alignLength - 1);
                // The site is at least one column wide and ends at alignLength - 1 at most. With
                // eight columns and begin 6, pick(1) is 0 and the end is 7.
                MarkSite(begin, begin + 1 + pick(dc.family().alignLength - begin - 1));
                break;
            }
            case 3: {
                what = "site deletion";
                const EditScope edit(dc, "Site deletion");
                // One more than the number of sites, so at times the new site is selected and
                // there is nothing to delete.
                dc.SelectSite(pick(dc.sites().count + 1));
                dc.DeleteFragment();
                break;
            }
            case 4:
                what = "factor set";
                if (dc.sites().count > 0 && dc.properties().count > 0)
                    DefineSet(pick(3), pick(dc.properties().count), pick(dc.sites().count));
                break;
            case 5: what = "load structure"; dc.LoadStructure(structures[pick(3)]); break;
            case 6: what = "close structure"; dc.CloseStructure(); break;
            case 7: what = "open table"; dc.OpenPropertyTable(tables[pick(2)]); break;
            case 8: what = "close table"; dc.ClosePropertyTable(); break;
            case 9:
                // A set on the first column, where the activities come from, makes results likely.
                what = "analysis";
                // Takes back a cancel drawn above, so that this step does run its analysis.
                ui.answers.clear();
                if (dc.sites().count < kMaxSites) MarkSite(0, 1);
                if (dc.properties().count > 0) DefineSet(0, 0, dc.sites().current);
                // Without new results the old snapshot stays, so a table left from an earlier
                // analysis is still compared with the inputs it came from.
                if (Analyse() > 0) resultsFrom = Inputs();
                break;
            case 10: what = "undo"; dc.UndoChange(); break;
            case 11: what = "redo"; dc.RedoChange(); break;
            case 12: what = "group change"; dc.ToggleGroup(pick(dc.family().seqCount)); break;
            default: {
                // As the activity dialog does: a new activity, then the proteins sorted by it.
                what = "activities";
                // Asks first: when it returns false the step ends before the scope is opened and
                // nothing has changed.
                if (!dc.Warning()) break;
                const EditScope edit(dc, "Activities");
                std::vector<double> activities;
                for (int i = 0; i < dc.family().seqCount; ++i) activities.push_back(dc.family().seq[i].activity);
                // One protein gets a whole number from -3 to 3, so equal activities can occur and
                // the sort has to cope with them.
                activities[static_cast<std::size_t>(pick(dc.family().seqCount))] = pick(7) - 3.0;
                dc.SetActivities(activities);
                dc.SetSortOrder(pick(3));
                dc.Sort();
                break;
            }
            }
            ExpectConsistent(what + " at step " + std::to_string(step));
            // A failed assertion in ExpectConsistent returns from there alone; without this the
            // run would go on from a broken state and bury the first failure.
            if (HasFatalFailure()) return;
            if (dc.results().count > 0) {
                ++stepsWithResults;
                // The snapshot dates from the last analysis that gave results. Any change to the
                // inputs since then should have removed the table, and a cancelled one should have
                // left both alone.
                ASSERT_EQ(Inputs(), resultsFrom) << "results shown for changed inputs after " << what;
            }
        }
    }
    // Without this the test could pass with no result table ever compared: of the 720 steps, more
    // than 20 must have ended with one.
    EXPECT_GT(stepsWithResults, 20) << "the results were checked in earnest";
}

} // namespace
