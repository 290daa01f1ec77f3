#include "analysis/ConfirmationQueue.h"

#include <algorithm>
#include <limits>

#include "analysis/FitFingerprint.h"

ConfirmationQueue::ConfirmationQueue(FastRun& run, std::size_t limit)
    : run_(run), limit_(std::max<std::size_t>(limit, 1)), reference_(run.Columns().Stride())
{
    waiting_.reserve(limit_);
    bounds_.reserve(2 * limit_ + 1);
}

std::size_t ConfirmationQueue::Bytes(int stride, std::size_t limit)
{
    limit = std::max<std::size_t>(limit, 1);
    return sizeof(ConfirmationQueue) + limit * sizeof(Waiting)
           + (2 * limit + 1) * sizeof(double) + ReferenceFit::Bytes(stride)
           + kMaxFactors * static_cast<std::size_t>(stride) * sizeof(double);
}

bool ConfirmationQueue::Add(const CombinationChunk& chunk, const std::array<std::int64_t, kMaxFactors>& factors,
                            VisitIndex index, const FisherEstimate& e)
{
    waiting_.push_back({chunk.sets, factors, chunk.factors, index, e, false});
    return waiting_.size() >= limit_;
}

void ConfirmationQueue::Confirm(FoundFits& found, EntryThreshold& threshold, ColumnScratch& scratch)
{
    // The likely entries first, in visiting order, so that neighbours share their columns;
    // then whatever can still enter past them.
    const double cut = LikelyCut(found);
    for (Waiting& w : waiting_) {
        const FisherEstimate& e = w.estimate;
        if (e.kind != FisherEstimate::Kind::kEstimated || e.fisher + e.error >= cut) Offer(w, found, threshold, scratch);
    }
    for (Waiting& w : waiting_)
        if (!w.done) Offer(w, found, threshold, scratch);
    waiting_.clear();
    // Counted once per queue: the counter is shared by every worker.
    run_.referenceFits.fetch_add(confirmed_, std::memory_order_relaxed);
    confirmed_ = 0;
}

double ConfirmationQueue::LikelyCut(const FoundFits& found)
{
    // F alone, not the rank: for the order of confirming, not for what enters. The cut is
    // the capacity-th largest of the kept and the waiting, which lies among the waiting and
    // as many of the weakest kept as there are waiting, and one more: a large table is not
    // read whole for every queue.
    bounds_.clear();
    for (const Waiting& w : waiting_)
        if (w.estimate.kind == FisherEstimate::Kind::kEstimated) bounds_.push_back(w.estimate.fisher - w.estimate.error);
    const std::size_t capacity = static_cast<std::size_t>(std::max(found.Capacity(), 1));
    const std::size_t all = bounds_.size() + static_cast<std::size_t>(found.Count());
    if (all < capacity) return -std::numeric_limits<double>::infinity();
    const std::size_t fromBelow = all - capacity; // entries below the cut
    auto kept = found.Fits().rbegin();
    for (std::size_t i = 0; i <= fromBelow && kept != found.Fits().rend(); ++i, ++kept) bounds_.push_back(kept->record.fisher);
    const auto nth = bounds_.begin() + static_cast<std::ptrdiff_t>(fromBelow);
    std::nth_element(bounds_.begin(), nth, bounds_.end());
    return *nth;
}

std::uint64_t ConfirmationQueue::Fingerprint(int k)
{
    if (!rowsHashed_ || !(hashedRows_ == rows_)) {
        hashedRows_ = rows_;
        rowsHashed_ = true;
        rowsHash_ = FitFingerprint::RowsHash(rows_);
        hashed_.fill(false);
    }
    for (std::size_t j = 0; j < static_cast<std::size_t>(k); ++j)
        if (!hashed_[j]) {
            columnHashes_[j] = FitFingerprint::ColumnHash(views_[j].values, rows_);
            hashed_[j] = true;
        }
    return FitFingerprint::Of(rowsHash_, columnHashes_.data(), k);
}

void ConfirmationQueue::Offer(Waiting& w, FoundFits& found, EntryThreshold& threshold, ColumnScratch& scratch)
{
    w.done = true;
    const int k = w.k;
    const FisherEstimate& e = w.estimate;
    if (e.kind == FisherEstimate::Kind::kEstimated && tiesEnter_.Excludes(k, e.rows - k - 1, e.fisher + e.error)) return;
    std::array<ColumnKey, kMaxFactors> keys;
    for (int j = 0; j < k; ++j) {
        keys[j] = {w.sets[j], w.factors[j]};
        if (!(viewKeys_[j] == keys[j])) {
            views_[j] = run_.Columns().Column(w.sets[j], w.factors[j], buffers_[j], scratch);
            viewKeys_[j] = keys[j];
            hashed_[static_cast<std::size_t>(j)] = false;
        }
    }
    rows_ = *views_[k - 1].present;
    for (int j = 0; j + 1 < k; ++j) rows_ &= *views_[j].present;
    ++confirmed_;
    ResultRecord rating;
    if (!reference_.Keeps(views_.data(), keys.data(), k, rows_, run_.Columns(), tiesEnter_, rating)) return;
    CombinationChunk chunk;
    chunk.factors = k;
    chunk.sets = w.sets;
    ResultRecord record = run_.Record(chunk, w.factors, rating);
    record.fingerprint = Fingerprint(k);
    if (!found.Offer({record, w.index, rows_.Count() - k - 1}) || !found.Full()) return;
    tiesEnter_.Raise(found.Worst(), found.WorstFreedom());
    threshold.Raise(found.Worst(), found.WorstFreedom());
}
