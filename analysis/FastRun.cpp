#include "analysis/FastRun.h"

#include <algorithm>
#include <cstdio>

#include "analysis/IncrementalFit.h"
#include "workspace/DataCommon.h"

namespace {

// Chunks are sized for a few milliseconds of work, and small enough to share a short run.
constexpr std::int64_t kSmallestChunk = 1024;
constexpr std::int64_t kLargestChunk = std::int64_t{1} << 18;
// A thread is worth starting for about this many combinations (some milliseconds of work).
constexpr std::int64_t kCombinationsPerThread = std::int64_t{1} << 20;

std::string SetNumbers(const CombinationChunk& chunk)
{
    std::string text;
    char buffer[16];
    for (int j = 0; j < chunk.factors; ++j) {
        std::snprintf(buffer, sizeof buffer, "  %1d ", chunk.sets[j] + 1);
        text += buffer;
    }
    return text;
}

} // namespace

FastRun::FastRun(const DataCommon& dc, int threads, std::size_t memoryLimit, bool gramBlocks, RangeSource ranges,
                 std::vector<double> activities)
    : dc_(dc), threads_(std::max(threads, 1)), capacity_(std::max(dc.results().capacity - 1, 0)), memoryLimit_(memoryLimit),
      useBlocks_(gramBlocks), ranges_(std::move(ranges)), activities_(std::move(activities))
{
}

bool FastRun::Prepare(std::size_t perWorker, bool fewerForShortRuns)
{
    const std::size_t reserved = static_cast<std::size_t>(threads_) * perWorker;
    reserved_ = reserved;
    if (reserved >= memoryLimit_) return false;
    if (!columns_.List(dc_, dc_.iNumFactor, memoryLimit_ - reserved, activities_)) return false;
    std::vector<std::int64_t> counts;
    for (int s = 0; s < columns_.SetCount(); ++s) counts.push_back(columns_.FactorCount(s));
    cursor_ = std::make_unique<CombinationCursor>(counts, dc_.settings().minFactors, dc_.settings().maxFactors);
    if (fewerForShortRuns) {
        threads_ = static_cast<int>(std::clamp<std::int64_t>(cursor_->Total() / kCombinationsPerThread, 1, threads_));
        reserved_ = static_cast<std::size_t>(threads_) * perWorker;
    }
    chunkSize_ = std::clamp<std::int64_t>(cursor_->Total() / (static_cast<std::int64_t>(threads_) * 64),
                                          kSmallestChunk, kLargestChunk);
    return true;
}

void FastRun::Store()
{
    // A set's columns are worth keeping, and its blocks with the sets before it, by the
    // sweeps in which it turns fastest.
    const std::vector<int> preference = StoragePreference();
    const std::size_t room = memoryLimit_ - reserved_;
    columns_.Store(preference, room, threads_);
    if (useBlocks_) blocks_.Build(columns_, preference, room - std::min(room, columns_.BytesUsed()), threads_);
}

bool FastRun::BlocksCover(const CombinationChunk& chunk) const
{
    const int last = chunk.sets[chunk.factors - 1];
    if (!blocks_.HasSums(last)) return false;
    // The prefix is factorised from its own blocks too.
    for (int i = 0; i < chunk.factors; ++i)
        for (int j = 0; j < i; ++j)
            if (!blocks_.Has(chunk.sets[j], chunk.sets[i])) return false;
    return true;
}

std::vector<int> FastRun::StoragePreference() const
{
    // A set is worth storing by the number of sweeps in which it is the fastest slot:
    // the products of the factor counts of the sets before it, over the choices of sets.
    const int setCount = columns_.SetCount();
    const int last = std::max(dc_.settings().minFactors, std::min(dc_.settings().maxFactors, setCount));
    std::vector<double> sweeps(static_cast<std::size_t>(setCount), 0.0);
    std::vector<double> sums(static_cast<std::size_t>(setCount) + 1, 0.0); // symmetric sums of the counts so far
    sums[0] = 1;
    for (int s = 0; s < setCount; ++s) {
        for (int n = dc_.settings().minFactors; n <= last; ++n) sweeps[static_cast<std::size_t>(s)] += sums[static_cast<std::size_t>(n - 1)];
        for (int n = s + 1; n >= 1; --n)
            sums[static_cast<std::size_t>(n)] += sums[static_cast<std::size_t>(n - 1)] * static_cast<double>(columns_.FactorCount(s));
    }
    std::vector<int> order(static_cast<std::size_t>(setCount));
    for (int s = 0; s < setCount; ++s) order[static_cast<std::size_t>(s)] = s;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sweeps[a] > sweeps[b]; });
    return order;
}

bool FastRun::NextChunk(CombinationChunk& chunk)
{
    const std::lock_guard<std::mutex> guard(cursorLock_);
    // Whole turns of the fastest slot, enough of them to work on several prefixes at once.
    const std::int64_t sweep = cursor_->SweepLength();
    const std::int64_t sweeps = std::max<std::int64_t>(IncrementalFit::kPrefixes, (chunkSize_ + sweep - 1) / sweep);
    std::int64_t wanted = sweep * sweeps;
    if (ranges_) {
        while (rangeEnd_ <= cursor_->Position()) {
            std::uint64_t begin = 0;
            if (!ranges_(begin, rangeEnd_) || !cursor_->SkipTo(begin)) {
                exhausted_ = true;
                return false;
            }
        }
        wanted = static_cast<std::int64_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(wanted), rangeEnd_ - cursor_->Position()));
    }
    if (!cursor_->Next(wanted, chunk)) {
        exhausted_ = true;
        return false;
    }
    chunkPositions_.push_back(chunk.position);
    currentSets_ = SetNumbers(chunk);
    return true;
}

std::uint64_t FastRun::ChunkPosition(std::uint64_t sequence) const
{
    const std::lock_guard<std::mutex> guard(cursorLock_);
    return chunkPositions_[static_cast<std::size_t>(sequence)];
}

std::string FastRun::CurrentSets() const
{
    const std::lock_guard<std::mutex> guard(cursorLock_);
    return currentSets_;
}

ResultRecord FastRun::Record(const CombinationChunk& chunk, const std::array<std::int64_t, kMaxFactors>& factors,
                             const ResultRecord& rating) const
{
    ResultRecord r = rating;
    r.lastFactor = chunk.factors - 1;
    // Slots beyond the regression hold what the step-by-step run leaves there: the first
    // factor of the set of the same number.
    for (int j = 0; j < columns_.SetCount(); ++j) {
        const bool used = j < chunk.factors;
        r.set[j] = used ? chunk.sets[j] : j;
        r.slot[j] = columns_.Slot(r.set[j], used ? factors[j] : 0);
    }
    return r;
}
