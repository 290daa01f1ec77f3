/*
 * Does the share of one thread in a fast run. Work draws chunks from the shared run, and Process
 * cuts each into ranges that hold every slot but the last fixed. A range is then fitted in one of
 * three ways: by a sweep over cross-products, column by column, or together with other prefixes.
 * All three pass their estimates to Decide, which queues those not ruled out, and Confirm moves
 * the queue into the worker's own table. A way of fitting returns false only on cancellation, and
 * Work confirms what is queued even then.
 */
#include "analysis/FastWorker.h"

#include <algorithm>

namespace {

// One less than a power of two, so the masked test is true once in 4096 columns: at distances
// 4095, 8191 and so on from the start.
constexpr std::int64_t kCancelCheckMask = 4095;

} // namespace

FastWorker::FastWorker(FastRun& run, std::size_t queueLimit)
    : run_(run), found_(run.Capacity()), fit_(run.Columns()), queue_(run, queueLimit),
      sweep_(run.Columns(), run.Blocks())
{
    // RunGroup tests the limit only after a column has been added for every prefix, so the list
    // can pass it by up to kPrefixes entries.
    pending_.reserve(kPendingLimit + IncrementalFit::kPrefixes);
    outcomes_.reserve(GramSweep::kTile);
}

std::size_t FastWorker::Bytes(int stride, int sequences, int columns, int results, std::size_t queueLimit)
{
    // One buffer for each slot of each prefix, and one more for the last set's column.
    const std::size_t recomputed = IncrementalFit::kPrefixes * kMaxFactors + 1;
    return sizeof(FastWorker) + IncrementalFit::Bytes(stride) + ConfirmationQueue::Bytes(stride, queueLimit)
           + GramSweep::Bytes(stride)
           + GramSweep::kTile * sizeof(GramSweep::Outcome)
           + recomputed * static_cast<std::size_t>(stride) * sizeof(double) + ColumnScratch::Bytes(sequences, columns)
           + (kPendingLimit + IncrementalFit::kPrefixes) * sizeof(Pending) + FoundFits::Bytes(results);
}

void FastWorker::Work()
{
    // The room is what the stored columns and blocks left over, so it can be asked for only after
    // Store, which has ended when Work starts.
    sweep_.SetGapRoom(run_.GapRoomPerWorker());
    CombinationChunk chunk;
    while (!run_.cancelled.load(std::memory_order_relaxed) && run_.NextChunk(chunk)) Process(chunk);
    // Also when cancelled: the fits of the combinations done are found.
    Confirm();
    run_.calculated += counted_;
    counted_ = 0;
}

void FastWorker::Count(std::int64_t combinations)
{
    // Gathered locally and added in batches, so that the workers seldom write to the shared
    // counter. Work adds the remainder at its end.
    counted_ += static_cast<std::uint64_t>(combinations);
    if (counted_ < kCountBatch) return;
    run_.calculated += counted_;
    counted_ = 0;
}

void FastWorker::Confirm()
{
    queue_.Confirm(found_, threshold_, scratch_);
    // Published as an atomic because the engine's Progress reads it from another thread; found_
    // itself is read there only after the join.
    kept_.store(found_.Count(), std::memory_order_relaxed);
}

void FastWorker::Process(const CombinationChunk& chunk)
{
    const int k = chunk.factors;
    const std::int64_t lastCount = run_.Columns().FactorCount(chunk.sets[k - 1]);
    std::array<std::int64_t, kMaxFactors> digits = chunk.first;
    std::int64_t left = chunk.count;
    std::int64_t offset = 0;
    const bool blocks = run_.BlocksCover(chunk);
    // A last set beyond the memory budget is recomputed column by column: once for as many
    // prefixes as go together.
    const bool recomputed = !run_.Columns().Stored(chunk.sets[k - 1]);
    while (left > 0) {
        if (run_.cancelled.load(std::memory_order_relaxed)) return;
        // Prefixes go together once the table is full and rules most fits out.
        const bool together = !blocks && k > 1 && (found_.Full() || recomputed) && backOff_ == 0;
        const int wanted = together ? IncrementalFit::kPrefixes : 1;
        int prefixes = 0;
        while (prefixes < wanted && left > 0) {
            Range& r = ranges_[prefixes];
            r.digits = digits;
            r.begin = digits[k - 1];
            // A range ends with the last set's factors or with the chunk. With 10 last factors, a
            // chunk of 15 starting at digits 3, 7 gives [7,10) for prefix 3, [0,10) for prefix 4
            // and [0,2) for prefix 5, at offsets 0, 3 and 13.
            r.end = std::min(lastCount, r.begin + left);
            r.offset = offset;
            for (int j = 0; j < k - 1; ++j)
                views_[prefixes][j] = run_.Columns().Column(chunk.sets[j], digits[j], buffers_[prefixes][j], scratch_);
            if (!blocks) fit_.SetFixed(prefixes, views_[prefixes].data(), k - 1);
            left -= r.end - r.begin;
            offset += r.end - r.begin;
            ++prefixes;
            // Not advanced after the chunk's last combination, where a next prefix might not
            // exist.
            if (left > 0) NextPrefix(chunk, digits);
        }
        const bool done = blocks ? RunSweep(chunk) : prefixes == 1 ? RunPrefix(chunk, 0) : RunGroup(chunk, prefixes);
        if (!done) return;
        // This also runs right after the group that set backOff_, so kBackOffGroups - 1 single
        // prefixes follow before groups are tried again.
        if (backOff_ > 0) --backOff_;
    }
}

// Counts up like an odometer, with the slot before the last turning fastest. With 3 factors in the
// second of three sets, digits 1, 2, 9 become 2, 0, 0. Slot 0 is not checked for overflow, so the
// caller must know that combinations are left. With a single slot there is no prefix to advance.
void FastWorker::NextPrefix(const CombinationChunk& chunk, std::array<std::int64_t, kMaxFactors>& digits) const
{
    const int k = chunk.factors;
    digits[k - 1] = 0;
    int j = k - 2;
    while (j > 0 && ++digits[j] == run_.Columns().FactorCount(chunk.sets[j])) digits[j--] = 0;
    if (j == 0) ++digits[0];
}

// Recomputed columns share lastBuffer_, so a view must be used up before the next one is asked
// for.
ColumnView FastWorker::Last(const CombinationChunk& chunk, std::int64_t factor)
{
    const int lastSet = chunk.sets[chunk.factors - 1];
    const FactorColumns& columns = run_.Columns();
    return columns.Stored(lastSet) ? columns.StoredColumn(lastSet, factor)
                                   : columns.Column(lastSet, factor, lastBuffer_, scratch_);
}

// Needs the prefix's columns set in fit_ by SetFixed under the same p.
bool FastWorker::RunPrefix(const CombinationChunk& chunk, int p)
{
    const Range& r = ranges_[p];
    for (std::int64_t i = r.begin; i < r.end; ++i) {
        Decide(chunk, p, i, fit_.Add(p, Last(chunk, i)));
        if (((i - r.begin) & kCancelCheckMask) == kCancelCheckMask && run_.cancelled.load(std::memory_order_relaxed)) {
            // Column i is already decided, hence the + 1.
            Count(i + 1 - r.begin);
            return false;
        }
    }
    Count(r.end - r.begin);
    return true;
}

bool FastWorker::RunSweep(const CombinationChunk& chunk)
{
    // With blocks, Process prepares one prefix at a time, so only entry 0 is in use.
    const Range& r = ranges_[0];
    const int k = chunk.factors;
    // The one-by-one fit is set up only when a column or the prefix needs it.
    bool fitted = false;
    auto fit = [&] {
        if (!fitted) fit_.SetFixed(0, views_[0].data(), k - 1);
        fitted = true;
    };
    switch (sweep_.SetPrefix(views_[0].data(), chunk.sets.data(), r.digits.data(), k - 1, chunk.sets[k - 1])) {
    case GramSweep::Start::kDead: // the step-by-step run fits none of its combinations
        // Counted although nothing is fitted, so that the total of calculated combinations still
        // comes out right.
        Count(r.end - r.begin);
        return true;
    case GramSweep::Start::kDegenerate: fit(); return RunPrefix(chunk, 0);
    case GramSweep::Start::kReady: break;
    }
    for (std::int64_t begin = r.begin; begin < r.end; begin += GramSweep::kTile) {
        const std::int64_t end = std::min(r.end, begin + GramSweep::kTile);
        outcomes_.clear();
        sweep_.Sweep(begin, end, threshold_, outcomes_);
        for (const GramSweep::Outcome& o : outcomes_) {
            // Set up at the first outcome that asks for it and reused for the rest of the range.
            if (o.byColumn) fit();
            Decide(chunk, 0, o.factor, o.byColumn ? fit_.Add(0, Last(chunk, o.factor)) : o.estimate);
        }
        if (run_.cancelled.load(std::memory_order_relaxed)) {
            Count(end - r.begin);
            return false;
        }
    }
    Count(r.end - r.begin);
    return true;
}

// Adds each last column to all prefixes at once, so that a column costly to fetch or recompute
// serves the whole group. The loop spans the union of the ranges: [7,10) and [0,2) make it run
// from 0 to 10, and estimates outside a prefix's own range are skipped.
bool FastWorker::RunGroup(const CombinationChunk& chunk, int prefixes)
{
    const int k = chunk.factors;
    std::int64_t low = ranges_[0].begin, high = ranges_[0].end;
    for (int p = 1; p < prefixes; ++p) {
        low = std::min(low, ranges_[p].begin);
        high = std::max(high, ranges_[p].end);
    }
    pending_.clear();
    std::array<FisherEstimate, IncrementalFit::kPrefixes> estimates;
    const int lastSet = chunk.sets[k - 1];
    const bool stored = run_.Columns().Stored(lastSet);
    const std::size_t lastBytes = static_cast<std::size_t>(run_.Columns().Stride()) * sizeof(double);
    for (std::int64_t i = low; i < high; ++i) {
        // The next column is on its way from memory while this one is worked on.
        if (stored && i + 1 < high) {
            const char* next = reinterpret_cast<const char*>(run_.Columns().StoredColumn(lastSet, i + 1).values);
            for (std::size_t b = 0; b < lastBytes; b += 64) __builtin_prefetch(next + b);
        }
        fit_.AddToAll(Last(chunk, i), prefixes, estimates.data());
        for (int p = 0; p < prefixes; ++p) {
            if (i < ranges_[p].begin || i >= ranges_[p].end) continue;
            const FisherEstimate& e = estimates[p];
            if (!RuledOut(k, e)) pending_.push_back({p, i, e});
        }
        if (pending_.size() > kPendingLimit) {
            // Too many fits survive for the group to pay. Nothing has been decided or counted yet,
            // so the prefixes can be run again one by one without entering a fit twice.
            backOff_ = kBackOffGroups;
            for (int p = 0; p < prefixes; ++p)
                if (!RunPrefix(chunk, p)) return false;
            return true;
        }
        if (((i - low) & kCancelCheckMask) == kCancelCheckMask && run_.cancelled.load(std::memory_order_relaxed))
            return false;
    }
    // The fits were gathered factor by factor across the prefixes, while visiting order finishes
    // one prefix before the next.
    std::sort(pending_.begin(), pending_.end());
    for (const Pending& w : pending_) Decide(chunk, w.prefix, w.factor, w.estimate);
    for (int p = 0; p < prefixes; ++p) Count(ranges_[p].end - ranges_[p].begin);
    return true;
}

bool FastWorker::RuledOut(int k, const FisherEstimate& e)
{
    if (e.kind == FisherEstimate::Kind::kNotFitted) return true;
    // The error is added so that a fit is excluded only if even its highest possible F falls
    // short. The degrees of freedom allow for k factors and a constant: 20 rows and 3 factors
    // leave 16. Any other kind of estimate goes on to the queue.
    return e.kind == FisherEstimate::Kind::kEstimated && threshold_.Excludes(k, e.rows - k - 1, e.fisher + e.error);
}

void FastWorker::Decide(const CombinationChunk& chunk, int p, std::int64_t factor, const FisherEstimate& e)
{
    const int k = chunk.factors;
    if (RuledOut(k, e)) return;
    const Range& r = ranges_[p];
    std::array<std::int64_t, kMaxFactors> digits = r.digits;
    // The range's digits hold its first factor in the last slot, so the factor really fitted
    // replaces it.
    digits[k - 1] = factor;
    // The offset counts from the chunk's first combination: in a range at offset 3 that begins
    // with factor 0, factor 4 has offset 7. Ties are later ordered by this index.
    if (queue_.Add(chunk, digits, VisitIndex{chunk.sequence, r.offset + (factor - r.begin)}, e)) Confirm();
}
