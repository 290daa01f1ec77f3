// Motif search, ordering of the proteins and the status-bar texts.

#include <gtest/gtest.h>

#include <random>

#include "support/FamilyFixture.h"

namespace {

// Drives a DataCommon through pattern search and through the reordering of its protein records,
// and compares the cells, rows, name orders and messages that result. A test takes a copy of a
// part, such as family() or settings(), edits it and hands it back with the matching Put call
// before acting on it. The order tests share one layout: the first activeCount records are the
// active range and the grayed ones follow. A sortOrder of 0 means ascending activity, 1 descending
// activity and 2 file position.
class SearchSort : public FamilyFixture {
protected:
    using Cell = DataCommon::CellPos;

    // Sets activities, file positions and groups of the current family; the first
    // `active` proteins form the active range.
    void SetOrderKeys(const std::vector<double>& activities, const std::vector<int>& fileOrders, int active)
    {
        // The loop indexes without checks, so fileOrders needs at least as many entries as
        // activities, and the family at least that many records.
        FamilyPart family = dc->family();
        for (size_t i = 0; i < activities.size(); ++i) {
            family.seq[i].activity = activities[i];
            family.seq[i].fileOrder = fileOrders[i];
            // With active = 3 and five records, indices 0 to 2 get group 1 and indices 3 and 4 get
            // group 0. The activeCount stored below has to state the same split.
            family.seq[i].group = static_cast<int>(i) < active ? 1 : 0;
        }
        family.activeCount = active;
        dc->PutFamily(family);
    }
    std::vector<int> FileOrders() const
    {
        std::vector<int> out;
        for (int i = 0; i < dc->family().seqCount; ++i) out.push_back(dc->family().seq[i].fileOrder);
        return out;
    }
};

TEST_F(SearchSort, MatchTestSkipsGapsButNeverStartsOnOne)
{
    struct Case {
        std::string row;
        std::string pattern;
        int column;
        int expected;
    };
    // In KA-G-CK from column 1 the pattern takes A at 1, G at 3 and C at 5, passing over the gaps
    // between them. A question mark takes one residue of any kind but no gap, and letter case is
    // ignored on both sides.
    const std::vector<Case> cases = {
        {"KAGCK", "A?C", 1, 1},
        {"KA-G-CK", "A?C", 1, 1},
        {"kagck", "A?C", 1, 1},
        {"KAGCK", "a?c", 1, 1},
        {"KAGDK", "A?C", 1, 0},
        {"K-AGC", "A?C", 1, 0},  // starts on a gap
        {"K-AGC", "A?C", 2, 1},
        {"KKAG-", "AG?", 2, 0},  // a gap widens the window past the last column
        {"KKAGC", "AGC", 2, 1},  // ends in the last column
        {"KKAGC", "AGCK", 2, 0}, // would run past the last column
        {"KAGCK", "A?C", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row + " / " + c.pattern + " @ " + std::to_string(c.column));
        SetFamily({c.row});
        dc->SetFindPattern(c.pattern);
        EXPECT_EQ(dc->SearchInPos(0, c.column), c.expected);
    }
}

TEST_F(SearchSort, SearchWalksProteinRowsForwardAndBackward)
{
    SetFamily({"KKKKK", "KKKAC", "KACKK"});
    // AC occurs only at {3, 1} and {1, 2}, written as column, then row. The expected cells
    // therefore tell the directions apart: 0 and 1 walk forward, 2 walks backward.
    dc->SetFindPattern("AC");
    EXPECT_EQ(dc->Search(1, 0, {0, 0}), (Cell{3, 1}));
    EXPECT_EQ(dc->Search(1, 1, {4, 1}), (Cell{1, 2}));
    EXPECT_EQ(dc->Search(1, 2, {0, 2}), (Cell{3, 1}));
    EXPECT_EQ(dc->Search(1, 2, {3, 1}), (Cell{3, 1})); // the start cell itself is tried
    EXPECT_TRUE(ui.messages.empty());

    // A one-letter match in the last column, reached backward from the next row.
    dc->SetFindPattern("c");
    EXPECT_EQ(dc->Search(1, 2, {4, 2}), (Cell{2, 2}));
    // Backward from {1, 2} the cells A and K of row 2 do not match, so the walk goes on at the
    // last column of row 1, where the C is.
    EXPECT_EQ(dc->Search(1, 2, {1, 2}), (Cell{4, 1}));

    dc->SetFindPattern("AC");
    // From {2, 2} only C, K and K remain, and the search does not wrap round to the match at {3,
    // 1}. A default Cell together with one warning is the answer for no match.
    EXPECT_EQ(dc->Search(1, 1, {2, 2}), (Cell{}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Pattern 'AC' not found");
    EXPECT_EQ(ui.messages[0].caption, "Kelmor");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
}

TEST_F(SearchSort, SearchOnTheStructureRowAndWithAnEmptyPattern)
{
    SetFamily({"KKKKKK"});
    SetStructureRow("GKA-CK");
    dc->SetFindPattern("A?");
    // The A at column 2 matches, the gap at 3 is skipped and the C at 4 satisfies the question
    // mark. View 3 searches the structure row and reports it as row 0.
    EXPECT_EQ(dc->Search(3, 0, {0, 0}), (Cell{2, 0}));
    EXPECT_EQ(dc->Search(3, 2, {5, 0}), (Cell{2, 0}));
    EXPECT_EQ(dc->Search(3, 0, {3, 0}), (Cell{}));
    EXPECT_EQ(ui.messages.size(), 1u);

    dc->SetFindPattern({});
    EXPECT_EQ(dc->Search(1, 0, {0, 0}), (Cell{}));
    EXPECT_EQ(ui.messages.size(), 1u); // silently
}

TEST_F(SearchSort, ShiftAndChangeMoveRecords)
{
    SetFamily({"A", "C", "D", "E"});
    // Shift takes a record out and reinserts it, so those in between move by one place; Change
    // further down swaps two records and leaves the others where they are.
    dc->Shift(0, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P1", "P2", "P3", "P0"}));
    dc->Shift(3, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P1", "P0", "P2", "P3"}));
    dc->Change(0, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P3", "P0", "P2", "P1"}));
    EXPECT_EQ(dc->family().seq[0].aligned, "E");
}

TEST_F(SearchSort, GetPosPlacesAProteinInTheOtherRangeByFilePosition)
{
    SetFamily({"A", "C", "D", "E", "F"});
    SettingsPart settings = dc->settings();
    settings.sortOrder = 2;
    dc->PutSettings(settings);
    SetOrderKeys({0, 0, 0, 0, 0}, {0, 2, 4, 3, 1}, 3);

    // Re-activating the protein read second puts it between the first and third.
    int p = dc->GetPos(4, 1);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(dc->family().seq[4].group, 1);
    // GetPos has flipped the group but only returned a place. Moving the record and raising
    // activeCount are left to the caller; here file positions 0, 2, 4, 3, 1 become 0, 1, 2, 4, 3.
    dc->Shift(4, p);
    FamilyPart family = dc->family();
    ++family.activeCount;
    dc->PutFamily(family);
    EXPECT_EQ(FileOrders(), (std::vector<int>{0, 1, 2, 4, 3}));

    // Graying the one read fifth puts it behind the one read fourth.
    p = dc->GetPos(3, 1);
    EXPECT_EQ(dc->family().seq[3].group, 0);
    // activeCount is still 4 here, so record 3 is the last active one. It moves to index 4, behind
    // file position 3, and lowering the count afterwards leaves three active records.
    dc->Shift(3, p);
    family = dc->family();
    --family.activeCount;
    dc->PutFamily(family);
    EXPECT_EQ(FileOrders(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(dc->family().activeCount, 3);
}

TEST_F(SearchSort, GetPosByActivityGoesBeforeEqualActivities)
{
    SetFamily({"A", "C", "D", "E"});
    SettingsPart settings = dc->settings();
    settings.sortOrder = 0;
    dc->PutSettings(settings);
    SetOrderKeys({1, 2, 3, 2}, {0, 1, 2, 3}, 3);
    // The active activities are 1, 2, 3 and the grayed record has 2, so place 1 puts it ahead of
    // the equal one; place 2 would put it behind.
    EXPECT_EQ(dc->GetPos(3, 0), 1);
    settings = dc->settings();
    settings.sortOrder = 1;
    dc->PutSettings(settings);
    SetOrderKeys({3, 2, 1, 2}, {0, 1, 2, 3}, 3);
    EXPECT_EQ(dc->GetPos(3, 0), 1);
    EXPECT_EQ(dc->family().seq[3].group, 0); // toggle 0 keeps the group
}

TEST_F(SearchSort, SortingWithTiesThenAsInFileRestoresTheFileOrder)
{
    SetFamily({"AC", "AD", "AE", "AF", "AG", "AH"});
    SetOrderKeys({2, 1, 2, 1, 3, 0}, {0, 1, 2, 3, 4, 5}, 4);
    const std::vector<std::string> fileOrder = Names();

    // Proteins of equal activity keep their order.
    SettingsPart settings = dc->settings();
    settings.sortOrder = 0;
    dc->PutSettings(settings);
    dc->Sort();
    // The two ranges are sorted apart: activities 2, 1, 2, 1 give P1, P3, P0, P2, and 3, 0 give
    // P5, P4. P5 stays behind the active range although its 0 is the lowest of all.
    EXPECT_EQ(Names(), (std::vector<std::string>{"P1", "P3", "P0", "P2", "P5", "P4"}));

    settings = dc->settings();
    settings.sortOrder = 1;
    dc->PutSettings(settings);
    dc->Sort();
    // Places 3 and 4 are not compared with each other, because the range boundary lies between
    // them: the active range ends in 1 and the grayed one starts with 3.
    for (int i = 1; i < 4; ++i) EXPECT_GE(dc->family().seq[i - 1].activity, dc->family().seq[i].activity);
    EXPECT_GE(dc->family().seq[4].activity, dc->family().seq[5].activity);

    settings = dc->settings();
    settings.sortOrder = 2;
    dc->PutSettings(settings);
    dc->Sort();
    EXPECT_EQ(Names(), fileOrder);
    EXPECT_EQ(dc->family().activeCount, 4);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dc->family().seq[i].group, i < 4 ? 1 : 0);
}

TEST_F(SearchSort, SortInDifferModeKeepsEveryRowsResidues)
{
    SetFamily({"ACDE", "ACKE", "WCDY"});
    SetOrderKeys({0, 0, 0}, {2, 1, 0}, 3);
    SettingsPart settings = dc->settings();
    settings.differMode = 1;
    dc->PutSettings(settings);
    dc->SequMode(1);
    settings = dc->settings();
    settings.sortOrder = 2;
    dc->PutSettings(settings);
    dc->Sort();
    EXPECT_EQ(Names(), (std::vector<std::string>{"P2", "P1", "P0"}));
    // Dots are relative to row 0, and sorting has put WCDY there. The rows must be expressed anew
    // against it: ACKE shows as A.KE and ACDE as A..E. Dots kept from the old reference would
    // stand for the wrong residues.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"WCDY", "A.KE", "A..E"}));
    dc->SequMode(0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"WCDY", "ACKE", "ACDE"}));
}

TEST_F(SearchSort, GroupingSeparatesAndMergesGrayedProteins)
{
    SetFamily({"A", "C", "D", "E", "F"});
    SettingsPart settings = dc->settings();
    settings.sortOrder = 2;
    dc->PutSettings(settings);
    FamilyPart family = dc->family();
    for (int i : {1, 3}) family.seq[i].group = 0;
    dc->PutFamily(family);
    dc->SortByGroup();
    EXPECT_EQ(dc->family().activeCount, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P2", "P4", "P1", "P3"}));

    dc->SortWithoutGroup();
    EXPECT_EQ(dc->family().activeCount, 5);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P1", "P2", "P3", "P4"}));
    // Merging widens the active range but leaves the group marks alone, which is what lets the
    // next SortByGroup separate the same two proteins again.
    EXPECT_EQ(dc->family().seq[1].group, 0);

    dc->SortByGroup();
    EXPECT_EQ(dc->family().activeCount, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P2", "P4", "P1", "P3"}));
}

TEST_F(SearchSort, MergingGrayedProteinsMatchesMovingThemOneByOne)
{
    // Random families with repeated keys and an active range in no particular order: the
    // one-pass merge must give the order of GetPos and Shift applied to each grayed protein.
    std::mt19937 random(11);
    for (int trial = 0; trial < 300; ++trial) {
        const int count = 1 + static_cast<int>(random() % 40);
        SetFamily(std::vector<std::string>(static_cast<std::size_t>(count), "A"));
        std::vector<double> activities;
        std::vector<int> fileOrders;
        for (int i = 0; i < count; ++i) {
            // Six activities and eight file positions for up to 40 records make ties frequent, and
            // ties are where two ways of merging would most easily differ.
            activities.push_back(static_cast<double>(random() % 6) - 2.5);
            fileOrders.push_back(static_cast<int>(random() % 8));
        }
        SetOrderKeys(activities, fileOrders, static_cast<int>(random() % (count + 1)));
        SettingsPart settings = dc->settings();
        settings.sortOrder = static_cast<int>(trial % 4); // 3: no order
        dc->PutSettings(settings);
        const int active = dc->family().activeCount;

        // The reference gets only the records, the counts and the sort order, taken before dc is
        // merged, so both start from the same state.
        DataCommon reference(ui);
        FamilyPart family = reference.family();
        family.seq = dc->family().seq;
        family.seqCount = count;
        family.activeCount = active;
        reference.PutFamily(family);
        settings = reference.settings();
        settings.sortOrder = dc->settings().sortOrder;
        reference.PutSettings(settings);
        for (int i = active; i < count; ++i) {
            // The count must grow after each move: record i then belongs to the active range, and
            // i + 1 is the first grayed one and is placed among all those before it.
            reference.Shift(i, reference.GetPos(i, 0));
            family = reference.family();
            ++family.activeCount;
            reference.PutFamily(family);
        }
        dc->SortWithoutGroup();
        ASSERT_EQ(dc->family().activeCount, count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(dc->family().seq[i].name, reference.family().seq[i].name) << "trial " << trial << ", place " << i;
    }
}

class StatusTexts : public FamilyFixture {
protected:
    // Property 0: the value of letter k is k + 0.25; property 1: 10 times that.
    void SetProperties()
    {
        PropertyTablePart table = dc->properties();
        table.names = {"first", "second"};
        table.values.assign(2, {});
        for (int k = 0; k < kPropertyColumns; ++k) {
            table.values[0][k] = k + 0.25;
            table.values[1][k] = 10 * (k + 0.25);
        }
        table.count = 2;
        dc->PutPropertyTable(table);
    }
    using Parts = std::array<std::string, 5>;
};

TEST_F(StatusTexts, SequenceViewShowsColumnResidueProteinAndProperty)
{
    SetFamily({"AC-DE", "A.-.K"});
    SetProperties();
    SettingsPart settings = dc->settings();
    settings.differMode = 1;
    dc->PutSettings(settings);
    SitesPart sites = dc->sites();
    sites.list[0] = {0, 2};
    sites.list[1] = {2, 4};
    sites.count = 2;
    sites.current = 1;
    dc->PutSites(sites);

    dc->SetStatus(1, 3, 1); // a '.' stands for row 0's D, property column 2
    // Column 3 is shown counted from one, as 4. Up to it the row A.-.K holds an A and two dots,
    // the gap not counted, which makes residue 3.
    EXPECT_EQ(ui.statusTexts, (Parts{"aa ali 4", "aa prot 3", "sequ  2", "ppt  2.25", "sites 2, current 2"}));

    dc->SetStatusProperty(1);
    dc->SetStatus(1, 4, 1); // K, property column 8
    EXPECT_EQ(ui.statusTexts[3], "ppt  82.50");

    dc->SetStatus(1, 2, 0); // a gap
    // On a gap the residue number is that of the last residue before it, here the C, and there is
    // no property value.
    EXPECT_EQ(ui.statusTexts, (Parts{"aa ali 3", "aa prot 2", "sequ  1", "ppt  NONE", "sites 2, current 2"}));

    PropertyTablePart table = dc->properties();
    table.count = 0;
    dc->PutPropertyTable(table);
    // Index 2 equals the number of sites, one past the last, and is shown as a new site.
    dc->SelectSite(2);
    dc->SetStatus(1, 0, 0);
    EXPECT_EQ(ui.statusTexts, (Parts{"aa ali 1", "aa prot 1", "sequ  1", "ppt  NONE", "sites 2, current new"}));
}

TEST_F(StatusTexts, OutsideTheFamilyOnlyTheSitesPartIsShown)
{
    SetFamily({"ACDE"});
    SetStructureRow("");
    SitesPart sites = dc->sites();
    sites.count = -3;
    dc->PutSites(sites);
    const std::vector<std::pair<int, std::pair<int, int>>> cells = {
        {1, {4, 0}},  // beyond the last column
        {1, {0, 1}},  // beyond the last protein
        {3, {0, 0}},  // no structure
    };
    for (auto [view, cell] : cells) {
        // Filled beforehand so that a part which SetStatus left untouched would show up as an x
        // instead of passing for empty.
        ui.statusTexts = {"x", "x", "x", "x", "x"};
        dc->SetStatus(view, cell.first, cell.second);
        EXPECT_EQ(ui.statusTexts, (Parts{"", "", "", "", "sites 0, current new"}));
    }
    // SetStatus also stores the correction: the negative count is 0 in the sites part itself, not
    // just in the text.
    EXPECT_EQ(dc->sites().count, 0);
}

TEST_F(StatusTexts, StructureViewCountsResiduesOfTheStructureRow)
{
    SetFamily({"KKKKK"});
    SetStructureRow("-AC-D");
    StructurePart model = dc->structure();
    model.residueLetter = "ACD";
    model.residueLabel = {"A   1  ", "A   2  ", "B  10A "};
    dc->PutStructure(model);
    SetProperties();
    dc->SetStatus(3, 3, 0); // a gap: the next residue is the third
    EXPECT_EQ(ui.statusTexts[0], "aa ali 4");
    EXPECT_EQ(ui.statusTexts[1], "aa prot 3");
    // The label's own trailing blanks separate it from the residue name, which is the three-letter
    // form of residueLetter's D.
    EXPECT_EQ(ui.statusTexts[2], "pdb B  10A ASP"); // chain, number, insertion code, name
    EXPECT_EQ(ui.statusTexts[3], "ppt  NONE");
    dc->SetStatus(3, 1, 0);
    EXPECT_EQ(ui.statusTexts[1], "aa prot 1");
    EXPECT_EQ(ui.statusTexts[2], "pdb A   1  ALA");
    EXPECT_EQ(ui.statusTexts[3], "ppt  0.25");
}

} // namespace
