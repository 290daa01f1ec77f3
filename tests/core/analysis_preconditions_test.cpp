// The checks of the factor-set dialogs and of the Analysis command.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/AnalysisPreconditions.h"
#include "factors/FactorSetChecks.h"
#include "support/AnalysisFamily.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

void SetMinFactors(DataCommon& dc, int factors)
{
    SettingsPart settings = dc.settings();
    settings.minFactors = factors;
    dc.PutSettings(settings);
}

template <std::size_t N>
std::vector<int> Failed(const std::array<ValueCheck, N>& checks)
{
    std::vector<int> ids;
    for (const ValueCheck& c : checks)
        if (c.failed) ids.push_back(c.stringId);
    return ids;
}

TEST(FactorSetChecks, NumberOfFactorsWarningsInOrder)
{
    const struct {
        int minimal, maximal, sets;
        std::vector<int> warnings;
    } cases[] = {
        {1, 2, 2, {}},
        {0, 2, 2, {62}},
        {-3, -4, 0, {62, 63}},
        {3, 2, 3, {63}},
        {1, 9, 2, {64}},
        {3, 3, 2, {65}},
        {5, 4, 2, {63, 65}},
        {0, 9, 0, {62, 64}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Failed(NumberOfFactorsChecks(c.minimal, c.maximal, c.sets)), c.warnings)
            << c.minimal << ".." << c.maximal << " with " << c.sets << " sets";
}

TEST(FactorSetChecks, SetWarningsInOrder)
{
    FactorSet good;
    good.minFrame = 1;
    good.maxFrame = 5;
    good.functionCount = 1;
    EXPECT_TRUE(Failed(FactorSetChecks(good, true, true)).empty());
    // A minimal frame longer than any site is not this dialog's concern.
    good.minFrame = good.maxFrame = 400;
    EXPECT_TRUE(Failed(FactorSetChecks(good, true, true)).empty());

    FactorSet bad;
    bad.minFrame = 0;
    bad.maxFrame = -1;
    EXPECT_EQ(Failed(FactorSetChecks(bad, false, false)), (std::vector<int>{62, 63, 66, 67, 68}));
    bad.minFrame = 3;
    bad.maxFrame = 2;
    bad.functionCount = 2;
    EXPECT_EQ(Failed(FactorSetChecks(bad, true, false)), (std::vector<int>{63, 68}));
}

TEST(FactorSetChecks, EditTextsReadAsSignedIntegers)
{
    const std::pair<const char*, int> cases[] = {{"5", 5},   {" 12 ", 12}, {"-3", -3}, {"+4", 4}, {"", 0},
                                                 {"abc", 0}, {"7x", 0},    {"+-2", 0}, {"0", 0}, {"1.5", 0}};
    for (const auto& [text, value] : cases) EXPECT_EQ(ReadSignedInteger(text), value) << '"' << text << '"';
}

class AnalysisPreconditions : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    void SetUp() override
    {
        LoadAnalysisFamily(dc);
        DefineAnalysisSet(dc, 0, {{0}, {0}, 0, 1, 2});
        DefineAnalysisSet(dc, 1, {{1}, {1}, 1, 1, 1});
        SettingsPart settings = dc.settings();
        settings.minFactors = 1;
        settings.maxFactors = 2;
        dc.PutSettings(settings);
    }
};

TEST_F(AnalysisPreconditions, ReadyWorkspaceMayRun)
{
    EXPECT_EQ(AnalysisRefusal(dc), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AnalysisPreconditions, RefusalsInOrder)
{
    DataCommon& d = dc;
    const struct {
        const char* what;
        void (*spoil)(DataCommon&);
        int refusal;
    } cases[] = {
        {"no family",
         [](DataCommon& w) {
             FamilyPart family = w.family();
             family.seqCount = family.activeCount = 0;
             w.PutFamily(family);
             w.PutPropertyTable({});
         },
         115},
        {"no properties", [](DataCommon& w) { w.PutPropertyTable({}); SetMinFactors(w, 5); }, 116},
        {"equal activities, grayed one differs",
         [](DataCommon& w) {
             FamilyPart family = w.family();
             for (int i = 0; i < family.activeCount; ++i) family.seq[i].activity = 2.5;
             w.PutFamily(family);
         },
         92},
        {"a single active protein",
         [](DataCommon& w) {
             FamilyPart family = w.family();
             family.activeCount = 1;
             w.PutFamily(family);
         },
         92},
        {"more factors than sets", [](DataCommon& w) { SetMinFactors(w, 3); }, 84},
    };
    for (const auto& c : cases) {
        SetUp();
        c.spoil(d);
        EXPECT_EQ(AnalysisRefusal(d), c.refusal) << c.what;
    }
}

TEST_F(AnalysisPreconditions, UnusableSetIsRemovedBeforeCounting)
{
    // Set 1 names a site that no longer exists: it goes, and set 2 moves to its place.
    FactorSetsPart sets = dc.factorSets();
    sets[0].site = 7;
    dc.PutFactorSets(sets);
    SettingsPart settings = dc.settings();
    settings.minFactors = 2;
    dc.PutSettings(settings);
    EXPECT_EQ(AnalysisRefusal(dc), 84);
    EXPECT_EQ(dc.factorSets()[0].site, 1);
    EXPECT_EQ(dc.factorSets()[1].ready, 0);
    settings = dc.settings();
    settings.minFactors = 1;
    dc.PutSettings(settings);
    EXPECT_EQ(AnalysisRefusal(dc), 0);
}

} // namespace
