// A run shared by several processes: ranges of the visiting order dealt out, each process's
// engine over its own ranges, and the fits merged by their places, must give the table of
// the step-by-step run. The processes are played here one after another in one workspace.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/FastEngine.h"
#include "cluster/RankOutcome.h"
#include "cluster/WorkDispenser.h"
#include "support/RandomAnalysisProject.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

using Range = std::pair<std::uint64_t, std::uint64_t>;

MergedTable StepByStepTable(DataCommon& dc)
{
    std::string text;
    EXPECT_EQ(dc.InitCalc(text), 1) << text;
    while (dc.MainCalc(text) == 1) text.clear();
    dc.OutFromCalc();
    const auto kept = static_cast<std::ptrdiff_t>(dc.results().count);
    return {{dc.results().records.begin(), dc.results().records.begin() + kept}, {dc.results().equivalentFits.begin(), dc.results().equivalentFits.begin() + kept}};
}

// One process's part: the engine over the given ranges, its fits with their places.
RankOutcome RunPart(DataCommon& dc, const std::vector<Range>& ranges, int threads)
{
    std::size_t next = 0;
    FastEngine engine(dc, {.threads = threads, .ranges = [&](std::uint64_t& begin, std::uint64_t& end) {
                               if (next == ranges.size()) return false;
                               begin = ranges[next].first;
                               end = ranges[next++].second;
                               return true;
                           }});
    std::string text;
    EXPECT_EQ(engine.Start(text), 1) << text;
    engine.Finish();
    RankOutcome outcome;
    outcome.complete = engine.Counts().complete;
    outcome.calculated = engine.Counts().combinations;
    outcome.fits = PlacedFits(dc, engine);
    return outcome;
}

std::uint64_t Total(DataCommon& dc)
{
    FastEngine engine(dc, {.threads = 1});
    std::string text;
    EXPECT_EQ(engine.Start(text), 1) << text;
    const std::uint64_t total = engine.Total();
    engine.Cancel();
    engine.Finish();
    return total;
}

RandomProject ThreeSetsWithTies()
{
    RandomProject p;
    p.sequences = 18;
    p.grayed = 2;
    p.columns = 12;
    p.gapShare = 0.05;
    p.gapMode = 1;
    p.link = 300; // many fits at confidence one: ties decided by the visiting order
    p.minFactors = 1;
    p.maxFactors = 3;
    p.sets = {{{0, 1, 2}, {0, 2}, 0, 4, 1, 2}, {{0, 3}, {0, 1}, 4, 8, 1, 3}, {{0, 4}, {0, 2}, 8, 12, 1, 2}};
    return p;
}

// The workspace's run shared by 1, 2 and 3 processes over random ranges, against the
// step-by-step table, which must list equivalent fits.
void ExpectPartsGiveTheStepByStepTable(DataCommon& dc, std::mt19937& rng, const std::string& name)
{
    const MergedTable expected = StepByStepTable(dc);
    ASSERT_EQ(static_cast<int>(expected.records.size()), dc.settings().maxResults) << name;
    // Averages, minima and maxima over one-column frames: the same fit under several names.
    std::size_t equivalents = 0;
    for (const auto& others : expected.equivalents) equivalents += others.size();
    EXPECT_GT(equivalents, 0u) << name;
    const std::uint64_t total = Total(dc);
    for (int processes : {1, 2, 3}) {
        // Ranges of random lengths, so that they start and end inside turns of the last set.
        std::vector<std::vector<Range>> parts(static_cast<std::size_t>(processes));
        std::uniform_int_distribution<std::uint64_t> length(1, total / 5 + 1);
        for (std::uint64_t at = 0, k = 0; at < total; ++k) {
            const std::uint64_t end = std::min(total, at + length(rng));
            parts[k % parts.size()].push_back({at, end});
            at = end;
        }
        std::vector<PlacedResult> fits;
        std::uint64_t calculated = 0;
        for (const auto& ranges : parts) {
            const RankOutcome outcome = RunPart(dc, ranges, 2);
            EXPECT_TRUE(outcome.complete);
            calculated += outcome.calculated;
            fits.insert(fits.end(), outcome.fits.begin(), outcome.fits.end());
        }
        EXPECT_EQ(calculated, total);
        EXPECT_EQ(MergeRankFits(fits, dc.results().capacity - 1), expected) << name << ", " << processes << " processes";
    }
}

} // namespace

TEST(ClusterSharedRun, PartsMergedByPlaceGiveTheStepByStepTable)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::mt19937 rng(seed);
        MakeRandomProject(dc, rng, ThreeSetsWithTies());
        ExpectPartsGiveTheStepByStepTable(dc, rng, "seed " + std::to_string(seed));
    }
}

TEST(ClusterSharedRun, ExactFitsTiedAtTheTablesEndListTheStepByStepTwins)
{
    // More exact fits than the table holds, in ranges of several processes: a process whose
    // table is full of ties turns away a twin of a fit that another process keeps.
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    for (unsigned seed = 1; seed <= 2; ++seed) {
        std::mt19937 rng(seed);
        MakeRandomProject(dc, rng, ThreeSetsWithTies());
        PlantExactFactor(dc);
        for (int maxResults : {3, 20}) {
            SettingsPart settings = dc.settings();
        settings.maxResults = maxResults;
        dc.PutSettings(settings);
            ExpectPartsGiveTheStepByStepTable(dc, rng, "seed " + std::to_string(seed) + ", " + std::to_string(maxResults) + " results");
        }
    }
}

TEST(ClusterSharedRun, DispenserCoversTheRunOnceInOrder)
{
    for (const std::uint64_t total : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{4095}, std::uint64_t{1} << 20,
                                      std::uint64_t{16} * 1000 * 1000 * 1000 * 1000})
        for (int takers : {1, 3, 64}) {
            WorkDispenser dispenser(total, takers);
            std::uint64_t begin = 0, end = 0, covered = 0, ranges = 0, last = WorkDispenser::kLargest;
            while (dispenser.Next(begin, end)) {
                ASSERT_EQ(begin, covered);
                ASSERT_LT(begin, end);
                // Never growing, so the end of the run is shared out finely.
                ASSERT_LE(end - begin, last);
                last = end - begin;
                covered = end;
                ++ranges;
            }
            EXPECT_EQ(covered, total) << total << " over " << takers;
            EXPECT_EQ(dispenser.Next(begin, end), false);
            if (total >= WorkDispenser::kSmallest * 8 * takers) {
                EXPECT_GE(ranges, 8u * takers) << total;
            }
        }
}

TEST(ClusterSharedRun, OutcomeSurvivesPackingAndBadBytesAreRefused)
{
    RankOutcome outcome;
    outcome.complete = false;
    outcome.error = "out of memory";
    outcome.calculated = 123456789012ULL;
    ResultRecord record;
    record.lastFactor = 1;
    record.fisher = 12.5;
    record.confidence = 0.999;
    record.slot[1].frameBegin = 7;
    outcome.fits = {{record, 42}, {ResultRecord{}, 7}};
    std::vector<char> bytes = PackOutcome(outcome);
    RankOutcome back;
    ASSERT_TRUE(UnpackOutcome(bytes, back));
    EXPECT_EQ(back.complete, outcome.complete);
    EXPECT_EQ(back.error, outcome.error);
    EXPECT_EQ(back.calculated, outcome.calculated);
    ASSERT_EQ(back.fits.size(), 2u);
    EXPECT_EQ(back.fits[0].record, record);
    EXPECT_EQ(back.fits[0].position, 42u);

    bytes.pop_back();
    EXPECT_FALSE(UnpackOutcome(bytes, back));
    EXPECT_FALSE(UnpackOutcome(std::vector<char>(3), back));
}
