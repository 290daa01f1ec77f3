#pragma once
// One worker thread of a fast analysis run. It takes chunks of combinations in visiting
// order; within a chunk it fixes up to IncrementalFit::kPrefixes prefixes (all slots but
// the last) and runs the last slot's factors past all of them at once. Estimates that
// surely stay out of the table are dropped; the rest queue, in visiting order, for the
// step-by-step regression routine, and the fits it keeps go into the worker's own table.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/CombinationCursor.h"
#include "analysis/ConfirmationQueue.h"
#include "analysis/EntryThreshold.h"
#include "analysis/FactorColumns.h"
#include "analysis/FastRun.h"
#include "analysis/FoundFits.h"
#include "analysis/GramSweep.h"
#include "analysis/IncrementalFit.h"

class FastWorker {
public:
    // queueLimit: fits that wait for the step-by-step routine at most.
    FastWorker(FastRun& run, std::size_t queueLimit);
    // Memory a worker takes for a column stride, with room for recomputed columns, a
    // column's scratch over the family, its share of the result table and its queue.
    static std::size_t Bytes(int stride, int sequences, int columns, int results, std::size_t queueLimit);

    // Works on chunks until none is left or the run is cancelled, and confirms what waits.
    void Work();
    const FoundFits& Found() const { return found_; }
    // Fits in its table; may be read while it works.
    int Kept() const { return kept_.load(std::memory_order_relaxed); }

private:
    // Most estimates rule a fit out at once; the others wait here for their turn in
    // visiting order. When too many wait, the prefixes are taken one at a time for a while.
    static constexpr std::size_t kPendingLimit = 2048;
    static constexpr int kBackOffGroups = 16;
    // Combinations counted at once: a small part of a second's work.
    static constexpr std::uint64_t kCountBatch = std::uint64_t{1} << 14;

    // One prefix of a group: its slots' factors and its part of the last slot's factors.
    struct Range {
        std::array<std::int64_t, kMaxFactors> digits{};
        std::int64_t begin = 0, end = 0; // factors of the last slot
        std::int64_t offset = 0;         // of its first combination in the chunk
    };
    struct Pending {
        int prefix;
        std::int64_t factor;
        FisherEstimate estimate;
        bool operator<(const Pending& o) const { return prefix != o.prefix ? prefix < o.prefix : factor < o.factor; }
    };

    void Process(const CombinationChunk& chunk);
    // Odometer of the fixed slots: the one before the last turns fastest.
    void NextPrefix(const CombinationChunk& chunk, std::array<std::int64_t, kMaxFactors>& digits) const;
    ColumnView Last(const CombinationChunk& chunk, std::int64_t factor);
    // The combinations of one prefix in visiting order. False when cancelled.
    bool RunPrefix(const CombinationChunk& chunk, int p);
    // The combinations of several prefixes: every column of the last slot is read once for
    // all of them; the fits that may enter are then decided in visiting order.
    bool RunGroup(const CombinationChunk& chunk, int prefixes);
    // The combinations of prefix 0 from the Gram blocks, a tile of last factors at a time.
    bool RunSweep(const CombinationChunk& chunk);
    // Adds to the run's count of combinations done, a batch at a time: the counter is
    // shared by every worker, and each addition waits for the others' last.
    void Count(std::int64_t combinations);
    bool RuledOut(int k, const FisherEstimate& e);
    // Queues the fit of prefix p and last factor `factor` unless its estimate rules it out.
    void Decide(const CombinationChunk& chunk, int p, std::int64_t factor, const FisherEstimate& e);
    void Confirm();

    FastRun& run_;
    FoundFits found_;
    EntryThreshold threshold_;
    IncrementalFit fit_;
    ConfirmationQueue queue_;
    GramSweep sweep_;
    std::vector<GramSweep::Outcome> outcomes_;
    std::array<Range, IncrementalFit::kPrefixes> ranges_{};
    std::array<std::array<ColumnView, kMaxFactors>, IncrementalFit::kPrefixes> views_{};
    std::array<std::array<ColumnBuffer, kMaxFactors>, IncrementalFit::kPrefixes> buffers_{};
    ColumnBuffer lastBuffer_;
    ColumnScratch scratch_;
    std::vector<Pending> pending_;
    int backOff_ = 0;
    std::uint64_t counted_ = 0; // not yet added to the run's count
    std::atomic<int> kept_{0};
};
