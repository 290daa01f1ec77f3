// The guard against chance: the search on permutations of the activities.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/FastEngine.h"
#include "analysis/PermutationTest.h"
#include "support/AnalysisFamily.h"
#include "support/ScriptedUserInterface.h"
#include "workspace/DataCommon.h"

namespace {

class PermutationTestRun : public ::testing::Test {
protected:
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    void SetUp() override
    {
        LoadAnalysisFamily(dc);
        DefineAnalysisSet(dc, 0, {{0, 2}, {0, 1}, 0, 1, 3});
        DefineAnalysisSet(dc, 1, {{0, 4}, {1}, 2, 1, 2});
        SettingsPart settings = dc.settings();
        settings.minFactors = 1;
        settings.maxFactors = 2;
        dc.PutSettings(settings);
        std::string text;
        ASSERT_EQ(RunFastAnalysis(dc, {.threads = 2}, text), 1) << text;
        ASSERT_GT(dc.results().count, 0);
    }

    std::vector<double> Activities() const
    {
        std::vector<double> a;
        for (int i = 0; i < dc.family().seqCount; ++i) a.push_back(dc.family().seq[i].activity);
        return a;
    }
};

TEST_F(PermutationTestRun, LeavesTheWorkspaceAsItWasAndRepeatsForTheSameSeed)
{
    const std::vector<ResultRecord> results(dc.results().records.begin(), dc.results().records.begin() + dc.results().count);
    const std::vector<double> activities = Activities();
    const std::int64_t steps = dc.results().evaluatedCount;
    dc.SetNestedValidation({.folds = 3, .seed = 9, .q2 = 0.5});
    dc.SetHighlightedFrames({{1, 3}});

    std::string text;
    int heard = 0;
    ASSERT_TRUE(RunPermutationTest(dc, 7, 42, 2, text, [&](int done, int total) {
        EXPECT_GT(done, heard);
        heard = done;
        EXPECT_EQ(total, 7);
    })) << text;
    EXPECT_EQ(heard, 7);
    EXPECT_EQ(std::vector<ResultRecord>(dc.results().records.begin(), dc.results().records.begin() + dc.results().count), results);
    EXPECT_EQ(Activities(), activities);
    EXPECT_EQ(dc.results().evaluatedCount, steps);
    // What else was found about the table stays with it: the searches on permuted
    // activities start runs of their own.
    EXPECT_EQ(dc.results().nestedValidation.folds, 3);
    EXPECT_EQ(dc.results().highlightedFrames, (std::vector<Site>{{1, 3}}));
    const std::vector<double> first = dc.results().permutationTest.bestLogP;
    ASSERT_EQ(first.size(), 7u);
    for (double v : first) EXPECT_LE(v, 0.0);

    ASSERT_TRUE(RunPermutationTest(dc, 7, 43, 2, text));
    EXPECT_NE(dc.results().permutationTest.bestLogP, first);
}

// One thread searches the permutations one after another; more search several at once,
// more permutations than threads or fewer, finishing in another order.
TEST_F(PermutationTestRun, TheSummaryIsTheSameOnAnyNumberOfThreads)
{
    std::string text;
    ASSERT_TRUE(RunPermutationTest(dc, 19, 5, 1, text)) << text;
    const std::vector<double> oneByOne = dc.results().permutationTest.bestLogP;
    ASSERT_EQ(oneByOne.size(), 19u);
    for (int threads : {2, 3, 8, 32}) {
        ASSERT_TRUE(RunPermutationTest(dc, 19, 5, threads, text)) << text;
        EXPECT_EQ(dc.results().permutationTest.bestLogP, oneByOne) << threads;
    }
}

// Processes sharing a test each search every so many of the same draws.
TEST_F(PermutationTestRun, SharesOfATestMakeUpTheWholeTest)
{
    std::string text;
    ASSERT_TRUE(RunPermutationTest(dc, 8, 11, 2, text)) << text;
    const std::vector<double> whole = dc.results().permutationTest.bestLogP;
    std::vector<double> joined(whole.size());
    for (int first = 0; first < 3; ++first) {
        PermutationTest share(dc, 8, 11, 2);
        share.SearchOnly(first, 3);
        ASSERT_TRUE(share.Start(text)) << text;
        ASSERT_TRUE(share.Finish());
        EXPECT_FALSE(share.Conclude()); // a share alone is no test
        for (std::size_t i = 0; i < whole.size(); ++i) {
            if (static_cast<int>(i) % 3 == first) joined[i] = share.BestLogP()[i];
            else EXPECT_TRUE(std::isnan(share.BestLogP()[i])) << i;
        }
    }
    EXPECT_EQ(joined, whole);
    EXPECT_EQ(dc.results().permutationTest.bestLogP, whole);
}

TEST_F(PermutationTestRun, ACancelledTestKeepsTheSummaryBefore)
{
    std::string text;
    ASSERT_TRUE(RunPermutationTest(dc, 3, 1, 2, text));
    const std::vector<double> before = dc.results().permutationTest.bestLogP;
    const std::vector<double> activities = Activities();
    {
        PermutationTest test(dc, 50, 9, 2);
        ASSERT_TRUE(test.Start(text));
        test.Cancel();
        EXPECT_FALSE(test.Finish());
        EXPECT_TRUE(test.Finished());
        EXPECT_LT(test.Done(), 50);
        EXPECT_FALSE(test.Conclude());
    }
    EXPECT_EQ(dc.results().permutationTest.bestLogP, before);
    EXPECT_EQ(Activities(), activities);
    // A new analysis drops the summary with the table it was made for.
    ASSERT_EQ(RunFastAnalysis(dc, {.threads = 2}, text), 1);
    EXPECT_EQ(dc.results().permutationTest.Permutations(), 0);
}

} // namespace
