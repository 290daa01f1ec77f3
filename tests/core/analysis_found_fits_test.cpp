// A worker's table of found fits against a plain sorted list: the same fits kept, in the
// same order, whatever the capacity and however many fits rank equal.

#include <gtest/gtest.h>

#include <algorithm>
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
        const std::vector<FoundFit> merged = FoundFits::Merge({&found, &other}, capacity);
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
    // Groups of fits that are one fit (same fingerprint and F), each group of a rank of its
    // own; the visiting order spread over several workers' tables, each offered in
    // shuffled order.
    std::mt19937 rng(8);
    for (int capacity : {1, 4, 30}) {
        SCOPED_TRACE(capacity);
        std::vector<FoundFit> fits;
        for (std::int64_t offset = 0; offset < 600; ++offset) {
            const std::uint64_t group = rng() % 200;
            FoundFit fit = Fit(1.0, -static_cast<double>(group), 0, offset);
            fit.record.fingerprint = group + 1;
            fit.record.set[0] = static_cast<int>(offset); // names the fit
            fits.push_back(fit);
        }
        std::vector<ResultRecord> expected(static_cast<std::size_t>(capacity) + 1);
        EquivalentFits expectedOthers(expected.size());
        int count = 0;
        for (const FoundFit& fit : fits) KeepResult(expected, count, expectedOthers, fit.record);

        for (int workers : {1, 3, 8}) {
            std::vector<FoundFits> tables(static_cast<std::size_t>(workers), FoundFits(capacity));
            std::vector<FoundFit> shuffled = fits;
            std::shuffle(shuffled.begin(), shuffled.end(), rng);
            for (const FoundFit& fit : shuffled) tables[static_cast<std::size_t>(fit.index.offset) % tables.size()].Offer(fit);
            std::vector<const FoundFits*> all;
            for (const FoundFits& t : tables) all.push_back(&t);
            const std::vector<FoundFit> merged = FoundFits::Merge(all, capacity);
            ASSERT_EQ(static_cast<int>(merged.size()), count) << workers;
            for (std::size_t r = 0; r < merged.size(); ++r) {
                EXPECT_EQ(merged[r].record, expected[r]) << workers << " workers, row " << r;
                std::vector<ResultRecord> others;
                for (const FoundFit& other : merged[r].equivalents) others.push_back(other.record);
                EXPECT_EQ(others, expectedOthers[r]) << workers << " workers, row " << r;
            }
        }
    }
}
