// Which factor sets are usable, and how the defined sets are kept ahead of the empty ones.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

class FactorSets : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    // Also called by hand between the cases of a test, so it puts back each workspace part that a
    // case may have spoiled. The factor sets are not among them; the tests write those themselves.
    void SetUp() override
    {
        FamilyPart family = dc.family();
        family.seqCount = 2;
        family.seq.resize(static_cast<std::size_t>(family.seqCount));
        family.seq[0].aligned = "ACDEFGHIKL";
        family.seq[1].aligned = "ACDEFGHIKL";
        family.alignLength = 10;
        dc.PutFamily(family);
        PropertyTablePart table = dc.properties();
        table.values.assign(3, {});
        table.count = 3;
        dc.PutPropertyTable(table);
        SitesPart sites = dc.sites();
        sites.count = 2;
        sites.list[0] = {1, 4};
        sites.list[1] = {5, 9};
        dc.PutSites(sites);
        // An empty structure takes the spatial functions off offer, which the rejection and
        // validation tests depend on.
        dc.PutStructure({});
    }

    // A ready set on site 1 with one sequence function and one property; tag tells sets apart.
    FactorSet usableSet(int tag) const
    {
        FactorSet t;
        t.function[0] = 0;
        t.functionCount = 1;
        t.property = {2};
        t.propertyCount = 1;
        // Site and property are indexes from 0: site 1 is the last of the two sites and property 2
        // the last of the three, so one more of either is already out of range.
        t.site = 1;
        // The tag is carried in the frame limits, where tagsOfReadySets reads it back. It must not
        // be 0, which stands there for a set that is not ready.
        t.minFrame = tag;
        t.maxFrame = tag;
        t.ready = 1;
        return t;
    }

    std::vector<int> tagsOfReadySets() const
    {
        std::vector<int> tags;
        for (const FactorSet& t : dc.factorSets())
            tags.push_back(t.ready ? t.minFrame : 0);
        return tags;
    }
};

TEST_F(FactorSets, UnusableSetsAreRejectedAndCleared)
{
    struct Case {
        const char* why;
        // Takes the workspace as well as the set, because some cases make a sound set unusable by
        // emptying the family around it.
        std::function<void(DataCommon&, FactorSet&)> spoil;
    };
    const std::vector<Case> cases = {
        {"no columns",
         [](DataCommon& d, FactorSet&) {
             FamilyPart family = d.family();
             family.alignLength = 0;
             d.PutFamily(family);
         }},
        {"no sequences",
         [](DataCommon& d, FactorSet&) {
             FamilyPart family = d.family();
             family.seqCount = 0;
             d.PutFamily(family);
         }},
        {"only spatial functions without a structure", [](DataCommon&, FactorSet& t) {
             t.function[0] = 10;
             t.function[1] = 14;
             t.functionCount = 2;
         }},
        {"no function", [](DataCommon&, FactorSet& t) { t.functionCount = 0; }},
        {"properties beyond the table", [](DataCommon&, FactorSet& t) {
             t.property = {3, 7};
             t.propertyCount = 2;
         }},
        {"site beyond the sites", [](DataCommon&, FactorSet& t) { t.site = 2; }},
        {"negative site", [](DataCommon&, FactorSet& t) { t.site = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetUp();
        FactorSetsPart sets = dc.factorSets();
        sets[4] = usableSet(3);
        c.spoil(dc, sets[4]);
        dc.PutFactorSets(sets);
        // Rejection also clears the ready mark in the workspace, so the next check reads the set
        // back from dc and not from the local copy.
        EXPECT_EQ(dc.IsTrueFactor(4), 0);
        EXPECT_EQ(dc.factorSets()[4].ready, 0);
    }
    // The same set, left unspoiled, has to pass; otherwise the rejections above could have some
    // other cause.
    SetUp();
    FactorSetsPart sets = dc.factorSets();
    sets[4] = usableSet(3);
    dc.PutFactorSets(sets);
    EXPECT_EQ(dc.IsTrueFactor(4), 1);
    EXPECT_EQ(dc.factorSets()[4].ready, 1);
}

TEST_F(FactorSets, ValidationDropsWhatIsNotOnOfferAndCopiesTheSite)
{
    FactorSet t = usableSet(2);
    // Without a structure 10 and 12 drop out and 0, 5, 9 close up in their old order. Of the
    // properties, 4 and 3 lie beyond the three in the table, which leaves 2, 0.
    t.function = {10, 0, 12, 5, 9};
    t.functionCount = 5;
    t.property = {4, 2, 3, 0};
    t.propertyCount = 4;
    // Zeroed so that the limits 5 and 9 checked below can only have come from the site list.
    t.siteBegin = t.siteEnd = 0;
    FactorSetsPart sets = dc.factorSets();
    sets[0] = t;
    dc.PutFactorSets(sets);

    ASSERT_EQ(dc.IsTrueFactor(0), 1);
    const FactorSet& v = dc.factorSets()[0];
    ASSERT_EQ(v.functionCount, 3);
    EXPECT_EQ((std::vector<int>(v.function.begin(), v.function.begin() + 3)), (std::vector<int>{0, 5, 9}));
    ASSERT_EQ(v.propertyCount, 2);
    EXPECT_EQ((std::vector<int>(v.property.begin(), v.property.begin() + 2)), (std::vector<int>{2, 0}));
    EXPECT_EQ(v.siteBegin, 5);
    EXPECT_EQ(v.siteEnd, 9);

    // With a structure loaded the spatial functions stay.
    StructurePart model;
    model.residueCount = 40;
    dc.PutStructure(model);
    sets = dc.factorSets();
    // The unpruned t goes into a fresh place, since set 0 has already lost its spatial functions.
    sets[1] = t;
    dc.PutFactorSets(sets);
    ASSERT_EQ(dc.IsTrueFactor(1), 1);
    EXPECT_EQ(dc.factorSets()[1].functionCount, 5);
}

TEST_F(FactorSets, CompactionDeletesUnusableSetsAndStopsAtTheFirstEmptyOne)
{
    FactorSetsPart sets = dc.factorSets();
    for (int i = 0; i < 6; ++i) sets[i] = usableSet(i + 1);
    // Once set 1 is deleted, set 2 moves into its place, so that index has to be looked at again
    // before the pass goes on.
    sets[1].site = 9; // two unusable sets in a row
    sets[2].propertyCount = 0;
    sets[4].ready = 0; // ends the list: set 6 is never looked at
    sets[5].site = 9;
    dc.PutFactorSets(sets);

    EXPECT_EQ(dc.CompactFactorSets(), 2);
    // The result 2 counts the usable sets, tags 1 and 4. Two deletions moved the later entries
    // forward by two, which takes tag 6 from index 5 to 3, still marked ready because the pass
    // ended at the empty entry before it.
    EXPECT_EQ(tagsOfReadySets(), (std::vector<int>{1, 4, 0, 6, 0, 0, 0, 0}));
}

TEST_F(FactorSets, PackingMovesDefinedSetsToTheFront)
{
    FactorSetsPart sets = dc.factorSets();
    // Gaps at the front, of two entries in the middle and of one near the end: packing has to pass
    // them all and keep the order of the sets, where compaction would stop at the first.
    sets[1] = usableSet(2);
    sets[2] = usableSet(3);
    sets[5] = usableSet(6);
    sets[7] = usableSet(8);
    dc.PutFactorSets(sets);
    dc.PackFactorSets();
    EXPECT_EQ(tagsOfReadySets(), (std::vector<int>{2, 3, 6, 8, 0, 0, 0, 0}));
}

} // namespace
