// Cross-validation of the whole search: every fold searches again without its proteins.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/FastEngine.h"
#include "analysis/NestedValidation.h"
#include "analysis/ResultRows.h"
#include "support/AnalysisFamily.h"
#include "support/ScriptedUserInterface.h"
#include "workspace/DataCommon.h"

namespace {

// The small family, some proteins sharing residues with the first one: the differ display
// marks those, so a fold that puts another protein first must not read the marks.
void LoadFamily(DataCommon& dc)
{
    LoadAnalysisFamily(dc);
    FamilyPart family = dc.family();
    family.seq[1].aligned = "ACDGHI";
    family.seq[2].aligned = "KCDMNG";
    family.seq[5].aligned = "ANPEFS";
    dc.PutFamily(family);
    SettingsPart settings = dc.settings();
    settings.differMode = 1;
    dc.PutSettings(settings);
    dc.SequMode(1);
}

void DefineSets(DataCommon& dc)
{
    DefineAnalysisSet(dc, 0, {{0, 2}, {0, 1}, 0, 1, 3});
    DefineAnalysisSet(dc, 1, {{0, 4}, {1}, 2, 1, 2});
    SettingsPart settings = dc.settings();
    settings.minFactors = 1;
    settings.maxFactors = 2;
    dc.PutSettings(settings);
}

// What leaving protein `left` out predicts for it, found without the validation's own
// reordering: a fresh workspace whose family holds it grayed from the start.
double LeftOutPrediction(int left)
{
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    LoadFamily(dc);
    dc.SequMode(0); // the family as it reads, before the order changes
    SettingsPart settings = dc.settings();
    settings.differMode = 0;
    dc.PutSettings(settings);
    std::vector<SequenceRecord> order;
    for (int i = 0; i < dc.family().activeCount; ++i)
        if (i != left) order.push_back(dc.family().seq[i]);
    order.push_back(dc.family().seq[left]);
    order.back().group = 0;
    dc.PutProteins(order, dc.family().activeCount - 1);
    DefineSets(dc);
    std::string text;
    EXPECT_EQ(RunFastAnalysis(dc, {.threads = 1}, text), 1) << text;
    double mean = 0;
    for (int i = 0; i < dc.family().activeCount; ++i) mean += dc.family().seq[i].activity / dc.family().activeCount;
    if (dc.results().count == 0) return mean;
    int best = 0;
    for (int r = 1; r < dc.results().count; ++r)
        if (dc.results().records[r].logP < dc.results().records[best].logP) best = r;
    dc.Prepare1Res(best);
    const std::vector<int> predictable = PredictableGrayedSequences(dc);
    const int held = dc.family().activeCount;
    return std::count(predictable.begin(), predictable.end(), held) ? CalculatedActivity(dc, held) : mean;
}

class NestedValidationRun : public ::testing::Test {
protected:
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    void SetUp() override
    {
        LoadFamily(dc);
        DefineSets(dc);
        std::string text;
        ASSERT_EQ(RunFastAnalysis(dc, {.threads = 2}, text), 1) << text;
        ASSERT_GT(dc.results().count, 0);
    }

    std::vector<SequenceRecord> Family() const { return {dc.family().seq.begin(), dc.family().seq.begin() + dc.family().seqCount}; }
};

bool SameFamily(const std::vector<SequenceRecord>& a, const std::vector<SequenceRecord>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SequenceRecord& x, const SequenceRecord& y) {
        return x.name == y.name && x.activity == y.activity && x.aligned == y.aligned && x.group == y.group;
    });
}

} // namespace

TEST(FoldAssignment, DealsBalancedFoldsFromTheSeedAlone)
{
    struct Case {
        int proteins, folds;
    };
    for (const Case c : {Case{10, 3}, Case{7, 7}, Case{28, 5}, Case{2, 2}}) {
        const std::vector<int> fold = FoldAssignment(c.proteins, c.folds, 5);
        ASSERT_EQ(static_cast<int>(fold.size()), c.proteins);
        std::vector<int> sizes(static_cast<std::size_t>(c.folds), 0);
        for (int f : fold) {
            ASSERT_GE(f, 0);
            ASSERT_LT(f, c.folds);
            ++sizes[static_cast<std::size_t>(f)];
        }
        const auto [least, most] = std::minmax_element(sizes.begin(), sizes.end());
        EXPECT_LE(*most - *least, 1) << c.proteins << " in " << c.folds;
        EXPECT_GE(*least, 1);
        EXPECT_EQ(FoldAssignment(c.proteins, c.folds, 5), fold);
    }
    EXPECT_NE(FoldAssignment(28, 5, 5), FoldAssignment(28, 5, 6));
}

TEST(PredictiveQ2, IsOneMinusPressOverTheSpreadAboutTheMean)
{
    EXPECT_DOUBLE_EQ(PredictiveQ2({1, 2, 3}, {1, 2, 3}), 1.0);
    EXPECT_DOUBLE_EQ(PredictiveQ2({1, 2, 3}, {2, 2, 2}), 0.0);
    EXPECT_DOUBLE_EQ(PredictiveQ2({1, 2, 3}, {3, 2, 1}), 1 - 8.0 / 2.0);
    EXPECT_TRUE(std::isnan(PredictiveQ2({4, 4}, {4, 4})));
}

TEST_F(NestedValidationRun, LeaveOneOutPredictsEachProteinAsASearchWithoutItDoes)
{
    NestedValidation validation(dc, dc.family().activeCount, 3, 2);
    std::string text;
    while (validation.StartNext(text)) ASSERT_TRUE(validation.FinishCurrent());
    ASSERT_TRUE(validation.Conclude()) << text;
    const std::vector<double> predicted = validation.Predictions();
    for (int i = 0; i < dc.family().activeCount; ++i) EXPECT_NEAR(predicted[i], LeftOutPrediction(i), 1e-12) << dc.family().seq[i].name;
    EXPECT_DOUBLE_EQ(dc.results().nestedValidation.q2, PredictiveQ2(validation.Measured(), predicted));
    EXPECT_EQ(dc.results().nestedValidation.folds, dc.family().activeCount);
}

TEST_F(NestedValidationRun, LeavesTheWorkspaceAsItWasAndRepeatsOnAnyThreads)
{
    std::string text;
    const std::vector<SequenceRecord> family = Family();
    ASSERT_EQ(family[1].aligned, "...GHI"); // the differ display's marks come back as they were
    const std::vector<ResultRecord> results(dc.results().records.begin(), dc.results().records.begin() + dc.results().count);
    const std::int64_t steps = dc.results().evaluatedCount;
    ResultsPart table = dc.results();
    table.permutationTest.bestLogP = {-1.5, -2.5};
    dc.PutResults(table);

    std::uint64_t lastDone = 0, lastTotal = 0;
    ASSERT_TRUE(RunNestedValidation(dc, 3, 11, 2, text, [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
    })) << text;
    EXPECT_GT(lastTotal, 0u);
    EXPECT_EQ(lastDone, lastTotal);
    EXPECT_TRUE(SameFamily(Family(), family));
    EXPECT_EQ(dc.family().activeCount, 8);
    EXPECT_EQ(std::vector<ResultRecord>(dc.results().records.begin(), dc.results().records.begin() + dc.results().count), results);
    EXPECT_EQ(dc.results().evaluatedCount, steps);
    EXPECT_EQ(dc.results().permutationTest.bestLogP, (std::vector<double>{-1.5, -2.5}));
    const NestedValidationSummary first = dc.results().nestedValidation;
    EXPECT_EQ(first.folds, 3);
    EXPECT_TRUE(std::isfinite(first.q2));
    EXPECT_EQ(NestedValidationText(first).rfind("Nested cross-validated Q\u00b2 (3 folds): ", 0), 0u);

    ASSERT_TRUE(RunNestedValidation(dc, 3, 11, 1, text)) << text;
    EXPECT_EQ(dc.results().nestedValidation.q2, first.q2);
}

TEST_F(NestedValidationRun, RefusesImpossibleFoldsAndACancelledRunKeepsTheSummaryBefore)
{
    std::string text;
    for (int folds : {1, 9}) {
        EXPECT_FALSE(RunNestedValidation(dc, folds, 1, 2, text));
        EXPECT_NE(text.find("from 2 to 8 folds"), std::string::npos) << text;
    }
    ASSERT_TRUE(RunNestedValidation(dc, 2, 1, 2, text)) << text;
    const NestedValidationSummary before = dc.results().nestedValidation;
    const std::vector<SequenceRecord> family = Family();
    {
        NestedValidation validation(dc, 4, 9, 2);
        ASSERT_TRUE(validation.StartNext(text));
        EXPECT_EQ(dc.family().activeCount, 6); // the fold's proteins are out of the search
        validation.Cancel();
        EXPECT_TRUE(validation.WaitCurrentFor(std::chrono::minutes(1)));
        EXPECT_TRUE(validation.CurrentFinished());
        validation.FinishCurrent();
        EXPECT_FALSE(validation.Conclude());
    }
    EXPECT_EQ(dc.results().nestedValidation.folds, before.folds);
    EXPECT_EQ(dc.results().nestedValidation.q2, before.q2);
    EXPECT_EQ(dc.results().nestedValidation.seed, before.seed); // not the seed of the run cut short
    EXPECT_TRUE(SameFamily(Family(), family));
}

TEST_F(NestedValidationRun, ANewRunForgetsTheValidation)
{
    std::string text;
    ASSERT_TRUE(RunNestedValidation(dc, 2, 1, 2, text)) << text;
    ASSERT_TRUE(dc.results().nestedValidation.Done());
    ASSERT_EQ(RunFastAnalysis(dc, {.threads = 2}, text), 1) << text;
    EXPECT_FALSE(dc.results().nestedValidation.Done());
}
