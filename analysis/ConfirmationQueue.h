#pragma once
// Fits whose estimates may enter a worker's table wait here, in visiting order, for the
// step-by-step regression routine. Confirming them one by one as they come confirms every
// fit that is the best so far, most of which later fits push out again; on a large family
// each confirmation costs as much as millions of estimates. Confirmed a queue at a time,
// the likely entries go first and raise the bar, and the rest are confirmed only if they
// can still enter. The table is what the fits offered make it, whatever their order, as
// long as none that can enter is left out.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/CombinationCursor.h"
#include "analysis/EntryThreshold.h"
#include "analysis/FactorColumns.h"
#include "analysis/FastRun.h"
#include "analysis/FoundFits.h"
#include "analysis/IncrementalFit.h"
#include "analysis/ReferenceFit.h"
#include "analysis/RowMask.h"

class ConfirmationQueue {
public:
    // limit: fits that wait at most.
    ConfirmationQueue(FastRun& run, std::size_t limit);
    // Bytes of its room for a column stride and `limit` fits that wait: the queue, the fit
    // and a column per slot.
    static std::size_t Bytes(int stride, std::size_t limit);

    // Queues the fit of the given factors of the chunk's sets, found at `index` with
    // estimate `e`; true when the queue is full and wants Confirm.
    bool Add(const CombinationChunk& chunk, const std::array<std::int64_t, kMaxFactors>& factors, VisitIndex index,
             const FisherEstimate& e);
    // Offers every queued fit that may enter to `found`, as the step-by-step routine
    // rates it, and raises `threshold` with the table; empties the queue.
    void Confirm(FoundFits& found, EntryThreshold& threshold, ColumnScratch& scratch);

private:
    struct Waiting {
        std::array<int, kMaxFactors> sets;
        std::array<std::int64_t, kMaxFactors> factors;
        int k;
        VisitIndex index;
        FisherEstimate estimate;
        bool done;
    };
    // F above which the likely entries lie: the capacity-th best of the table and of the
    // queued estimates' sure lower bounds.
    double LikelyCut(const FoundFits& found);
    // Confirms w unless the table already rules it out, and offers it.
    void Offer(Waiting& w, FoundFits& found, EntryThreshold& threshold, ColumnScratch& scratch);
    // FitFingerprint of the k columns in views_ on rows_.
    std::uint64_t Fingerprint(int k);

    FastRun& run_;
    std::size_t limit_;
    std::vector<Waiting> waiting_;
    // Fits confirmed out of visiting order: one that ranks equal to the last kept may come
    // earlier and go before it.
    EntryThreshold tiesEnter_{EntryThreshold::Ties::kEnter};
    ReferenceFit reference_;
    RowMask rows_;
    // The columns of the fit confirmed last, by slot: the next one recomputes only those that differ.
    std::array<ColumnKey, kMaxFactors> viewKeys_{};
    std::array<ColumnView, kMaxFactors> views_{};
    std::array<ColumnBuffer, kMaxFactors> buffers_{};
    // The hashes of the rows and of the columns in views_ on them, while they stay.
    RowMask hashedRows_;
    bool rowsHashed_ = false;
    std::uint64_t rowsHash_ = 0;
    std::array<std::uint64_t, kMaxFactors> columnHashes_{};
    std::array<bool, kMaxFactors> hashed_{};
    std::vector<double> bounds_;
    std::uint64_t confirmed_ = 0; // by the step-by-step routine since the queue was last confirmed
};
