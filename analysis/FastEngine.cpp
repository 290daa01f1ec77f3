/*
 * Runs one analysis on background threads and hands its table to the workspace. Start opens the
 * calculation, builds the shared run and its workers, and launches a runner thread that first
 * stores columns, then lets each worker draw chunks until none are left. Meanwhile Progress,
 * Counts and Cancel reach the run through atomics and the run's own lock. Finish joins the runner,
 * merges the workers' tables, and closes the calculation that Start opened. A non-null run_ marks
 * the time between the two, and afterwards Counts and Calculated answer from the saved counts_.
 */
#include "analysis/FastEngine.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <new>

#include "analysis/FactorColumns.h"
#include "analysis/FastRun.h"
#include "analysis/FastWorker.h"
#include "analysis/FoundFits.h"
#include "analysis/MemoryBudget.h"
#include "resources/StringTable.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kStringMemoryError = 112;

} // namespace

FastEngine::FastEngine(DataCommon& dc, FastEngineOptions options) : dc_(dc), options_(options) {}

FastEngine::~FastEngine()
{
    // An unfinished run is cancelled first, so that the join in Finish need not wait for all
    // combinations. Finish still writes the partial table through dc_, so the workspace must
    // outlive the engine.
    if (!run_) return;
    Cancel();
    Finish();
}

int FastEngine::Start(std::string& text)
{
    if (run_) return 0;
    if (dc_.InitCalc(text) != 1) return 0;
    // hardware_concurrency may return 0 when the number of cores is unknown; FastRun raises the
    // count to at least 1.
    const int threads = options_.threads > 0 ? options_.threads : static_cast<int>(std::thread::hardware_concurrency());
    bool started = false;
    try {
        const std::size_t memory = options_.memoryLimit > 0 ? options_.memoryLimit : DefaultMemoryBudget();
        run_ = std::make_unique<FastRun>(dc_, threads, memory, options_.gramBlocks, options_.ranges);
        const int stride = FactorColumns::StrideFor(std::max(dc_.family().activeCount, 0));
        const std::size_t perWorker = FastWorker::Bytes(stride, dc_.family().seqCount, dc_.family().alignLength, dc_.results().capacity, options_.confirmationQueue);
        // On every core a short run takes only as many threads as it keeps busy.
        if (run_->Prepare(perWorker, options_.threads <= 0)) {
            total_ = static_cast<std::uint64_t>(run_->Total());
            for (int t = 0; t < run_->Threads(); ++t) workers_.push_back(std::make_unique<FastWorker>(*run_, options_.confirmationQueue));
            finished_ = false;
            stored_ = false;
            storeSeconds_ = 0.0;
            workerSeconds_ = 0.0;
            // Store has to end before a worker starts, because the workers read the columns and
            // blocks without a lock.
            runner_ = std::thread([this] {
                try {
                    const auto start = std::chrono::steady_clock::now();
                    run_->Store();
                    stored_ = true;
                    storeSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    std::vector<std::thread> threads;
                    for (auto& w : workers_)
                        threads.emplace_back([this, &w] {
                            w->Work();
                            // This clock counts the processor time of the calling thread alone, so
                            // it is read at the thread's end and summed: two workers of 3 seconds
                            // each give 6.
                            timespec t{};
                            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
                            workerSeconds_.fetch_add(static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9);
                        });
                    for (std::thread& t : threads) t.join();
                } catch (const std::bad_alloc&) {
                    // Running out of memory here ends the run as Cancel does: complete stays
                    // false, and Finish still merges what the workers found.
                    run_->cancelled = true;
                }
                // Set before the notice, so that a callback asking Finished() gets true. The
                // callback runs on runner_ and must not call Finish, which would join the thread
                // it is on.
                finished_ = true;
                if (onFinished_) onFinished_();
            });
            started = true;
        }
    } catch (const std::bad_alloc&) {
    }
    if (!started) {
        // The workers refer to the run, so they go first; OutFromCalc then closes what InitCalc
        // opened.
        workers_.clear();
        run_.reset();
        dc_.OutFromCalc();
        text = StringText(kStringMemoryError);
        return 0;
    }
    return 1;
}

FastEngineProgress FastEngine::Progress() const
{
    FastEngineProgress p;
    if (!run_) return p;
    p.sets = run_->CurrentSets();
    p.finished = finished_;
    int kept = 0;
    for (const auto& w : workers_) kept += w->Kept();
    // Each worker fills a table of its own, so the sum can pass what the merge will keep: three
    // workers holding 60 each show 100 when the capacity is 100.
    p.resultsInTable = std::min(kept, run_->Capacity());
    p.calculated = run_->calculated;
    return p;
}

void FastEngine::Cancel()
{
    if (run_) run_->cancelled = true;
}

bool FastEngine::Finished() const { return !run_ || finished_; }

FastEngineCounts FastEngine::Counts() const { return run_ ? LiveCounts() : counts_; }

std::uint64_t FastEngine::Total() const { return total_; }

std::uint64_t FastEngine::Calculated() const { return run_ ? run_->calculated.load() : counts_.combinations; }

FastEngineCounts FastEngine::LiveCounts() const
{
    FastEngineCounts c;
    c.combinations = run_->calculated;
    c.referenceFits = run_->referenceFits;
    c.threads = run_->Threads();
    c.storeSeconds = storeSeconds_;
    c.workerSeconds = workerSeconds_;
    // Exhausted only says that the last chunk was handed out. It means that all were calculated
    // once the workers are joined and nothing was cancelled.
    c.complete = run_->Exhausted() && !run_->cancelled;
    // What is kept is counted once it is built (or the run is over).
    if (!stored_ && !finished_) return c;
    c.memoryBytes = run_->MemoryBytes();
    const int sets = run_->Columns().SetCount();
    for (int s = 0; s < sets; ++s) c.storedSets += run_->Columns().Stored(s) ? 1 : 0;
    for (int s = 0; s < sets; ++s)
        for (int t = s + 1; t < sets; ++t) c.gramBlocks += run_->Blocks().Has(s, t) ? 1 : 0;
    return c;
}

void FastEngine::Finish()
{
    if (!run_) return;
    if (runner_.joinable()) runner_.join();
    std::vector<const FoundFits*> tables;
    // These pointers lead into the workers' own tables, so the workers must be joined by now and
    // stay alive until the merge is done.
    for (const auto& w : workers_) tables.push_back(&w->Found());
    const FoundFits::Merged all = FoundFits::Merge(tables, run_->Capacity());
    const std::vector<FoundFit>& merged = all.table;
    resultPositions_.clear();
    equivalentPositions_.clear();
    heldFits_.clear();
    heldPositions_.clear();
    // A fit knows its chunk's sequence number and its offset there. Chunks need not adjoin when
    // ranges are handed out, so the start is looked up: a chunk starting at 5000 puts offset 12 at
    // 5012.
    const auto position = [this](const VisitIndex& index) {
        return run_->ChunkPosition(index.chunk) + static_cast<std::uint64_t>(index.offset);
    };
    for (const FoundFit& fit : all.held) {
        heldFits_.push_back(fit.record);
        heldPositions_.push_back(position(fit.index));
    }
    std::vector<ResultRecord> records;
    EquivalentFits equivalents(merged.size());
    for (std::size_t r = 0; r < merged.size(); ++r) {
        records.push_back(merged[r].record);
        resultPositions_.push_back(position(merged[r].index));
        // An entry is added even for a result without equivalents, so that index r means the same
        // result in all the lists.
        equivalentPositions_.emplace_back();
        for (const FoundFit& other : merged[r].equivalents) {
            equivalents[r].push_back(other.record);
            equivalentPositions_.back().push_back(position(other.index));
        }
    }
    // Taken while run_ still exists, since LiveCounts reads from it.
    counts_ = LiveCounts();
    // As the step-by-step run counts: every step but the last finds a next combination.
    const std::uint64_t calculated = counts_.combinations;
    // A complete run of 1000 combinations reports 999 steps, one cancelled after 1000 reports
    // 1000. The test for zero keeps the unsigned subtraction from wrapping.
    const std::uint64_t steps = counts_.complete && calculated > 0 ? calculated - 1 : calculated;
    dc_.KeepRunTable(records, std::move(equivalents), static_cast<std::int64_t>(std::min<std::uint64_t>(steps, INT64_MAX)));
    workers_.clear();
    run_.reset();
    dc_.OutFromCalc();
}

int RunFastAnalysis(DataCommon& dc, const FastEngineOptions& options, std::string& text)
{
    FastEngine engine(dc, options);
    if (engine.Start(text) != 1) return 0;
    engine.Finish();
    return 1;
}
