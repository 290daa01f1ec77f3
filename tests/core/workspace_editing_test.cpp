// Gap insertion and deletion, trailing gap columns, the structure row's length,
// overtyping and the differ display.

#include <gtest/gtest.h>

#include "support/FamilyFixture.h"
#include "workspace/AminoAcids.h"

namespace {

class Editing : public FamilyFixture {};

// One gap edit with the rows before and after it. The site is half-open, so {1, 5} covers columns
// 1 to 4. Target 1 edits the protein at row, target 3 the structure row.
struct GapCase {
    const char* what;
    std::vector<std::string> rows;
    std::string structure; // empty: no structure loaded
    Site site;
    int column;
    int row;
    int target;
    std::vector<std::string> expectedRows;
    std::string expectedStructure;
};

TEST_F(Editing, InsertGapTakesTheSiteGapTheRowGapOrGrowsTheAlignment)
{
    // A gap is taken from the nearest place that has one: first the site's last column, then the
    // end of the row, and only then do all rows grow. In the first case C, D and E move right into
    // the gap at column 4 and F onwards keeps its column; in the third, 8 columns become 9 and the
    // other rows are padded at the end.
    const std::vector<GapCase> cases = {
        {"the site ends with a gap: only the site moves", {"ACDE-FGH", "KLMNPQRS"}, "", {1, 5}, 1, 0, 1,
         {"A-CDEFGH", "KLMNPQRS"}, ""},
        {"the row ends with a gap: the rest of the row moves", {"ACDEFGH-", "KLMNPQRS"}, "", {1, 4}, 2, 0, 1,
         {"AC-DEFGH", "KLMNPQRS"}, ""},
        {"no gap to take: every row and the structure grow", {"ACDEFGHI", "KLMNPQRS"}, "ACDEFGHI", {1, 4}, 2, 0, 1,
         {"AC-DEFGHI", "KLMNPQRS-"}, "ACDEFGHI-"},
        {"structure row: the proteins grow, the structure shifts", {"ACDEFGHI", "KLMNPQRS"}, "ACDEFGHI", {1, 4}, 2, 0, 3,
         {"ACDEFGHI-", "KLMNPQRS-"}, "AC-DEFGHI"},
        {"structure row ending its site with a gap", {"ACDEFGHI", "KLMNPQRS"}, "ACD-EFGH", {1, 4}, 1, 0, 3,
         {"ACDEFGHI", "KLMNPQRS"}, "A-CDEFGH"},
        {"gap in the site's last column stays put", {"ACDE-FGH", "KLMNPQRS"}, "", {1, 5}, 4, 0, 1,
         {"ACDE-FGH", "KLMNPQRS"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetFamily(c.rows);
        SetStructureRow(c.structure);
        SetSite(c.site.begin, c.site.end);
        // Building the family may itself set the flag, which would make the check for 1 below
        // meaningless.
        dc->SetFamilyChanged(0);
        dc->InsertGap(c.column, c.row, c.target);
        EXPECT_EQ(Rows(), c.expectedRows);
        EXPECT_EQ(dc->family().structSeq, c.expectedStructure);
        EXPECT_EQ(dc->family().alignLength, static_cast<int>(c.expectedRows[0].size()));
        // Holds for the last case too: an accepted edit marks the family changed even when no
        // residue moves.
        EXPECT_EQ(dc->family().changed, 1);
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(Editing, DeleteGapClosesUpTheSiteOnly)
{
    // Closing up stays inside the site. In AC-DEFGH with site {1, 5}, D and E move left and the
    // gap lands in column 4, while F onwards stays. In the third case the gap reaches column 3,
    // where the other row has a gap as well, so the column is cut and the length drops from 4 to
    // 3.
    const std::vector<GapCase> cases = {
        {"residues of the site close up, the gap goes to the site's end", {"AC-DEFGH", "KLMNPQRS"}, "", {1, 5}, 2, 0, 1,
         {"ACDE-FGH", "KLMNPQRS"}, ""},
        {"gap in the site's last column: nothing moves", {"ACDE-FGH", "KLMNPQRS"}, "", {1, 5}, 4, 0, 1,
         {"ACDE-FGH", "KLMNPQRS"}, ""},
        {"a last column left with gaps only is cut", {"AC-D", "ACD-"}, "", {0, 4}, 2, 0, 1, {"ACD", "ACD"}, ""},
        {"structure row", {"ACDEFGH", "KLMNPQR"}, "A-CDEFG", {0, 3}, 1, 0, 3, {"ACDEFGH", "KLMNPQR"}, "AC-DEFG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetFamily(c.rows);
        SetStructureRow(c.structure);
        SetSite(c.site.begin, c.site.end);
        dc->SetFamilyChanged(0);
        dc->DeleteGap(c.column, c.row, c.target);
        EXPECT_EQ(Rows(), c.expectedRows);
        EXPECT_EQ(dc->family().structSeq, c.expectedStructure);
        EXPECT_EQ(dc->family().alignLength, static_cast<int>(c.expectedRows[0].size()));
        EXPECT_EQ(dc->family().changed, 1);
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(Editing, GapEditsOutsideASiteOrOnResiduesAreRefused)
{
    const std::vector<std::string> rows = {"AC-DEFGH", "KLMNPQRS"};
    struct Refusal {
        const char* what;
        bool insert;
        int siteCount;
        int column;
        const char* message;
    };
    // The site is {1, 5}: column 0 lies before it and column 5 is already outside, since the end
    // is exclusive. Column 3 of AC-DEFGH holds D, so the site check passes and the check for a gap
    // refuses.
    const std::vector<Refusal> refusals = {
        {"no current site", true, 0, 2, "Site is not selected"},
        {"column left of the site", true, 1, 0, "Site is not selected"},
        {"column at the site's end", false, 1, 5, "Site is not selected"},
        {"deleting a residue", false, 1, 3, "You may delete only gap"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        SetFamily(rows);
        SetSite(1, 5);
        SitesPart sites = dc->sites();
        // With a count of 0 the entry set above stays in the list but no longer counts as a
        // current site.
        sites.count = r.siteCount;
        dc->PutSites(sites);
        dc->SetFamilyChanged(0);
        // Messages pile up across the loop; clearing them lets each case expect exactly one.
        ui.messages.clear();
        if (r.insert) dc->InsertGap(r.column, 0, 1);
        else dc->DeleteGap(r.column, 0, 1);
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(dc->family().changed, 0);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, r.message);
        EXPECT_EQ(ui.messages[0].caption, "Kelmor");
    }
}

TEST_F(Editing, RefusedResultWarningStopsAGapEdit)
{
    SetFamily({"ACDE-FGH"});
    SetSite(1, 5);
    ResultsPart table = dc->results();
    table.count = 3;
    dc->PutResults(table);
    ui.answers = {MsgAnswer::Cancel};
    // The question about the result table comes before any row is touched, so Cancel leaves the
    // rows, the changed flag and the 3 results as they were.
    dc->InsertGap(1, 0, 1);
    EXPECT_EQ(Rows(), std::vector<std::string>{"ACDE-FGH"});
    EXPECT_EQ(dc->family().changed, 0);
    EXPECT_EQ(dc->results().count, 3);
}

TEST_F(Editing, GrowingPastTheOnceLongestAlignmentWorks)
{
    const std::string full(6499, 'A');
    SetFamily({full, full});
    SetSite(0, 5);
    dc->InsertGap(2, 0, 1);
    EXPECT_EQ(dc->family().alignLength, 6500);
    // No gap can be taken, so both rows grow: 2 + 1 + 6497 in the first and 6499 + 1 in the
    // second, 6500 each.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"AA-" + full.substr(2), full + "-"}));
    EXPECT_TRUE(ui.messages.empty());
}

// Deleting gaps can shorten the alignment under a site; later edits in that site must
// stay inside the alignment and never push residues past its end.
TEST_F(Editing, SiteReachingPastTheAlignmentEditsOnlyItsColumns)
{
    SetFamily({"AC-DEFGH", "KLMNPQRS"});
    // The site ends at 12 while the rows have 8 columns, so its last usable column is 7. DeleteGap
    // leaves the gap there, the next InsertGap takes it back from there, and the insertion into
    // the gapless second row has to grow the alignment to 9.
    SetSite(1, 12);
    dc->DeleteGap(2, 0, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ACDEFGH-", "KLMNPQRS"}));
    dc->InsertGap(1, 0, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A-CDEFGH", "KLMNPQRS"}));
    dc->InsertGap(1, 1, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A-CDEFGH-", "K-LMNPQRS"}));
    EXPECT_EQ(dc->family().alignLength, 9);
}

TEST_F(Editing, DifferModeRoundTripKeepsEveryResidue)
{
    const std::vector<std::string> rows = {"ACDEFG", "ACdEF-", "AKDEYG", "-CDEFG"};
    SetFamily(rows);
    dc->SequMode(1);
    // Row 0 is the reference and stays readable. The comparison minds case, so the d in row 1 is
    // kept against D, and gaps are never replaced by dots. Both are needed for the way back, which
    // fills each dot from row 0.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ACDEFG", "..d..-", ".K..Y.", "-....."}));
    dc->SequMode(0);
    EXPECT_EQ(Rows(), rows);
}

TEST_F(Editing, GapInsertedInDifferModeShiftsRealResiduesAndRemarks)
{
    SetFamily({"ACDEFG", "KLMNPQ", "ACDEFG"});
    SetSite(0, 6);
    SettingsPart settings = dc->settings();
    settings.differMode = 1;
    dc->PutSettings(settings);
    dc->SequMode(1);
    dc->InsertGap(1, 2, 1);
    // The real row becomes A-CDEFG and is compared afresh with ACDEFG-: only column 0 still
    // matches. Moving the dots along with the gap would make them stand for the wrong residues of
    // row 0.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ACDEFG-", "KLMNPQ-", ".-CDEFG"}));
    dc->SequMode(0);
    EXPECT_EQ(dc->family().seq[2].aligned, "A-CDEFG");
}

TEST_F(Editing, CutGapDropsOnlyColumnsThatAreGapsEverywhere)
{
    SetFamily({"AC--", "AD--"});
    SetStructureRow("ACD-");
    dc->CutGap();
    // Columns 2 and 3 are gaps in both proteins, but the structure has D in column 2, so only
    // column 3 goes. Once the structure has a gap there too, the second call cuts column 2.
    EXPECT_EQ(dc->family().alignLength, 3);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"AC-", "AD-"}));
    EXPECT_EQ(dc->family().structSeq, "ACD");

    SetStructureRow("AC-");
    dc->CutGap();
    EXPECT_EQ(dc->family().alignLength, 2);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"AC", "AD"}));
}

TEST_F(Editing, CompleteSeqBringsStructureAndProteinsToOneLength)
{
    SetFamily({"ACDEF", "KLMNP"});
    SetStructureRow("ACD");
    dc->CompleteSeq();
    // A structure shorter than the proteins is padded with gaps to their length.
    EXPECT_EQ(dc->family().structSeq, "ACD--");
    EXPECT_EQ(dc->family().alignLength, 5);

    SetStructureRow("ACDEFGH--");
    dc->CompleteSeq();
    // The structure's two trailing gaps are dropped first, 9 to 7, and the proteins are then
    // padded to 7.
    EXPECT_EQ(dc->family().alignLength, 7);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ACDEF--", "KLMNP--"}));
    EXPECT_EQ(dc->family().structSeq, "ACDEFGH");
}

TEST_F(Editing, DeleteGapFrom3DLeavesTheResiduesContiguous)
{
    FamilyPart family = dc->family();
    family.structSeq = "-AC--D-";
    // The row is put in directly, with gaps before, between and after the residues; all of them
    // must go.
    dc->PutFamily(family);
    dc->DeleteGapFrom3D();
    EXPECT_EQ(dc->family().structSeq, "ACD");
}

TEST_F(Editing, CharToBufStoresHandTypedResiduesInLowerCase)
{
    SetFamily({"ACDEF", "KLMNP"});
    dc->CharToBuf('W', 1, 1);
    dc->CharToBuf('-', 4, 0);
    dc->CharToBuf('Y', 5, 0);  // beyond the alignment
    dc->CharToBuf('Y', 0, 2);  // no such protein
    // The typed W is stored as w and the gap as it is. The two calls out of range change nothing:
    // column 5 is the first one past the alignment, and row 2 does not exist.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ACDE-", "KwMNP"}));
    EXPECT_EQ(dc->family().changed, 1);
}

TEST_F(Editing, GetNumOnlyCACountsStructureResiduesLeftOfTheColumn)
{
    SetFamily({"ACDEFG"});
    SetStructureRow("-AC--D");
    // The residues stand in columns 1, 2 and 5, and the column asked for is not counted itself:
    // column 5 gives 2 and column 6 gives 3. Columns before or beyond the row are allowed and give
    // 0 and the full count.
    const std::vector<std::pair<int, int>> expected = {{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {100, 3}};
    for (auto [column, residues] : expected) EXPECT_EQ(dc->GetNumOnlyCA(column), residues) << "column " << column;
}

TEST(AminoAcids, NumberAAGivesPropertyColumns)
{
    // The position in this string is the expected number, the same for both cases of a letter; B
    // and Z follow the twenty standard residues as 20 and 21.
    const std::string order = "ACDEFGHIKLMNPQRSTVWYBZ";
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        EXPECT_EQ(NumberAA(order[i]), i) << order[i];
        EXPECT_EQ(NumberAA(static_cast<char>(order[i] - 'A' + 'a')), i) << order[i];
    }
    // The dot has a number of its own, apart from the 255 given to gaps and unknown characters.
    EXPECT_EQ(NumberAA('.'), 254);
    for (char c : std::string("-XJOUx0? ")) EXPECT_EQ(NumberAA(c), 255) << c;
    // Checked separately because a null character inside the literal above would end the string
    // there.
    EXPECT_EQ(NumberAA('\0'), 255);
}

} // namespace
