// Undo and redo of changes to the family, the sites and the factor sets; the "changed" state
// following them; the save question before a family or project is left.

#include <gtest/gtest.h>

#include <functional>

#include "support/FamilyFixture.h"
#include "workspace/EditHistory.h"
#include "workspace/SiteText.h"

namespace {

// Starts each test with three proteins of eight columns, a structure row and one site over columns
// 1 to 4. Rows 0 and 2 differ in the last column only, which the differ display tests rely on.
class EditHistoryTest : public FamilyFixture {
protected:
    EditHistoryTest()
    {
        SetFamily({"ACDEFGHI", "KLMNPQRS", "ACDEFGHK"});
        SetStructureRow("ACDEFGHI");
        SetSite(1, 5);
        // The flag is reset before Clear because Clear takes the current state as the starting
        // point: with the flag at 1, undoing back to the start would leave the family changed.
        dc->SetFamilyChanged(0);
        dc->history.Clear(*dc);
    }
    // Everything an edit may change, for whole-state comparisons.
    struct State {
        std::vector<std::string> rows, names;
        std::vector<double> activities;
        std::string structure;
        int alignLength, activeCount, siteCount, currentSite, sortOrder;
        std::vector<Site> sites;
        std::array<FactorSet, kFactorSets> sets;
        // Being defaulted, the comparison takes in a member added later without further work, and
        // C++20 derives the != that ASSERT_NE needs from it.
        bool operator==(const State&) const = default;
    };
    State Now() const
    {
        std::vector<double> activities;
        for (int i = 0; i < dc->family().seqCount; ++i) activities.push_back(dc->family().seq[i].activity);
        const FamilyPart& family = dc->family();
        const SitesPart& sites = dc->sites();
        // The values must follow the order of State's members; several neighbours are ints, so a
        // swapped pair would still compile. Only the first sites.count entries are copied, which
        // keeps leftovers behind the count out of the comparison.
        return {Rows(), Names(), activities, family.structSeq, family.alignLength, family.activeCount, sites.count,
                sites.current, dc->settings().sortOrder, std::vector<Site>(sites.list.begin(), sites.list.begin() + sites.count),
                dc->factorSets()};
    }
    void Edit(const std::string& label, const std::function<void()>& change)
    {
        // The scope closes when Edit returns, after change has run, so everything change does
        // becomes a single undo step under this label.
        const EditScope edit(*dc, label);
        change();
    }
};

TEST_F(EditHistoryTest, EveryKindOfChangeUndoesAndRedoesExactly)
{
    // The changes run on one project, each starting from what the previous one left. The gap
    // deletion does not cancel its own insertion: DeleteGap moves the gap to the end of the site
    // instead of removing it. Sorting first sets activities that are out of order, so that Sort
    // has rows to move.
    const std::vector<std::pair<const char*, std::function<void(DataCommon&)>>> changes = {
        {"gap insertion", [](DataCommon& d) { d.InsertGap(2, 0, 1); }},
        {"gap deletion on the structure row", [](DataCommon& d) { d.InsertGap(2, 0, 3); d.DeleteGap(2, 0, 3); }},
        {"typing", [](DataCommon& d) { d.CharToBuf('W', 3, 1); }},
        {"marking a site", [](DataCommon& d) { d.SelectSite(1); d.BeginInsertFragment(6); d.EndInsertFragment(8); }},
        {"deleting a site", [](DataCommon& d) { d.DeleteFragment(); }},
        {"activities", [](DataCommon& d) { d.SetActivities({0.5, 1, -2}); }},
        {"sorting", [](DataCommon& d) { d.SetActivities({9, 1, 2}); d.SetSortOrder(0); d.Sort(); }},
        {"factor set", [](DataCommon& d) {
             FactorSetsPart sets = d.factorSets();
             sets[0].ready = 1;
             sets[0].propertyCount = 2;
             d.PutFactorSets(sets);
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const State before = Now();
        // The init-capture gives the lambda its own copy, since some compilers refuse to capture a
        // structured binding directly.
        Edit(what, [&, change = change] { change(*dc); });
        const State after = Now();
        // A change without effect would let the undo and redo checks below pass without proving
        // anything.
        ASSERT_NE(before, after);
        EXPECT_EQ(dc->history.UndoLabel(), what);
        ASSERT_TRUE(dc->history.Undo(*dc));
        EXPECT_EQ(Now(), before);
        ASSERT_TRUE(dc->history.Redo(*dc));
        EXPECT_EQ(Now(), after);
    }
    // And all the way back to the start, one change at a time.
    while (dc->history.CanUndo()) dc->history.Undo(*dc);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ACDEFGHI", "KLMNPQRS", "ACDEFGHK"}));
    EXPECT_EQ(dc->family().structSeq, "ACDEFGHI");
    EXPECT_EQ(dc->sites().count, 1);
}

TEST_F(EditHistoryTest, ChangedStateFollowsUndoBackToTheSavedFamily)
{
    Edit("typing", [&] { dc->CharToBuf('W', 0, 0); });
    EXPECT_EQ(dc->family().changed, 1);
    dc->history.Undo(*dc);
    // Undo does not count as a further change: it puts the flag back to what belongs to the
    // restored state.
    EXPECT_EQ(dc->family().changed, 0) << "back at the saved family";
    dc->history.Redo(*dc);
    EXPECT_EQ(dc->family().changed, 1);

    // Saved after the change: now the state before it is the changed one.
    dc->SetFamilyChanged(0);
    // The saved state is now the one holding the typed residue, so undo leads away from it and
    // redo leads back.
    dc->history.Undo(*dc);
    EXPECT_EQ(dc->family().changed, 1);
    dc->history.Redo(*dc);
    EXPECT_EQ(dc->family().changed, 0);

    // A change of the sites alone leaves the family as saved, through undo and redo.
    Edit("marking", [&] { dc->SelectSite(1); dc->BeginInsertFragment(6); dc->EndInsertFragment(7); });
    // Changes to sites are reported here, apart from family().changed, and undoing them clears the
    // report as well.
    EXPECT_TRUE(dc->history.SitesOrSetsChanged(*dc));
    dc->history.Undo(*dc);
    EXPECT_EQ(dc->family().changed, 0);
    EXPECT_FALSE(dc->history.SitesOrSetsChanged(*dc));
}

TEST_F(EditHistoryTest, ImportedFamilyStaysChangedWhateverIsUndone)
{
    dc->SetFamilyChanged(1); // read from a foreign format: never saved as it is
    // Clear runs with the flag at 1, so even the oldest state counts as changed and undoing to it
    // must not reset the flag.
    dc->history.Clear(*dc);
    Edit("typing", [&] { dc->CharToBuf('W', 0, 0); });
    dc->history.Undo(*dc);
    EXPECT_EQ(dc->family().changed, 1);
}

TEST_F(EditHistoryTest, NewChangeDropsTheRedoBranchAndNoChangeRecordsNothing)
{
    Edit("first", [&] { dc->CharToBuf('W', 0, 0); });
    Edit("second", [&] { dc->CharToBuf('Y', 1, 0); });
    dc->history.Undo(*dc);
    EXPECT_TRUE(dc->history.CanRedo());
    Edit("third", [&] { dc->CharToBuf('V', 2, 0); });
    EXPECT_FALSE(dc->history.CanRedo());
    // Undoing "second" left "first" to undo and one step to redo; "third" replaced that step,
    // leaving "first" and "third".
    EXPECT_EQ(dc->history.Size(), 2u);

    // An edit that leaves everything equal adds no entry, so the label to undo is still that of
    // the last real change.
    Edit("nothing", [] {});
    EXPECT_EQ(dc->history.Size(), 2u);
    EXPECT_EQ(dc->history.UndoLabel(), "third");

    // Inside a change, undo is refused: the change is not over yet.
    dc->history.Begin(*dc, "open");
    EXPECT_FALSE(dc->history.Undo(*dc));
    dc->history.Commit(*dc);
}

TEST_F(EditHistoryTest, KeepsOnlyTouchedRowsAndForgetsTheOldestBeyondItsBound)
{
    std::vector<std::string> rows(100, std::string(2000, 'A'));
    SetFamily(rows);
    dc->history.Clear(*dc);
    Edit("typing", [&] { dc->CharToBuf('W', 0, 50); });
    const std::size_t oneRowChange = dc->history.MemoryUsed();
    // The family holds 100 * 2000 = 200,000 residues and the limit is 20,000 bytes; one row before
    // and after needs about 4,000 plus some overhead.
    EXPECT_LT(oneRowChange, 100 * 2000 / 10u) << "one row before and after, not the whole family";

    // Room for five changes of this size, so the twenty edits that follow must push out the oldest
    // ones.
    dc->history.SetMemoryBound(oneRowChange * 5);
    for (int c = 1; c <= 20; ++c) Edit("typing", [&] { dc->CharToBuf('W', c, 50); });
    EXPECT_LE(dc->history.Size(), 5u);
    EXPECT_LE(dc->history.MemoryUsed(), oneRowChange * 5);
    const std::size_t kept = dc->history.Size();
    EXPECT_GE(kept, 4u);
    while (dc->history.CanUndo()) dc->history.Undo(*dc);
    // 21 residues were typed, in columns 0 to 20, and the kept ones are undone. With 5 kept, 16
    // typed residues remain, followed by 6 untouched A, which makes the 22 columns compared. Typed
    // residues are stored in lower case.
    const std::string typed(21 - kept, 'w');
    EXPECT_EQ(dc->family().seq[50].aligned.substr(0, 22), typed + std::string(kept + 1, 'A'))
        << "the newest changes undone, the oldest no longer undoable";
}

TEST_F(EditHistoryTest, AFamilyBeyondItsBoundIsNeitherCopiedNorUndone)
{
    std::vector<std::string> rows(100, std::string(2000, 'A'));
    SetFamily(rows);
    dc->history.Clear(*dc);
    Edit("typing", [&] { dc->CharToBuf('W', 0, 50); });
    EXPECT_TRUE(dc->history.CanUndo());

    // Beyond the bound a change is made, marks the family changed, and leaves nothing to
    // undo: not even the changes before it, which can no longer be put back over it.
    dc->history.SetFamilyBound(100 * 2000 / 2);
    Edit("typing", [&] {
        dc->CharToBuf('Y', 1, 50);
        dc->SetFamilyChanged(1);
    });
    EXPECT_EQ(dc->family().seq[50].aligned.substr(0, 3), "wyA");
    EXPECT_FALSE(dc->history.CanUndo());
    // The entry from the first edit is gone too, so no memory is held for changes that cannot be
    // undone.
    EXPECT_EQ(dc->history.MemoryUsed(), 0u);
    EXPECT_EQ(dc->family().changed, 1);

    // Back within the bound, changes are kept again.
    dc->history.SetFamilyBound(EditHistory::kDefaultFamilyBound);
    Edit("typing", [&] { dc->CharToBuf('V', 2, 50); });
    ASSERT_TRUE(dc->history.Undo(*dc));
    // Only the v in column 2 is taken back; the w and y typed earlier stay, as their entries were
    // dropped.
    EXPECT_EQ(dc->family().seq[50].aligned.substr(0, 3), "wyA");
}

TEST_F(EditHistoryTest, DifferDisplayIsKeptWhileUndoingUnderIt)
{
    SettingsPart settings = dc->settings();
    settings.differMode = 1;
    dc->PutSettings(settings);
    dc->SequMode(1);
    // A dot marks a residue equal to row 0 in its column. ACDEFGHK against ACDEFGHI gives seven
    // dots and the differing K.
    ASSERT_EQ(dc->family().seq[2].aligned, ".......K");
    // The display is switched off while typing so that the rows hold real residues, then switched
    // on to work out the dots again. With w in row 0, the A of row 2 no longer matches and shows
    // as a letter.
    Edit("typing", [&] {
        dc->SequMode(0);
        dc->CharToBuf('W', 0, 0);
        dc->SequMode(1);
    });
    EXPECT_EQ(dc->family().seq[2].aligned, "A......K") << "row 0 changed in column 0 only";
    dc->history.Undo(*dc);
    EXPECT_EQ(dc->family().seq[0].aligned, "ACDEFGHI");
    EXPECT_EQ(dc->family().seq[2].aligned, ".......K");
}

TEST_F(EditHistoryTest, SaveQuestionAnswersAndWhatTheyKeep)
{
    struct Case {
        const char* what;
        bool familyChanged, sitesChanged;
        MsgAnswer answer;
        bool proceeds;
        bool cfgWritten;
    };
    // The first case queues Cancel, so a question asked without need would make the call return
    // false. In the last case Save is chosen but no file results, which stops the action just as
    // Cancel does.
    const std::vector<Case> cases = {
        {"nothing changed: no question", false, false, MsgAnswer::Cancel, true, false},
        {"sites changed, saved", false, true, MsgAnswer::Save, true, true},
        {"sites changed, discarded", false, true, MsgAnswer::Discard, true, false},
        {"family changed, cancelled", true, false, MsgAnswer::Cancel, false, false},
        {"family changed, save refused in the file dialog", true, false, MsgAnswer::Save, false, false},
    };
    // Goes through PutSites without an EditScope, so the question has to come from comparing the
    // sites with their state at Clear, not from a recorded step.
    const auto endFirstSiteAt = [&](int end) {
        SitesPart sites = dc->sites();
        sites.list[0].end = end;
        dc->PutSites(sites);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file written by the case before would otherwise satisfy the existence check below.
        std::filesystem::remove(dir.file("kelmor.cfg"));
        dc->history.Clear(*dc);
        dc->SetFamilyChanged(c.familyChanged ? 1 : 0);
        if (c.sitesChanged) endFirstSiteAt(6);
        ui.messages.clear();
        ui.answers = {c.answer};
        EXPECT_EQ(dc->AskToSaveChanges(), c.proceeds);
        EXPECT_EQ(ui.messages.size(), c.familyChanged || c.sitesChanged ? 1u : 0u);
        if (!ui.messages.empty()) {
            EXPECT_EQ(ui.messages[0].buttons, MsgButtons::SaveDiscardCancel);
        }
        EXPECT_EQ(std::filesystem::exists(dir.file("kelmor.cfg")), c.cfgWritten);
        // Back to 5, so that moving the end to 6 is a real change again in the next case.
        if (c.sitesChanged) endFirstSiteAt(5);
        // The answer is remembered for closing; left in place, it would carry over into the next
        // case.
        dc->closeAnswer = DataCommon::CloseAnswer::NotAsked;
    }
    ui.answers.clear();
}

TEST_F(EditHistoryTest, DiscardedChangesAreNotWrittenWhenTheProjectCloses)
{
    dc->SetFamilyChanged(1);
    ui.answers = {MsgAnswer::Discard};
    ASSERT_TRUE(dc->AskToSaveChanges());
    // Closing acts on the remembered Discard: it neither asks again nor writes the settings file.
    dc->CloseProjectData();
    EXPECT_FALSE(std::filesystem::exists(dir.file("kelmor.cfg")));
    EXPECT_EQ(ui.messages.size(), 1u) << "asked once, not again on closing";
}

TEST_F(EditHistoryTest, SiteResiduesAsTextInTotalDisplay)
{
    StructurePart model = dc->structure();
    model.name = "1ABC";
    dc->PutStructure(model);
    SettingsPart settings = dc->settings();
    settings.differMode = 1;
    dc->PutSettings(settings);
    dc->SequMode(1);
    // The site covers columns 1 to 4, one line per protein and the structure last, under its model
    // name. Row 2 gives CDEF although it is displayed as dots, so the text is built from real
    // residues.
    EXPECT_EQ(SiteResiduesText(*dc), "P0\tCDEF\nP1\tLMNP\nP2\tCDEF\n1ABC\tCDEF\n");
    EXPECT_EQ(dc->family().seq[2].aligned, ".......K") << "the display stays as it was";
    SitesPart sites = dc->sites();
    sites.current = 1; // none current
    dc->PutSites(sites);
    EXPECT_EQ(SiteResiduesText(*dc), "");
}

} // namespace
