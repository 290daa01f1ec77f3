// The parallel engine against the step-by-step run on random projects: the same result
// table, record for record, and the same count of evaluated combinations.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/EntryThreshold.h"
#include "analysis/FactorColumns.h"
#include "analysis/FastEngine.h"
#include "analysis/FastWorker.h"
#include "analysis/IncrementalFit.h"
#include "analysis/Regression.h"
#include "analysis/ResultsCsv.h"
#include "analysis/StatisticTexts.h"
#include "support/RandomAnalysisProject.h"
#include "support/AnalysisTables.h"
#include "support/ScriptedUserInterface.h"
#include "support/StepByStepFit.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "workspace/DataCommon.h"

namespace {

Table Fast(DataCommon& dc, int threads, std::size_t queue = FastEngineOptions{}.confirmationQueue)
{
    FastEngineOptions options;
    options.threads = threads;
    options.confirmationQueue = queue;
    std::string text;
    if (RunFastAnalysis(dc, options, text) != 1) return {};
    return CurrentTable(dc);
}


struct Case {
    const char* name;
    RandomProject project;
    int minimalResults; // the step-by-step table must hold at least this many
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    RandomProject p;

    // Plain data, both gap modes; far more candidates than the table holds.
    p = {};
    p.sequences = 14;
    p.columns = 10;
    p.gapShare = 0.1;
    p.sets = {Set({0, 1, 2, 5}, {0, 2}, 0, 5, 1, 3), Set({0, 3, 4, 7}, {0, 1}, 5, 10, 1, 2)};
    cases.push_back({"gaps skipped", p, 49});
    p.gapMode = 1;
    cases.push_back({"gaps drop rows", p, 49});

    // Three sets with rows missing in some columns and not others.
    p = {};
    p.sequences = 16;
    p.grayed = 3;
    p.columns = 12;
    p.gapShare = 0.06;
    p.gapMode = 1;
    p.minFactors = 1;
    p.maxFactors = 3;
    p.sets = {Set({0, 9}, {0, 2}, 0, 4, 1, 2), Set({1, 6}, {0}, 4, 8, 2, 3), Set({4, 8}, {0, 1}, 8, 12, 1, 2)};
    cases.push_back({"three sets, missing rows", p, 49});

    // Minimal number of factors above the maximal one: only N = 3 is run.
    p.minFactors = 3;
    p.maxFactors = 2;
    cases.push_back({"minimal above maximal", p, 20});

    // Activities that follow one factor closely: many fits at confidence 1.0.
    p = {};
    p.sequences = 20;
    p.columns = 9;
    p.link = 400;
    p.linkBegin = 0;
    p.sets = {Set({0, 4}, {0}, 0, 6, 2, 4), Set({0, 1, 2}, {0, 2}, 3, 9, 1, 2)};
    cases.push_back({"ties at confidence one", p, 49});

    // Conserved columns (constant and zero columns), the same site in two sets (identical
    // columns), and a scale far from zero (ill-conditioned normal equations).
    p = {};
    p.sequences = 13;
    p.columns = 8;
    p.conservedColumns = 3;
    p.gapShare = 0.05;
    p.minFactors = 1;
    p.maxFactors = 3;
    p.sets = {Set({0, 3}, {0, 1}, 0, 4, 1, 1), Set({0, 2}, {0, 1}, 0, 4, 1, 1), Set({0, 5}, {1, 2}, 2, 6, 1, 2)};
    cases.push_back({"degenerate columns", p, 49});

    // Constant columns before more factors than the engine keeps waiting at once.
    p = {};
    p.sequences = 18;
    p.columns = 26;
    p.conservedColumns = 3;
    p.properties = 4;
    p.sets = {Set({0}, {0}, 0, 6, 1, 1), Set({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 2, 3}, 6, 26, 1, 4)};
    cases.push_back({"constant columns first", p, 49});

    // So few proteins that larger regressions have no residual freedom left.
    p = {};
    p.sequences = 6;
    p.grayed = 1;
    p.columns = 8;
    p.gapShare = 0.15;
    p.minFactors = 1;
    p.maxFactors = 4;
    p.sets = {Set({0, 1}, {0, 2}, 0, 2, 1, 2), Set({2}, {0, 1}, 2, 4, 1, 2), Set({4}, {0}, 4, 6, 1, 2),
              Set({0}, {2}, 6, 8, 1, 2)};
    cases.push_back({"few proteins", p, 10});
    return cases;
}

TEST(AnalysisFastEngine, SameTableAsTheStepByStepRun)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    for (const Case& c : Cases()) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            std::mt19937 rng(seed);
            MakeRandomProject(dc, rng, c.project);
            // Tables shorter and longer than the default one.
            SettingsPart settings = dc.settings();
            settings.maxResults = seed == 1 ? kDefaultMaxResults : seed == 2 ? 5 : 300;
            dc.PutSettings(settings);
            const Table expected = StepByStep(dc);
            ASSERT_GE(static_cast<int>(expected.records.size()), std::min(c.minimalResults, dc.settings().maxResults))
                << c.name << " seed " << seed;
            // Fits confirmed as they come, and in queues that fill many times over: out of
            // visiting order, the table raised between them.
            struct Engine {
                int threads;
                std::size_t queue;
            };
            for (const Engine e : {Engine{1, FastEngineOptions{}.confirmationQueue}, Engine{2, 1}, Engine{5, 3}, Engine{8, 7}, Engine{1, 40}})
                EXPECT_EQ(Difference(expected, Fast(dc, e.threads, e.queue)), "")
                    << c.name << " seed " << seed << ", " << e.threads << " threads, queues of " << e.queue;
        }
    }
}

TEST(AnalysisFastEngine, AnExactFitIsKeptFirstAndMarkedByEveryEngine)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    std::mt19937 rng(4);
    MakeRandomProject(dc, rng, Cases()[0].project);
    const FactorSlot chosen = PlantExactFactor(dc);

    const Table expected = StepByStep(dc);
    ASSERT_FALSE(expected.records.empty());
    const ResultRecord& first = expected.records[0];
    EXPECT_TRUE(IsExactFit(first.fisher));
    EXPECT_EQ(first.confidence, 1.0);
    EXPECT_EQ(first.logP, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(first.lastFactor, 0);
    EXPECT_EQ(first.set[0], 0);
    EXPECT_EQ(first.slot[0], chosen);
    // Every fit with that factor is exact too; none of them is dropped, and they come first.
    const auto exact = std::count_if(expected.records.begin(), expected.records.end(),
                                     [](const ResultRecord& r) { return IsExactFit(r.fisher); });
    EXPECT_GT(exact, 1);
    for (std::size_t r = 0; r < expected.records.size(); ++r)
        EXPECT_EQ(IsExactFit(expected.records[r].fisher), static_cast<std::ptrdiff_t>(r) < exact) << r;
    for (int threads : {1, 8}) EXPECT_EQ(Difference(expected, Fast(dc, threads)), "") << threads << " threads";

    ResultStatistics s;
    ASSERT_TRUE(StatisticsOfResult(dc, 0, s));
    EXPECT_EQ(s.pValue, 0.0);
    EXPECT_NEAR(s.r2, 1.0, 1e-12);
    EXPECT_EQ(StatisticTexts(s).front().first, "Exact fit");
    EXPECT_EQ(ResultsCsv(dc).substr(std::string(kResultsCsvHeader).size() + 2, 8), "1,inf,1,");
    EXPECT_NE(dc.TableReport("t.res", {}, std::tm{}).find("   1    exact "), std::string::npos);
}

TEST(AnalysisFastEngine, ExactFitsBeyondTheTableListTheSameTwinsAsTheStepByStepRun)
{
    // More exact fits than the table holds, all ranking equal at its end, many of them one
    // fit under several names (averages, minima and maxima over one-column frames). Workers
    // meet them out of visiting order: a twin may come before its fit has entered.
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    std::mt19937 rng(4);
    MakeRandomProject(dc, rng, Cases()[0].project);
    PlantExactFactor(dc);
    struct Engine {
        int threads;
        std::size_t queue;
    };
    for (int maxResults : {3, 10, 40}) {
        SettingsPart settings = dc.settings();
        settings.maxResults = maxResults;
        dc.PutSettings(settings);
        const Table expected = StepByStep(dc);
        ASSERT_EQ(static_cast<int>(expected.records.size()), maxResults);
        ASSERT_TRUE(IsExactFit(expected.records.back().fisher)) << maxResults;
        std::size_t twins = 0;
        for (const auto& others : expected.equivalents) twins += others.size();
        ASSERT_GT(twins, 0u) << maxResults;
        for (const Engine e : {Engine{1, FastEngineOptions{}.confirmationQueue}, Engine{1, 5}, Engine{3, 1}, Engine{8, 7}})
            EXPECT_EQ(Difference(expected, Fast(dc, e.threads, e.queue)), "")
                << maxResults << " results, " << e.threads << " threads, queues of " << e.queue;
    }
}

TEST(AnalysisFastEngine, SpatialFunctionsOverAStructure)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    // The two helices of the structure lie on columns 0..23; columns 24..27 have no residue.
    RandomProject p;
    p.sequences = 15;
    p.columns = 28;
    p.gapShare = 0.06;
    p.link = 4;
    p.linkBegin = 3;
    p.minFactors = 1;
    p.maxFactors = 3;
    p.sets = {Set({10, 14}, {0, 2}, 0, 6, 1, 2), Set({11, 13}, {0}, 6, 12, 1, 1), Set({10, 5}, {2}, 18, 28, 1, 2)};
    for (int gapMode : {0, 1}) {
        for (int atoms : {0, 1, 2}) { // all atoms, CA atoms, CA and CB atoms
            const std::string name = "gap mode " + std::to_string(gapMode) + ", atoms " + std::to_string(atoms);
            p.gapMode = gapMode;
            std::mt19937 rng(static_cast<unsigned>(5 + gapMode));
            MakeRandomProject(dc, rng, p);
            dc.SetStructureFile(TestDataDirectory() + "/struct3d/3al1.pdb");
            ASSERT_EQ(dc.Load3DStructure(), 1);
            ASSERT_EQ(dc.family().alignLength, 28);
            DefineRandomSets(dc, p); // loading a structure drops the sites
            ASSERT_EQ(dc.factorSets()[0].functionCount, 2) << "spatial functions are offered with a structure";
            dc.SetShowAtoms(atoms);
            SettingsPart settings = dc.settings();
            settings.cutoffRadius = 7;
            dc.PutSettings(settings);
            dc.SetDistanceBounds();

            // The spatial site of a one-column frame reaches beyond its neighbours in sequence.
            dc.factorSlot[0] = FactorSlot{10, 0, 2, 1, 0, 0};
            dc.CalcFactor(0);
            EXPECT_GT(std::count(dc.neighbourFlags.begin(), dc.neighbourFlags.end(), 1), 3) << name;

            const Table expected = StepByStep(dc);
            ASSERT_EQ(static_cast<int>(expected.records.size()), kDefaultMaxResults) << name;
            auto spatial = [](const ResultRecord& r) {
                for (int j = 0; j <= r.lastFactor; ++j)
                    if (r.slot[j].function >= kFunctionFirstSpatial) return true;
                return false;
            };
            EXPECT_TRUE(std::any_of(expected.records.begin(), expected.records.end(), spatial)) << name;

            // The workers mark spatial sites in their own room: the workspace's marks stay
            // as the start of the run leaves them.
            std::string text;
            ASSERT_EQ(dc.InitCalc(text), 1);
            dc.OutFromCalc();
            const std::vector<int> marks = dc.neighbourFlags;
            for (int threads : {1, 3}) {
                EXPECT_EQ(Difference(expected, Fast(dc, threads)), "") << name << ", " << threads << " threads";
                EXPECT_EQ(dc.neighbourFlags, marks) << name;
            }
            // Room for the lists of factors only: every column is recomputed when needed.
            const std::size_t listsOnly = 2 * FastWorker::Bytes(FactorColumns::StrideFor(dc.family().activeCount), dc.family().seqCount,
                                                                  dc.family().alignLength, dc.settings().maxResults + 1,
                                                                  FastEngineOptions{}.confirmationQueue)
                                           + 4096;
            FastEngine engine(dc, {2, listsOnly});
            ASSERT_EQ(engine.Start(text), 1) << name;
            engine.Finish();
            EXPECT_EQ(engine.Counts().storedSets, 0) << name;
            EXPECT_EQ(Difference(expected, CurrentTable(dc)), "") << name << ", columns recomputed";
        }
    }
}

TEST(AnalysisFastEngine, CancelKeepsTheFitsFoundSoFar)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    RandomProject p;
    p.sequences = 25;
    p.columns = 30;
    p.gapShare = 0.05;
    p.minFactors = 1;
    p.maxFactors = 3;
    const std::vector<int> functions = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    p.sets = {Set(functions, {0, 2}, 0, 10, 1, 4), Set(functions, {0, 2}, 10, 20, 1, 4),
              Set(functions, {0, 2}, 20, 30, 1, 4)}; // 680 factors each: far too many to finish here
    std::mt19937 rng(3);
    MakeRandomProject(dc, rng, p);

    FastEngine engine(dc, {2, FastEngineOptions{}.memoryLimit});
    std::string text;
    ASSERT_EQ(engine.Start(text), 1);
    EXPECT_EQ(text, "   1 ");
    std::uint64_t calculated = 0;
    for (;;) {
        const FastEngineProgress progress = engine.Progress();
        EXPECT_GE(progress.calculated, calculated);
        EXPECT_LE(progress.resultsInTable, kDefaultMaxResults);
        // Counts may be read while the kept columns are built: they show them once built.
        const FastEngineCounts counts = engine.Counts();
        EXPECT_TRUE(counts.storedSets == 0 || counts.storedSets == 3) << counts.storedSets;
        EXPECT_EQ(counts.storedSets > 0, counts.memoryBytes > 0);
        calculated = progress.calculated;
        if (calculated >= 200000 || progress.finished) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(engine.Progress().sets.empty());
    engine.Cancel();
    engine.Finish();
    EXPECT_TRUE(engine.Finished());
    EXPECT_GE(dc.results().evaluatedCount, 200000);
    EXPECT_LT(dc.results().evaluatedCount, 680 * 680 * 680);

    // The fits kept so far, most confident first, each as the step-by-step routine computes it.
    ASSERT_EQ(dc.results().count, kDefaultMaxResults);
    for (int r = 0; r < dc.results().count; ++r) {
        const ResultRecord kept = dc.results().records[r];
        if (r > 0) {
            EXPECT_GE(dc.results().records[r - 1].confidence, kept.confidence);
        }
        ASSERT_EQ(dc.Prepare1Res(r), kept.lastFactor);
        EXPECT_EQ(dc.dFisher, kept.fisher) << r;
        EXPECT_EQ(dc.dTrust, kept.confidence) << r;
    }
}

TEST(AnalysisFastEngine, RecomputesColumnsBeyondTheMemoryLimit)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    RandomProject p;
    p.sequences = 15;
    p.columns = 12;
    p.gapShare = 0.08;
    p.gapMode = 1;
    p.minFactors = 2;
    p.maxFactors = 3;
    p.sets = {Set({0, 2}, {0, 2}, 0, 4, 1, 2), Set({1, 5}, {0}, 4, 8, 1, 2), Set({0, 4}, {0, 1}, 8, 12, 1, 2)};
    std::mt19937 rng(7);
    MakeRandomProject(dc, rng, p);
    const Table expected = StepByStep(dc);

    FastEngine unbounded(dc, {2, FastEngineOptions{}.memoryLimit});
    std::string text;
    ASSERT_EQ(unbounded.Start(text), 1);
    unbounded.Finish();
    ASSERT_EQ(unbounded.Counts().storedSets, 3);
    const std::size_t everything = unbounded.Counts().memoryBytes;

    // Less and less room: fewer sets are kept, down to the lists of factors alone (steps
    // smaller than the smallest set's columns, so no count is stepped over). What a run keeps
    // follows from its limit alone, so every limit down to what it took keeps the same: the
    // next run takes less than that.
    std::vector<int> stored;
    for (std::size_t limit = everything; limit > 4096;) {
        FastEngine engine(dc, {2, limit});
        if (engine.Start(text) != 1) break;
        engine.Finish();
        EXPECT_LE(engine.Counts().memoryBytes, limit);
        EXPECT_EQ(Difference(expected, CurrentTable(dc)), "") << limit;
        stored.push_back(engine.Counts().storedSets);
        limit = std::min(limit - 512, engine.Counts().memoryBytes - 1);
    }
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.front(), 3);
    EXPECT_EQ(stored.back(), 0);
    FastEngine tooSmall(dc, {2, 4096});
    EXPECT_EQ(tooSmall.Start(text), 0);
    EXPECT_EQ(text, "Memory error. Close the program and try again.");
}

TEST(AnalysisFastEngine, EstimateOfFBracketsTheStepByStepValue)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    RandomProject p;
    p.sequences = 30;
    p.columns = 12;
    p.gapShare = 0.03;
    p.link = 3;
    p.conservedColumns = 1;
    p.minFactors = 1;
    p.maxFactors = 4;
    // Property 1 sits far from zero: nearly collinear with the intercept. Column 0 is
    // conserved: its frames give constant columns.
    p.sets = {Set({0, 1, 4, 5}, {0, 1, 2}, 0, 3, 1, 3), Set({0, 2, 6}, {0, 1}, 3, 6, 1, 2),
              Set({0, 3}, {1, 2}, 6, 9, 1, 2), Set({0, 9}, {0, 2}, 9, 12, 2, 3)};
    int estimated = 0, nearScale = 0, tight = 0, uncertain = 0;
    for (int gapMode : {0, 1}) {
        p.gapMode = gapMode;
        std::mt19937 rng(11 + gapMode);
        MakeRandomProject(dc, rng, p);
        std::string text;
        ASSERT_EQ(dc.InitCalc(text), 1);
        FactorColumns columns;
        ASSERT_TRUE(columns.List(dc, dc.iNumFactor, std::size_t{1} << 26));
        columns.Store({0, 1, 2, 3}, std::size_t{1} << 26, 3);
        IncrementalFit fit(columns);

        for (int trial = 0; trial < 1500; ++trial) {
            // Several prefixes of k - 1 fixed columns, each extended by the same last column.
            const int k = 1 + static_cast<int>(rng() % 4);
            const int prefixes = 1 + static_cast<int>(rng() % IncrementalFit::kPrefixes);
            auto pick = [&](int set, bool& farScale) {
                const std::int64_t index = static_cast<std::int64_t>(rng() % columns.FactorCount(set));
                farScale = farScale || columns.Slot(set, index).property == 1;
                return columns.StoredColumn(set, index);
            };
            bool lastFar = false;
            const ColumnView last = pick(k - 1, lastFar);
            std::array<std::array<ColumnView, kMaxFactors>, IncrementalFit::kPrefixes> views{};
            std::array<bool, IncrementalFit::kPrefixes> farScale{};
            for (int p = 0; p < prefixes; ++p) {
                farScale[p] = lastFar;
                for (int j = 0; j < k - 1; ++j) views[p][j] = pick(j, farScale[p]);
                views[p][k - 1] = last;
                fit.SetFixed(p, views[p].data(), k - 1);
            }
            std::array<FisherEstimate, IncrementalFit::kPrefixes> estimates;
            fit.AddToAll(last, prefixes, estimates.data());

            for (int p = 0; p < prefixes; ++p) {
                const FisherEstimate& e = estimates[p];
                int rows = 0;
                const double fisher = StepByStepFisher(columns, views[p].data(), k, rows);
                EXPECT_EQ(fit.Rows(p, last).Count(), rows);
                switch (e.kind) {
                case FisherEstimate::Kind::kNotFitted:
                    EXPECT_FALSE(fisher > EntryThreshold::kMinimalFisher) << trial;
                    break;
                case FisherEstimate::Kind::kEstimated:
                    ++estimated;
                    EXPECT_EQ(e.rows, rows);
                    EXPECT_LE(std::fabs(e.fisher - fisher), e.error) << trial << " k " << k;
                    if (!farScale[p]) {
                        ++nearScale;
                        if (e.error < 1e-9 * (1 + e.fisher)) ++tight;
                    }
                    break;
                case FisherEstimate::Kind::kUncertain: ++uncertain; break;
                }
            }
        }
        dc.OutFromCalc();
    }
    EXPECT_GT(estimated, 4000);
    // Without the far scale nearly every bound is tight.
    EXPECT_GT(tight, nearScale * 9 / 10);
    EXPECT_GT(uncertain, 0);
}

TEST(AnalysisFastEngine, ThresholdExcludesOnlyFitsThatRankNoHigherThanTheLastKept)
{
    struct Case {
        int k, nu2;
        double fisher;
    };
    for (const Case& c : {Case{1, 10, 3.0}, Case{2, 30, 4.1}, Case{3, 140, 2.2}, Case{8, 5, 1.5}, Case{2, 12, 30}}) {
        ResultRecord kept;
        kept.lastFactor = c.k - 1;
        RateFit(c.k, c.nu2, c.fisher, kept);
        ASSERT_GT(kept.confidence, 0.0);
        // The last kept result's freedom known (its own fits then compare by F) or not.
        for (const int keptFreedom : {0, c.nu2}) {
            EntryThreshold threshold;
            // Before the table is full only fits with F at or below the minimum stay out.
            EXPECT_TRUE(threshold.Excludes(c.k, c.nu2, EntryThreshold::kMinimalFisher / 2));
            EXPECT_FALSE(threshold.Excludes(c.k, c.nu2, EntryThreshold::kMinimalFisher * 2));
            threshold.Raise(kept, keptFreedom);
            for (int repeat = 0; repeat < 2; ++repeat) { // the second time from the raised bound
                for (const double share : {0.5, 1 - 1e-6, 1 + 1e-6}) {
                    const bool out = share < 1;
                    EXPECT_EQ(threshold.Excludes(c.k, c.nu2, c.fisher * share), out) << c.k << " " << c.nu2 << " " << share;
                    // A confirmed fit: the same verdict, and the rating of one that stays in.
                    ResultRecord rating, expected;
                    EXPECT_EQ(threshold.ExcludesRated(c.k, c.nu2, c.fisher * share, rating), out) << c.k << " " << c.nu2;
                    RateFit(c.k, c.nu2, c.fisher * share, expected);
                    if (!out) {
                        EXPECT_EQ(rating, expected) << c.k << " " << c.nu2 << " " << share;
                    }
                }
            }
        }
    }
    // A table full of fits at confidence 1 still takes fits of a smaller p-value.
    ResultRecord saturated;
    RateFit(2, 40, 1e6, saturated);
    ASSERT_EQ(saturated.confidence, 1.0);
    EntryThreshold threshold;
    threshold.Raise(saturated);
    EXPECT_TRUE(threshold.Excludes(2, 40, 1e6 * (1 - 1e-6)));
    EXPECT_TRUE(threshold.Excludes(2, 41, 1e3));
    EXPECT_FALSE(threshold.Excludes(2, 40, 1e6 * (1 + 1e-6)));

    // A fit that ranks equal to the last kept stays out when fits come in visiting order (it
    // goes after), not when they come out of it (it may go before).
    ResultRecord tied;
    RateFit(3, 20, 2.5 * (1 + 1e-9), tied); // as the threshold rates F = 2.5, with its margin
    EntryThreshold inOrder, outOfOrder(EntryThreshold::Ties::kEnter);
    inOrder.Raise(tied);
    outOfOrder.Raise(tied);
    EXPECT_TRUE(inOrder.Excludes(3, 20, 2.5));
    EXPECT_FALSE(outOfOrder.Excludes(3, 20, 2.5));
    EXPECT_TRUE(outOfOrder.Excludes(3, 20, 2.5 * (1 - 1e-6)));
    EXPECT_FALSE(outOfOrder.Excludes(3, 20, 2.5 * (1 + 1e-6)));
}

} // namespace
