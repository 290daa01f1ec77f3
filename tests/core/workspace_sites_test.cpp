/*
 * Marks, deletes, trims, reads and colours the sites of a workspace behind a scripted user
 * interface. The fixture sets a 30-column alignment, and parts are changed by copying them,
 * editing the copy and putting it back. A site holds its first column and the column after its
 * last, and the selected site decides what marking and deleting act on.
 */
#include <gtest/gtest.h>

#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

struct SitesTest : ::testing::Test {
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    SitesTest()
    {
        FamilyPart family = dc.family();
        family.alignLength = 30;
        dc.PutFamily(family);
    }

    void mark(int from, int to)
    {
        // An index equal to the count selects no site, so the mark appends one; with a site
        // selected it would replace that site's range.
        dc.SelectSite(dc.sites().count);
        dc.BeginInsertFragment(from);
        dc.EndInsertFragment(to);
    }
};

} // namespace

TEST_F(SitesTest, MarkingBackwardsCoversTheRangeBetween)
{
    mark(8, 5);
    ASSERT_EQ(dc.sites().count, 1);
    EXPECT_EQ(dc.sites().list[0], (Site{5, 8}));
    EXPECT_EQ(dc.view().stale3D, 1);
    EXPECT_GT(ui.sequenceRedraws, 0);
    // Marking beyond the alignment takes its last column.
    mark(40, 40);
    EXPECT_EQ(dc.sites().list[1], (Site{29, 30}));
}

TEST_F(SitesTest, MarkingUpdatesTheSetsOfTheCurrentSite)
{
    FactorSetsPart sets = dc.factorSets();
    for (FactorSet& f : sets) f.site = 1;
    // Only set 3 refers to site 0, so it alone follows the move to [10;12]; set 4 refers to site
    // 1, which does not exist.
    sets[3].site = 0;
    dc.PutFactorSets(sets);
    mark(2, 6);
    dc.SelectSite(0);
    dc.BeginInsertFragment(10);
    dc.EndInsertFragment(12);
    EXPECT_EQ(dc.sites().count, 1);
    EXPECT_EQ(dc.sites().list[0], (Site{10, 12}));
    EXPECT_EQ(dc.factorSets()[3].siteBegin, 10);
    EXPECT_EQ(dc.factorSets()[3].siteEnd, 12);
    EXPECT_EQ(dc.factorSets()[4].siteEnd, 0);
}

TEST_F(SitesTest, NoFiftyFirstSite)
{
    for (int i = 0; i < kMaxSites; ++i) mark(0, 1);
    ASSERT_EQ(dc.sites().count, kMaxSites);
    // The range differs from the others, so an overwritten site would show in the loop below.
    mark(3, 9);
    EXPECT_EQ(dc.sites().count, kMaxSites);
    for (int i = 0; i < kMaxSites; ++i) EXPECT_EQ(dc.sites().list[i], (Site{0, 1}));
}

TEST_F(SitesTest, DeleteFragmentClearsEverySetAndShiftsTheRest)
{
    mark(1, 3);
    mark(4, 6);
    mark(7, 9);
    FactorSetsPart sets = dc.factorSets();
    for (FactorSet& f : sets) f.ready = 1;
    dc.PutFactorSets(sets);
    // Deleting index 1 moves [7;9] down from index 2 and resets the freed slot.
    dc.SelectSite(1);
    dc.DeleteFragment();
    EXPECT_EQ(dc.sites().count, 2);
    EXPECT_EQ(dc.sites().list[0], (Site{1, 3}));
    EXPECT_EQ(dc.sites().list[1], (Site{7, 9}));
    EXPECT_EQ(dc.sites().list[2], (Site{}));
    EXPECT_EQ(dc.sites().current, 0);
    for (const FactorSet& f : dc.factorSets()) EXPECT_EQ(f.ready, 0);

    // With no current site the last one goes.
    dc.SelectSite(dc.sites().count);
    dc.DeleteFragment();
    EXPECT_EQ(dc.sites().count, 1);
    EXPECT_EQ(dc.sites().list[0], (Site{1, 3}));
    EXPECT_EQ(dc.sites().list[1], (Site{}));
    dc.DeleteFragment();
    EXPECT_EQ(dc.sites().count, 0);
    EXPECT_EQ(dc.sites().list[0], (Site{}));
}

TEST_F(SitesTest, CutFragmentsDropsSitesBeyondAShortenedAlignment)
{
    // The last range ends past column 30 and is still read. At 16 columns [20;30] and [29;31] go,
    // and [10;15] moves from index 2 to 1.
    dc.GetFragments("[0;5],[20;30],[10;15],[29;31]");
    ASSERT_EQ(dc.sites().count, 4);
    dc.SelectSite(2);
    FamilyPart family = dc.family();
    family.alignLength = 16;
    dc.PutFamily(family);
    dc.CutFragments();
    EXPECT_EQ(dc.sites().count, 2);
    EXPECT_EQ(dc.sites().list[0], (Site{0, 5}));
    EXPECT_EQ(dc.sites().list[1], (Site{10, 15}));
    EXPECT_EQ(dc.sites().list[2], (Site{}));
    EXPECT_EQ(dc.sites().current, 0);
}

TEST_F(SitesTest, SiteTextReadsUpToTheFirstDefect)
{
    const std::pair<const char*, int> cases[] = {
        {"[3;10],[15;22]", 2}, {"", 0}, {"[3;10],[15", 1}, {"garbage", 0}, {"[1;2][3;4]", 2},
    };
    for (const auto& [text, count] : cases) {
        // Each call replaces the earlier list, so "garbage" leaves 0 sites after the 1 read before
        // it.
        dc.GetFragments(text);
        EXPECT_EQ(dc.sites().count, count) << text;
    }
    dc.GetFragments("[3;10],[15;22]");
    EXPECT_EQ(dc.PutFragments(), "[3;10],[15;22]");
    FamilyPart family = dc.family();
    family.alignLength = 0;
    dc.PutFamily(family);
    EXPECT_EQ(dc.PutFragments(), "");
}

TEST_F(SitesTest, ColourRunsGiveCurrentOverNeighbourOverSite)
{
    FamilyPart family = dc.family();
    family.alignLength = 12;
    dc.PutFamily(family);
    dc.GetFragments("[1;4],[6;9]");
    dc.SelectSite(1);
    dc.SetShowNeighbours(1);
    dc.neighbourFlags.assign(12, 0);
    // Columns 2 and 3 lie in the first site, 4 and 10 in none and 7 in the current one, so one
    // neighbour run covers 2 to 4 while 7 keeps the current site's colour.
    for (int c : {2, 3, 4, 7, 10}) dc.neighbourFlags[c] = 1;
    dc.PrepareToDrawFrag();
    const std::vector<Segment> expected = {{0, kPlainColumn}, {1, kSiteColumn},      {2, kNeighbourColumn},
                                           {5, kPlainColumn}, {6, kCurrentSiteColumn}, {9, kPlainColumn},
                                           {10, kNeighbourColumn}, {11, kPlainColumn}, {12, kPlainColumn}};
    EXPECT_EQ(dc.segments, expected);
    // The closing entry at column 12 only ends the last run: nine entries, eight runs.
    EXPECT_EQ(dc.segmentCount, 8);

    // Without a current site neighbours are not shown.
    dc.SelectSite(2);
    dc.PrepareToDrawFrag();
    EXPECT_EQ(dc.segments[1], (Segment{1, kSiteColumn}));
    EXPECT_EQ(dc.segments[2], (Segment{4, kPlainColumn}));
}

TEST_F(SitesTest, ManyRunsAreNeverCutShort)
{
    FamilyPart family = dc.family();
    family.alignLength = 6499;
    dc.PutFamily(family);
    dc.GetFragments("[0;1]");
    dc.SelectSite(0);
    dc.SetShowNeighbours(1);
    dc.neighbourFlags.assign(6499, 0);
    // Column 0 is the current site, the other even columns are neighbours and the odd ones plain,
    // so adjacent columns never share a colour and each column is a run.
    for (int c = 2; c < 6499; c += 2) dc.neighbourFlags[c] = 1;
    dc.PrepareToDrawFrag();
    EXPECT_EQ(dc.segmentCount, 6499);
    EXPECT_EQ(dc.segments[6498], (Segment{6498, kNeighbourColumn}));
    EXPECT_EQ(dc.segments.back(), (Segment{6499, kPlainColumn}));
}
