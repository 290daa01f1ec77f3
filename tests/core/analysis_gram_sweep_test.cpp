// The engine's sweep over Gram blocks: its estimates bracket the step-by-step F, and runs
// that take it give the step-by-step run's table, with rows missing, within any memory
// limit, and on the sample project.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/EntryThreshold.h"
#include "analysis/FactorColumns.h"
#include "analysis/FastEngine.h"
#include "analysis/GramBlocks.h"
#include "analysis/GramSweep.h"
#include "analysis/IncrementalFit.h"
#include "support/AnalysisTables.h"
#include "support/RandomAnalysisProject.h"
#include "support/SampleProject.h"
#include "support/Sanitizers.h"
#include "support/ScriptedUserInterface.h"
#include "support/StepByStepFit.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

struct EngineRun {
    Table table;
    FastEngineCounts counts;
};

EngineRun FastTable(DataCommon& dc, FastEngineOptions options)
{
    FastEngine engine(dc, options);
    std::string text;
    if (engine.Start(text) != 1) return {};
    engine.Finish();
    return {CurrentTable(dc), engine.Counts()};
}

// Starts the run of the project's sets and keeps every set's columns and the blocks between
// every two of them.
bool StoreWithBlocks(DataCommon& dc, FactorColumns& columns, GramBlocks& blocks)
{
    std::string text;
    if (dc.InitCalc(text) != 1 || !columns.List(dc, dc.iNumFactor, std::size_t{1} << 26)) return false;
    std::vector<int> sets(static_cast<std::size_t>(dc.iNumFactor));
    for (int s = 0; s < dc.iNumFactor; ++s) sets[static_cast<std::size_t>(s)] = s;
    columns.Store(sets, std::size_t{1} << 26, 2);
    std::reverse(sets.begin(), sets.end());
    blocks.Build(columns, sets, std::size_t{1} << 26, 2);
    return true;
}

// Whether column `one` holds one value on the rows where every column of `views` has one.
bool OneValue(const FactorColumns& columns, const ColumnView* views, int k, const ColumnView& one)
{
    std::vector<double> values;
    for (int r = 0; r < columns.Rows(); ++r)
        if (std::all_of(views, views + k, [r](const ColumnView& v) { return v.present->Has(r); }))
            values.push_back(one.values[r]);
    return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}

TEST(AnalysisGramSweep, EstimatesBracketTheStepByStepValue)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    RandomProject p;
    p.sequences = 40;
    p.columns = 40;
    p.gapShare = 0.03;
    p.link = 3;
    p.conservedColumns = 1;
    p.minFactors = 1;
    p.maxFactors = 4;
    // Property 1 sits far from zero; column 0 is conserved; the last set has more factors
    // than one sweep takes.
    p.sets = {Set({0, 1, 4, 5}, {0, 1, 2}, 0, 3, 1, 3), Set({0, 2, 6}, {0, 1}, 3, 6, 1, 2),
              Set({0, 3}, {1, 2}, 6, 9, 1, 2), Set({0, 1, 2, 3, 4, 5, 9}, {0, 1, 2}, 9, 40, 1, 2)};
    int estimated = 0, tight = 0, byRows = 0, corrected = 0, mostlyLacking = 0, estimatedOnFewRows = 0;
    // Few gaps, then so many that most prefixes lack more rows than they have.
    for (const auto& [gapMode, gapShare] : {std::pair{0, 0.03}, std::pair{1, 0.03}, std::pair{1, 0.3}}) {
        p.gapMode = gapMode;
        p.gapShare = gapShare;
        std::mt19937 rng(21 + gapMode);
        MakeRandomProject(dc, rng, p);
        FactorColumns columns;
        GramBlocks blocks;
        ASSERT_TRUE(StoreWithBlocks(dc, columns, blocks));
        for (int s = 0; s < 4; ++s)
            for (int t = s + 1; t < 4; ++t) ASSERT_TRUE(blocks.Has(s, t));
        ASSERT_GT(columns.FactorCount(3), GramSweep::kTile);
        IncrementalFit fit(columns);
        GramSweep sweep(columns, blocks);

        for (int trial = 0; trial < 60; ++trial) {
            const int k = 1 + static_cast<int>(rng() % 4);
            const int last = 3;
            std::array<int, kMaxFactors> sets{};
            std::array<std::int64_t, kMaxFactors> factors{};
            std::array<ColumnView, kMaxFactors> views{};
            for (int j = 0; j < k - 1; ++j) {
                sets[j] = j;
                factors[j] = static_cast<std::int64_t>(rng() % columns.FactorCount(j));
                views[j] = columns.StoredColumn(j, factors[j]);
            }
            fit.SetFixed(0, views.data(), k - 1);
            const GramSweep::Start start = sweep.SetPrefix(views.data(), sets.data(), factors.data(), k - 1, last);
            // A column of one value on the prefix's rows (the conserved one) fits nothing either.
            bool oneValued = false;
            for (int j = 0; j + 1 < k; ++j) oneValued = oneValued || OneValue(columns, views.data(), k - 1, views[j]);
            EXPECT_EQ(start == GramSweep::Start::kDead, fit.Dead(0) || oneValued) << trial;
            if (start != GramSweep::Start::kReady) continue;
            if (fit.PrefixRows(0) < columns.Rows()) ++corrected;
            if (2 * fit.PrefixRows(0) < columns.Rows()) ++mostlyLacking;
            const std::int64_t begin = static_cast<std::int64_t>(rng() % 200);
            const std::int64_t end = std::min(columns.FactorCount(last), begin + GramSweep::kTile);
            std::vector<GramSweep::Outcome> outcomes;
            sweep.Sweep(begin, end, EntryThreshold{}, outcomes); // an empty table drops next to nothing
            std::size_t next = 0;
            for (std::int64_t f = begin; f < end; ++f) {
                views[k - 1] = columns.StoredColumn(last, f);
                int rows = 0;
                const double fisher = StepByStepFisher(columns, views.data(), k, rows);
                if (next == outcomes.size() || outcomes[next].factor != f) {
                    EXPECT_LE(fisher, EntryThreshold::kMinimalFisher) << "dropped a fit: trial " << trial << " factor " << f;
                    continue;
                }
                const GramSweep::Outcome& o = outcomes[next++];
                if (rows < fit.PrefixRows(0)) ++byRows;
                if (o.byColumn) {
                    continue;
                } else if (o.estimate.kind == FisherEstimate::Kind::kEstimated) {
                    ++estimated;
                    EXPECT_EQ(o.estimate.rows, rows);
                    EXPECT_LE(std::fabs(o.estimate.fisher - fisher), o.estimate.error)
                        << "trial " << trial << " k " << k << " factor " << f;
                    if (o.estimate.error < 1e-8 * (1 + o.estimate.fisher)) ++tight;
                    if (2 * rows < columns.Rows()) ++estimatedOnFewRows;
                } // uncertain ones go to the step-by-step routine
            }
            EXPECT_EQ(next, outcomes.size());
        }
        dc.OutFromCalc();
    }
    EXPECT_GT(estimated, 5000);
    // The far scale widens its bounds; the others are tight.
    EXPECT_GT(tight, estimated / 3);
    EXPECT_GT(byRows, 0);
    EXPECT_GT(corrected, 0);
    EXPECT_GT(mostlyLacking, 0);
    // Regressions on fewer than half the rows are estimated too, not left to the reference.
    EXPECT_GT(estimatedOnFewRows, estimated / 10);
}

struct SweepCounts {
    int deadPrefixes = 0;
    int leftOut = 0;
    int fitted = 0;
};

// Every prefix of the first two sets with every column of the last, through the sweep and
// the step-by-step fit: a prefix `dead` names is dead (and only those, when `onlyThose`); a
// last column `leftOut` names is never taken and the solver fits none of them; every other
// fit the solver makes is taken.
SweepCounts CheckEveryThreeFactorFit(const FactorColumns& columns, GramSweep& sweep, bool onlyThose,
                                     const std::function<bool(const ColumnView*)>& dead,
                                     const std::function<bool(const ColumnView*)>& leftOut)
{
    const int last = 2;
    SweepCounts counts;
    for (std::int64_t a = 0; a < columns.FactorCount(0); ++a) {
        for (std::int64_t b = 0; b < columns.FactorCount(1); ++b) {
            const std::array<int, kMaxFactors> sets{0, 1};
            const std::array<std::int64_t, kMaxFactors> factors{a, b};
            std::array<ColumnView, kMaxFactors> views{columns.StoredColumn(0, a), columns.StoredColumn(1, b)};
            const GramSweep::Start start = sweep.SetPrefix(views.data(), sets.data(), factors.data(), 2, last);
            const bool deadPrefix = dead(views.data());
            if (deadPrefix || onlyThose) {
                EXPECT_EQ(deadPrefix, start == GramSweep::Start::kDead) << a << " " << b;
            }
            counts.deadPrefixes += deadPrefix;
            if (start != GramSweep::Start::kReady) continue;
            std::vector<GramSweep::Outcome> outcomes;
            for (std::int64_t begin = 0; begin < columns.FactorCount(last); begin += GramSweep::kTile)
                sweep.Sweep(begin, std::min(columns.FactorCount(last), begin + GramSweep::kTile), EntryThreshold{}, outcomes);
            std::size_t next = 0;
            for (std::int64_t f = 0; f < columns.FactorCount(last); ++f) {
                views[2] = columns.StoredColumn(last, f);
                int rows = 0;
                const double fisher = StepByStepFisher(columns, views.data(), 3, rows);
                const bool taken = next < outcomes.size() && outcomes[next].factor == f;
                if (taken) ++next;
                if (leftOut(views.data())) {
                    ++counts.leftOut;
                    EXPECT_FALSE(taken) << a << " " << b << " " << f;
                    EXPECT_LE(fisher, EntryThreshold::kMinimalFisher);
                } else if (fisher > EntryThreshold::kMinimalFisher) {
                    ++counts.fitted;
                    EXPECT_TRUE(taken) << "dropped a fit: " << a << " " << b << " " << f;
                }
            }
        }
    }
    return counts;
}

TEST(AnalysisGramSweep, ColumnsTakenTwiceAreNeverFitted)
{
    // Sets over one site share columns. A design that holds one twice is dependent, and
    // the step-by-step run fits none; every other fit must still reach the reference.
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    RandomProject p;
    p.sequences = 30;
    p.columns = 12;
    p.gapShare = 0.05;
    p.link = 2;
    p.minFactors = 2;
    p.maxFactors = 3;
    p.sets = {Set({0, 5}, {0, 2}, 0, 4, 1, 1), Set({0, 4}, {0, 1}, 0, 6, 1, 1),
              Set({0, 1, 4, 5, 9}, {0, 1, 2}, 0, 12, 1, 2)};
    std::mt19937 rng(5);
    MakeRandomProject(dc, rng, p);
    FactorColumns columns;
    GramBlocks blocks;
    ASSERT_TRUE(StoreWithBlocks(dc, columns, blocks));
    GramSweep sweep(columns, blocks);
    const SweepCounts counts = CheckEveryThreeFactorFit(
        columns, sweep, true,
        [&](const ColumnView* views) { return SameColumn(views[0], views[1], columns.Rows()); },
        [&](const ColumnView* views) {
            return SameColumn(views[0], views[2], columns.Rows()) || SameColumn(views[1], views[2], columns.Rows());
        });
    dc.OutFromCalc();
    EXPECT_GT(counts.leftOut, 100);
    EXPECT_GT(counts.deadPrefixes, 0);
    EXPECT_GT(counts.fitted, 1000);
}

TEST(AnalysisGramSweep, ColumnsOfOneValueOnTheRowsAreNeverFitted)
{
    // Column 1 holds one residue except on the rows that lack column 0, column 2 one residue
    // except on the rows that lack column 3: a regression with column 0 or 3 has a column of
    // one value wherever column 1 or 2 joins it. The step-by-step solver finds such a design
    // dependent and fits none of it; the sweep must leave them out without asking it, and
    // still take every fit the solver makes.
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    RandomProject p;
    p.sequences = 40;
    p.grayed = 0;
    p.columns = 8;
    p.link = 2;
    p.linkBegin = 4;
    p.minFactors = 3;
    p.maxFactors = 3;
    p.sets = {Set({0, 5}, {0, 1, 2}, 0, 2, 1, 1), Set({0, 4}, {0, 2}, 1, 4, 1, 1),
              Set({0, 1, 5, 9}, {0, 1, 2}, 1, 8, 1, 1)};
    std::mt19937 rng(11);
    MakeRandomProject(dc, rng, p);
    static const char kVariants[] = "CDEFG";
    FamilyPart family = dc.family();
    for (int i = 0; i < p.sequences; ++i) {
        std::string& text = family.seq[i].aligned;
        text[1] = i < 5 ? kVariants[i] : 'A';
        text[2] = i >= 5 && i < 10 ? kVariants[i - 5] : 'K';
        if (i < 5) text[0] = '-';
        if (i >= 5 && i < 10) text[3] = '-';
    }
    dc.PutFamily(family);
    FactorColumns columns;
    GramBlocks blocks;
    ASSERT_TRUE(StoreWithBlocks(dc, columns, blocks));
    GramSweep sweep(columns, blocks);
    const SweepCounts counts = CheckEveryThreeFactorFit(
        columns, sweep, false,
        [&](const ColumnView* views) { return !views[1].stats->zero && OneValue(columns, views, 2, views[1]); },
        [&](const ColumnView* views) { return !views[2].stats->zero && OneValue(columns, views, 3, views[2]); });
    dc.OutFromCalc();
    EXPECT_GT(counts.deadPrefixes, 0);
    EXPECT_GT(counts.leftOut, 0);
    EXPECT_GT(counts.fitted, 1000);
}

TEST(AnalysisGramSweep, SameTableAsTheStepByStepRun)
{
    struct Case {
        const char* name;
        RandomProject project;
    };
    std::vector<Case> cases;
    // Under the sanitizers fewer proteins and smaller first sets take the same paths in about a
    // tenth of the time; the last set still has more factors than one sweep takes.
    const std::vector<int> firstFunctions = kUnderSanitizers ? std::vector<int>{0} : std::vector<int>{0, 5, 9};
    const int secondEnd = kUnderSanitizers ? 6 : 8;
    RandomProject p;
    p.sequences = kUnderSanitizers ? 16 : 30;
    p.grayed = 2;
    p.columns = 24;
    p.gapShare = 0.05;
    p.conservedColumns = 2;
    p.link = 2;
    p.linkBegin = 12;
    p.minFactors = 1;
    p.maxFactors = 3;
    p.properties = 4;
    // The last set has more factors than one sweep takes.
    p.sets = {Set(firstFunctions, {0, 2}, 0, 3, 1, 1), Set({0, 4}, {1, 3}, 4, secondEnd, 1, 1),
              Set({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2}, 10, 20, 1, 1)};
    cases.push_back({"gaps skipped", p});
    p.gapMode = 1;
    cases.push_back({"gaps drop rows", p});
    p.gapShare = 0.0;
    p.link = 300; // ties at confidence one
    cases.push_back({"no gaps, close fits", p});
    // Sets over one site share columns: such designs are dependent, never fitted.
    p.link = 2;
    p.gapShare = 0.05;
    p.gapMode = 0;
    p.sets = {Set(firstFunctions, {0, 2}, 0, 3, 1, 1), Set({0, 4}, {0, 3}, 0, secondEnd, 1, 1),
              Set({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2}, 0, 20, 1, 1)};
    cases.push_back({"sets over one site", p});
    p.gapShare = 0.0;
    cases.push_back({"sets over one site, no gaps", p});

    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    for (const Case& c : cases) {
        std::mt19937 rng(3);
        MakeRandomProject(dc, rng, c.project);
        const Table expected = StepByStep(dc);
        ASSERT_EQ(static_cast<int>(expected.records.size()), kDefaultMaxResults) << c.name;
        for (int threads : {1, 3}) {
            const EngineRun run = FastTable(dc, {threads, FastEngineOptions{}.memoryLimit, true});
            EXPECT_EQ(run.counts.gramBlocks, 3) << c.name;
            EXPECT_EQ(Difference(expected, run.table), "") << c.name << ", " << threads << " threads";
        }
    }
}

TEST(AnalysisGramSweep, BlocksThatDoNotFitAreLeftOut)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    RandomProject p;
    p.sequences = 25;
    p.columns = 20;
    p.gapShare = 0.04;
    p.gapMode = 1;
    p.minFactors = 1;
    p.maxFactors = 3;
    p.sets = {Set({0, 1, 2}, {0, 2}, 0, 3, 1, 1), Set({0, 4, 9}, {0, 1}, 5, 8, 1, 1),
              Set({0, 1, 2, 5, 6}, {0, 1, 2}, 10, 20, 1, 2)};
    std::mt19937 rng(9);
    MakeRandomProject(dc, rng, p);
    const Table expected = StepByStep(dc);
    const EngineRun everything = FastTable(dc, {2, FastEngineOptions{}.memoryLimit, true});
    ASSERT_EQ(everything.counts.gramBlocks, 3);
    const EngineRun columnsOnly = FastTable(dc, {2, FastEngineOptions{}.memoryLimit, false});
    ASSERT_EQ(columnsOnly.counts.storedSets, 3);
    ASSERT_LT(columnsOnly.counts.memoryBytes, everything.counts.memoryBytes);

    // Between the two, some blocks fit and the rest of the run sums over the proteins.
    std::vector<int> kept;
    const std::size_t step = (everything.counts.memoryBytes - columnsOnly.counts.memoryBytes) / 12 + 1;
    for (std::size_t limit = everything.counts.memoryBytes; limit >= columnsOnly.counts.memoryBytes; limit -= step) {
        const EngineRun run = FastTable(dc, {2, limit, true});
        EXPECT_LE(run.counts.memoryBytes, limit);
        EXPECT_EQ(Difference(expected, run.table), "") << limit;
        kept.push_back(run.counts.gramBlocks);
    }
    EXPECT_EQ(kept.front(), 3);
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](int b) { return b > 0 && b < 3; }));
    EXPECT_EQ(Difference(expected, everything.table), "");
}

TEST(AnalysisGramSweep, SampleProject)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    LoadSampleProject(dc, dir.path());
    ASSERT_EQ(dc.family().activeCount, 149);
    const Table expected = StepByStep(dc);
    ASSERT_EQ(static_cast<int>(expected.records.size()), kDefaultMaxResults);
    for (bool blocks : {true, false}) {
        const EngineRun run = FastTable(dc, {2, FastEngineOptions{}.memoryLimit, blocks});
        EXPECT_EQ(run.counts.gramBlocks, blocks ? 1 : 0);
        EXPECT_EQ(Difference(expected, run.table), "") << (blocks ? "with" : "without") << " blocks";
    }
}

} // namespace
