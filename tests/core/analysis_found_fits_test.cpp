// A worker's table of found fits against a plain sorted list: the same fits kept, in the
// same order, whatever the capacity and however many fits rank equal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "analysis/FoundFits.h"

namespace {

FoundFit Fit(double confidence, double logP, std::uint64_t chunk, std::int64_t offset)
{
    FoundFit f;
    f.record.confidence = confidence;
    f.record.logP = logP;
    f.record.fisher = -logP;
    f.index = {chunk, offset};
    return f;
}

struct StepByStepTable {
    std::vector<ResultRecord> records;
    EquivalentFits equivalents;
    bool operator==(const StepByStepTable&) const = default;
};

// The table the step-by-step run keeps of the fits, met in the order given.
StepByStepTable StepByStep(const std::vector<FoundFit>& fits, int capacity)
{
    StepByStepTable t{std::vector<ResultRecord>(static_cast<std::size_t>(capacity) + 1),
                      EquivalentFits(static_cast<std::size_t>(capacity) + 1)};
    int count = 0;
    for (const FoundFit& fit : fits) KeepResult(t.records, count, t.equivalents, fit.record);
    t.records.resize(static_cast<std::size_t>(count));
    t.equivalents.resize(t.records.size());
    return t;
}

} // namespace

TEST(FoundFits, KeepsTheBestInTableOrderWithTiesInVisitingOrder)
{
    std::mt19937 rng(5);
    for (int capacity : {1, 3, 49, 500}) {
        SCOPED_TRACE(capacity);
        FoundFits found(capacity);
        std::vector<FoundFit> offered;
        // Few distinct ratings, so that many fits rank equal; visiting order shuffled, as
        // confirmations come out of it.
        std::vector<std::int64_t> offsets(3000);
        for (std::size_t i = 0; i < offsets.size(); ++i) offsets[i] = static_cast<std::int64_t>(i);
        std::shuffle(offsets.begin(), offsets.end(), rng);
        for (std::int64_t offset : offsets) {
            const FoundFit fit = Fit(rng() % 3 == 0 ? 1.0 : 0.9, -static_cast<double>(rng() % 40), offset % 7, offset);
            const bool kept = found.Offer(fit);
            offered.push_back(fit);
            std::stable_sort(offered.begin(), offered.end(), TableOrder{});
            if (offered.size() > static_cast<std::size_t>(capacity)) offered.pop_back();
            const bool inReference = std::any_of(offered.begin(), offered.end(),
                                                 [&](const FoundFit& f) { return f.index == fit.index; });
            ASSERT_EQ(kept, inReference) << offset;
            ASSERT_EQ(found.Count(), static_cast<int>(offered.size()));
            ASSERT_EQ(found.Worst(), offered.back().record);
        }
        EXPECT_TRUE(found.Full());
        std::vector<FoundFit> table(found.Fits().begin(), found.Fits().end());
        ASSERT_EQ(table.size(), offered.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].index, offered[i].index) << i;
            EXPECT_EQ(table[i].record, offered[i].record) << i;
        }

        // Two workers' tables merge into the best of both.
        FoundFits other(capacity);
        for (std::int64_t i = 0; i < 100; ++i) other.Offer(Fit(1.0, -50.0 - static_cast<double>(i % 3), 9, i));
        const std::vector<FoundFit> merged = FoundFits::Merge({&found, &other}, capacity).table;
        std::vector<FoundFit> both = table;
        both.insert(both.end(), other.Fits().begin(), other.Fits().end());
        std::sort(both.begin(), both.end(), TableOrder{});
        both.resize(static_cast<std::size_t>(capacity));
        ASSERT_EQ(merged.size(), both.size());
        for (std::size_t i = 0; i < merged.size(); ++i) EXPECT_EQ(merged[i].index, both[i].index) << i;
    }
    EXPECT_FALSE(FoundFits(0).Offer(Fit(1.0, -1.0, 0, 0)));
}

TEST(FoundFits, TheSameFitFoundByDifferentWorkersIsOneRowAsInTheStepByStepTable)
{
    // Groups of fits that are one fit (same fingerprint, F equal or a rounding apart), few
    // values of F so that many groups tie at the table's end, as exact fits or duplicated
    // frames make them; the visiting order spread over several workers' tables, each
    // offered in shuffled order. A twin turned away by a tie before its group entered must
    // still be listed, as the step-by-step run lists it.
    constexpr int kFactors = 1, kFreedom = 10;
    const std::vector<double> values = {2.0, 3.5, 7.0, 12.0, std::numeric_limits<double>::infinity()};
    std::mt19937 rng(8);
    for (int capacity : {1, 4, 30}) {
        SCOPED_TRACE(capacity);
        std::vector<FoundFit> fits;
        for (std::int64_t offset = 0; offset < 600; ++offset) {
            const std::uint64_t group = rng() % 120;
            double fisher = values[group % values.size()];
            // Another column order rounds differently: the same fit a hair apart.
            if (std::isfinite(fisher) && rng() % 4 == 0) fisher = std::nextafter(fisher, rng() % 2 ? 0.0 : 100.0);
            FoundFit fit;
            fit.record.lastFactor = kFactors - 1;
            RateFit(kFactors, kFreedom, fisher, fit.record);
            fit.record.fingerprint = group + 1;
            fit.record.set[0] = static_cast<int>(offset); // names the fit
            fit.index = {0, offset};
            fit.freedom = kFreedom;
            fits.push_back(fit);
        }
        const StepByStepTable expected = StepByStep(fits, capacity);
        std::size_t listed = 0;
        for (const auto& others : expected.equivalents) listed += others.size();
        ASSERT_GT(listed, 0u);

        const auto same = [&](const std::vector<FoundFit>& table) {
            StepByStepTable found;
            for (const FoundFit& fit : table) {
                found.records.push_back(fit.record);
                found.equivalents.emplace_back();
                for (const FoundFit& other : fit.equivalents) found.equivalents.back().push_back(other.record);
            }
            return found == expected;
        };
        // Each process of a shared run takes ranges of the visiting order and merges its
        // workers' tables; the run replays what the processes send in visiting order. The
        // fits a merge held back are what lets the run list every twin.
        for (int processes : {1, 2})
            for (int workers : {1, 3, 8}) {
                std::vector<FoundFit> placed;
                for (int process = 0; process < processes; ++process) {
                    std::vector<FoundFits> tables(static_cast<std::size_t>(workers), FoundFits(capacity));
                    std::vector<FoundFit> shuffled;
                    for (const FoundFit& fit : fits)
                        if ((fit.index.offset / 50) % processes == process) shuffled.push_back(fit);
                    std::shuffle(shuffled.begin(), shuffled.end(), rng);
                    for (const FoundFit& fit : shuffled) tables[static_cast<std::size_t>(fit.index.offset) % tables.size()].Offer(fit);
                    std::vector<const FoundFits*> all;
                    for (const FoundFits& t : tables) all.push_back(&t);
                    const FoundFits::Merged merged = FoundFits::Merge(all, capacity);
                    if (processes == 1) {
                        EXPECT_TRUE(same(merged.table)) << workers << " workers";
                    }
                    for (const FoundFit& fit : merged.table) {
                        placed.push_back(fit);
                        placed.back().equivalents.clear();
                        placed.insert(placed.end(), fit.equivalents.begin(), fit.equivalents.end());
                    }
                    placed.insert(placed.end(), merged.held.begin(), merged.held.end());
                }
                std::sort(placed.begin(), placed.end(), [](const FoundFit& a, const FoundFit& b) { return a.index < b.index; });
                EXPECT_TRUE(StepByStep(placed, capacity) == expected) << processes << " processes of " << workers << " workers";
            }
    }
}
