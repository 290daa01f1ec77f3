#include "analysis/FastEngine.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <new>

#include "analysis/CombinationCursor.h"
#include "analysis/EntryThreshold.h"
#include "analysis/FactorColumns.h"
#include "analysis/FoundFits.h"
#include "analysis/IncrementalFit.h"
#include "analysis/Regression.h"
#include "resources/StringTable.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kStringMemoryError = 112;
// Chunks are sized for a few milliseconds of work, and small enough to share a short run.
constexpr std::int64_t kSmallestChunk = 1024;
constexpr std::int64_t kLargestChunk = std::int64_t{1} << 18;
constexpr std::int64_t kCancelCheckMask = 4095;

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

// The step-by-step regression routine on the rows of one combination, called as the run
// calls it; the confidence level, the costly part, only for a fit that may enter the table.
class ReferenceFit {
public:
    explicit ReferenceFit(int stride)
        : stride_(stride), x_(static_cast<std::size_t>(kMaxFactors * stride)), y_(static_cast<std::size_t>(stride)),
          fitted_(static_cast<std::size_t>(stride + kMaxFactors + 1))
    {
        work_.design.reserve(static_cast<std::size_t>(stride * (kMaxFactors + 1)));
        work_.packed.reserve((kMaxFactors + 1) * (kMaxFactors + 2) / 2);
    }
    static std::size_t Bytes(int stride)
    {
        return static_cast<std::size_t>((2 * kMaxFactors + 4) * stride + 64) * sizeof(double);
    }

    // True when the run keeps the fit and it is not ruled out by `threshold`, with its F and
    // confidence level.
    bool Keeps(const ColumnView* columns, int k, const RowMask& rows, const FactorColumns& all,
               EntryThreshold& threshold, double& fisher, double& confidence)
    {
        int n = 0;
        const double* activities = all.Activities();
        for (int i = 0; i < all.Rows(); ++i) {
            if (!rows.Has(i)) continue;
            y_[n] = activities[i];
            for (int j = 0; j < k; ++j) x_[j * stride_ + n] = columns[j].values[i];
            ++n;
        }
        std::array<const double*, kMaxFactors> regressors{};
        for (int j = 0; j < kMaxFactors; ++j) regressors[j] = x_.data() + j * stride_;
        fisher = 0;
        confidence = 0;
        if (FisherFit(n, k, regressors, y_.data(), fitted_.data(), coef_.data(), fisher, work_) != 2) return false;
        if (fisher <= EntryThreshold::kMinimalFisher || threshold.Excludes(k, n - k - 1, fisher)) return false;
        // As the run keeps it: a level the distribution routine did not write stays 0.
        FisherConfidence(k, n - k - 1, fisher, confidence);
        return true;
    }

private:
    int stride_;
    std::vector<double> x_, y_, fitted_;
    std::array<double, kMaxFactors + 1> coef_{};
    RegressionWork work_;
};

} // namespace

class Worker;

class FastEngine::Run {
public:
    Run(DataCommon& dc, const FastEngineOptions& options);
    ~Run();

    bool Prepare();
    void Launch();

    DataCommon& dc;
    int threadCount;
    std::size_t memoryLimit;
    std::size_t reserved = 0;
    std::mutex workspaceLock;
    FactorColumns columns;
    std::unique_ptr<CombinationCursor> cursor;
    std::int64_t total = 0;
    std::int64_t chunkSize = kSmallestChunk;
    mutable std::mutex cursorLock;
    std::string currentSets;
    int capacity;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> exhausted{false};
    std::atomic<std::uint64_t> calculated{0};
    std::atomic<std::uint64_t> referenceFits{0};
    std::vector<std::unique_ptr<Worker>> workers;
    std::thread runner;

    bool NextChunk(CombinationChunk& chunk);
    std::vector<int> StoragePreference() const;
    ResultRecord Record(const CombinationChunk& chunk, const std::array<std::int64_t, kMaxFactors>& digits,
                        double fisher, double confidence) const;
};

class Worker {
public:
    explicit Worker(FastEngine::Run& run)
        : run_(run), found_(run.capacity), fit_(run.columns), reference_(run.columns.Stride())
    {
        pending_.reserve(kPendingLimit + IncrementalFit::kPrefixes);
    }

    // Memory a worker takes for a column stride, with room for recomputed columns.
    static std::size_t Bytes(int stride)
    {
        const std::size_t recomputed = IncrementalFit::kPrefixes * kMaxFactors + 1;
        return sizeof(Worker) + IncrementalFit::Bytes(stride) + ReferenceFit::Bytes(stride)
               + recomputed * static_cast<std::size_t>(stride) * (2 * sizeof(double) + sizeof(int))
               + (kPendingLimit + IncrementalFit::kPrefixes) * sizeof(Pending) + (kMaxResults + 1) * sizeof(FoundFit);
    }

    void Work()
    {
        CombinationChunk chunk;
        while (!run_.cancelled.load(std::memory_order_relaxed) && run_.NextChunk(chunk)) Process(chunk);
    }

    const FoundFits& Found() const { return found_; }
    int Kept() const { return kept_.load(std::memory_order_relaxed); }

private:
    // Most estimates rule a fit out at once; the others wait here for their turn in
    // visiting order. When too many wait, the prefixes are taken one at a time for a while.
    static constexpr std::size_t kPendingLimit = 2048;
    static constexpr int kBackOffGroups = 16;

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

    void Process(const CombinationChunk& chunk)
    {
        const int k = chunk.factors;
        const std::int64_t lastCount = run_.columns.FactorCount(chunk.sets[k - 1]);
        std::array<std::int64_t, kMaxFactors> digits = chunk.first;
        std::int64_t left = chunk.count;
        std::int64_t offset = 0;
        while (left > 0) {
            if (run_.cancelled.load(std::memory_order_relaxed)) return;
            // Prefixes go together once the table is full and rules most fits out.
            const int wanted = k > 1 && found_.Full() && backOff_ == 0 ? IncrementalFit::kPrefixes : 1;
            int prefixes = 0;
            while (prefixes < wanted && left > 0) {
                Range& r = ranges_[prefixes];
                r.digits = digits;
                r.begin = digits[k - 1];
                r.end = std::min(lastCount, r.begin + left);
                r.offset = offset;
                for (int j = 0; j < k - 1; ++j)
                    views_[prefixes][j] = run_.columns.Column(chunk.sets[j], digits[j], buffers_[prefixes][j]);
                fit_.SetFixed(prefixes, views_[prefixes].data(), k - 1);
                left -= r.end - r.begin;
                offset += r.end - r.begin;
                ++prefixes;
                if (left > 0) NextPrefix(chunk, digits);
            }
            const bool done = prefixes == 1 ? RunPrefix(chunk, 0) : RunGroup(chunk, prefixes);
            if (!done) return;
            if (backOff_ > 0) --backOff_;
        }
    }

    // Odometer of the fixed slots: the one before the last turns fastest.
    void NextPrefix(const CombinationChunk& chunk, std::array<std::int64_t, kMaxFactors>& digits) const
    {
        const int k = chunk.factors;
        digits[k - 1] = 0;
        int j = k - 2;
        while (j > 0 && ++digits[j] == run_.columns.FactorCount(chunk.sets[j])) digits[j--] = 0;
        if (j == 0) ++digits[0];
    }

    ColumnView Last(const CombinationChunk& chunk, std::int64_t factor)
    {
        const int lastSet = chunk.sets[chunk.factors - 1];
        return run_.columns.Stored(lastSet) ? run_.columns.StoredColumn(lastSet, factor)
                                            : run_.columns.Column(lastSet, factor, lastBuffer_);
    }

    // The combinations of one prefix in visiting order. False when cancelled.
    bool RunPrefix(const CombinationChunk& chunk, int p)
    {
        const Range& r = ranges_[p];
        for (std::int64_t i = r.begin; i < r.end; ++i) {
            const ColumnView last = Last(chunk, i);
            Decide(chunk, p, i, last, fit_.Add(p, last));
            if (((i - r.begin) & kCancelCheckMask) == kCancelCheckMask && run_.cancelled.load(std::memory_order_relaxed)) {
                run_.calculated += static_cast<std::uint64_t>(i + 1 - r.begin);
                return false;
            }
        }
        run_.calculated += static_cast<std::uint64_t>(r.end - r.begin);
        return true;
    }

    // The combinations of several prefixes: every column of the last slot is read once for
    // all of them; the fits that may enter are then decided in visiting order.
    bool RunGroup(const CombinationChunk& chunk, int prefixes)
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
        const bool stored = run_.columns.Stored(lastSet);
        const std::size_t lastBytes = static_cast<std::size_t>(run_.columns.Stride()) * sizeof(double);
        for (std::int64_t i = low; i < high; ++i) {
            // The next column is on its way from memory while this one is worked on.
            if (stored && i + 1 < high) {
                const char* next = reinterpret_cast<const char*>(run_.columns.StoredColumn(lastSet, i + 1).values);
                for (std::size_t b = 0; b < lastBytes; b += 64) __builtin_prefetch(next + b);
            }
            fit_.AddToAll(Last(chunk, i), prefixes, estimates.data());
            for (int p = 0; p < prefixes; ++p) {
                if (i < ranges_[p].begin || i >= ranges_[p].end) continue;
                const FisherEstimate& e = estimates[p];
                if (!RuledOut(k, e)) pending_.push_back({p, i, e});
            }
            if (pending_.size() > kPendingLimit) {
                backOff_ = kBackOffGroups;
                for (int p = 0; p < prefixes; ++p)
                    if (!RunPrefix(chunk, p)) return false;
                return true;
            }
            if (((i - low) & kCancelCheckMask) == kCancelCheckMask && run_.cancelled.load(std::memory_order_relaxed))
                return false;
        }
        std::sort(pending_.begin(), pending_.end());
        for (const Pending& w : pending_) Decide(chunk, w.prefix, w.factor, Last(chunk, w.factor), w.estimate);
        for (int p = 0; p < prefixes; ++p) run_.calculated += static_cast<std::uint64_t>(ranges_[p].end - ranges_[p].begin);
        return true;
    }

    bool RuledOut(int k, const FisherEstimate& e)
    {
        if (e.kind == FisherEstimate::Kind::kNotFitted) return true;
        return e.kind == FisherEstimate::Kind::kEstimated && threshold_.Excludes(k, e.rows - k - 1, e.fisher + e.error);
    }

    void Decide(const CombinationChunk& chunk, int p, std::int64_t factor, const ColumnView& last,
                const FisherEstimate& e)
    {
        const int k = chunk.factors;
        if (RuledOut(k, e)) return;
        run_.referenceFits.fetch_add(1, std::memory_order_relaxed);
        std::array<ColumnView, kMaxFactors> views = views_[p];
        views[k - 1] = last;
        double fisher = 0, confidence = 0;
        if (!reference_.Keeps(views.data(), k, fit_.Rows(p, last), run_.columns, threshold_, fisher, confidence))
            return;
        const Range& r = ranges_[p];
        std::array<std::int64_t, kMaxFactors> digits = r.digits;
        digits[k - 1] = factor;
        const FoundFit fit{run_.Record(chunk, digits, fisher, confidence),
                           VisitIndex{chunk.sequence, r.offset + (factor - r.begin)}};
        if (!found_.Offer(fit)) return;
        kept_.store(found_.Count(), std::memory_order_relaxed);
        if (found_.Full()) threshold_.Raise(found_.WorstConfidence());
    }

    FastEngine::Run& run_;
    FoundFits found_;
    EntryThreshold threshold_;
    IncrementalFit fit_;
    ReferenceFit reference_;
    std::array<Range, IncrementalFit::kPrefixes> ranges_{};
    std::array<std::array<ColumnView, kMaxFactors>, IncrementalFit::kPrefixes> views_{};
    std::array<std::array<ColumnBuffer, kMaxFactors>, IncrementalFit::kPrefixes> buffers_{};
    ColumnBuffer lastBuffer_;
    std::vector<Pending> pending_;
    int backOff_ = 0;
    std::atomic<int> kept_{0};
};

FastEngine::Run::Run(DataCommon& workspace, const FastEngineOptions& options)
    : dc(workspace), memoryLimit(options.memoryLimit), capacity(std::max(workspace.nMaxRes - 1, 0))
{
    threadCount = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    threadCount = std::max(threadCount, 1);
}

FastEngine::Run::~Run()
{
    cancelled = true;
    if (runner.joinable()) runner.join();
}

bool FastEngine::Run::Prepare()
{
    const int stride = std::max(4, (std::clamp(dc.activeCount, 0, kMaxSeqHandles) + 3) / 4 * 4);
    reserved = static_cast<std::size_t>(threadCount) * Worker::Bytes(stride);
    if (reserved >= memoryLimit) return false;
    if (!columns.List(dc, dc.iNumFactor, memoryLimit - reserved, workspaceLock)) return false;
    std::vector<std::int64_t> counts;
    for (int s = 0; s < columns.SetCount(); ++s) counts.push_back(columns.FactorCount(s));
    cursor = std::make_unique<CombinationCursor>(counts, dc.minFactors, dc.maxFactors);
    total = cursor->Total();
    chunkSize = std::clamp<std::int64_t>(total / (static_cast<std::int64_t>(threadCount) * 64), kSmallestChunk,
                                         kLargestChunk);
    return true;
}

std::vector<int> FastEngine::Run::StoragePreference() const
{
    // A set is worth storing by the number of sweeps in which it is the fastest slot:
    // the products of the factor counts of the sets before it, over the choices of sets.
    const int setCount = columns.SetCount();
    const int last = std::max(dc.minFactors, std::min(dc.maxFactors, setCount));
    std::vector<double> sweeps(static_cast<std::size_t>(setCount), 0.0);
    std::vector<double> e(static_cast<std::size_t>(setCount) + 1, 0.0); // symmetric sums of the counts so far
    e[0] = 1;
    for (int s = 0; s < setCount; ++s) {
        for (int n = dc.minFactors; n <= last; ++n) sweeps[static_cast<std::size_t>(s)] += e[static_cast<std::size_t>(n - 1)];
        for (int n = s + 1; n >= 1; --n)
            e[static_cast<std::size_t>(n)] += e[static_cast<std::size_t>(n - 1)] * static_cast<double>(columns.FactorCount(s));
    }
    std::vector<int> order(static_cast<std::size_t>(setCount));
    for (int s = 0; s < setCount; ++s) order[static_cast<std::size_t>(s)] = s;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sweeps[a] > sweeps[b]; });
    return order;
}

void FastEngine::Run::Launch()
{
    for (int t = 0; t < threadCount; ++t) workers.push_back(std::make_unique<Worker>(*this));
    runner = std::thread([this] {
        try {
            columns.Store(StoragePreference(), memoryLimit - reserved, threadCount);
            std::vector<std::thread> threads;
            for (auto& w : workers) threads.emplace_back([&w] { w->Work(); });
            for (std::thread& t : threads) t.join();
        } catch (const std::bad_alloc&) {
            cancelled = true;
        }
        finished = true;
    });
}

bool FastEngine::Run::NextChunk(CombinationChunk& chunk)
{
    const std::lock_guard<std::mutex> guard(cursorLock);
    // Whole turns of the fastest slot, enough of them to work on several prefixes at once.
    const std::int64_t sweep = cursor->SweepLength();
    const std::int64_t sweeps = std::max<std::int64_t>(IncrementalFit::kPrefixes, (chunkSize + sweep - 1) / sweep);
    if (!cursor->Next(sweep * sweeps, chunk)) {
        exhausted = true;
        return false;
    }
    currentSets = SetNumbers(chunk);
    return true;
}

ResultRecord FastEngine::Run::Record(const CombinationChunk& chunk, const std::array<std::int64_t, kMaxFactors>& digits,
                                     double fisher, double confidence) const
{
    ResultRecord r;
    r.lastFactor = chunk.factors - 1;
    // Slots beyond the regression hold what the step-by-step run leaves there: the first
    // factor of the set of the same number.
    for (int j = 0; j < columns.SetCount(); ++j) {
        const bool used = j < chunk.factors;
        r.set[j] = used ? chunk.sets[j] : j;
        r.slot[j] = columns.Slot(r.set[j], used ? digits[j] : 0);
    }
    r.confidence = confidence;
    r.fisher = fisher;
    return r;
}

FastEngine::FastEngine(DataCommon& dc, FastEngineOptions options) : dc_(dc), options_(options) {}

FastEngine::~FastEngine()
{
    if (run_) Finish();
}

int FastEngine::Start(std::string& text)
{
    if (run_) return 0;
    if (dc_.InitCalc(text) != 1) return 0;
    run_ = std::make_unique<Run>(dc_, options_);
    bool prepared = false;
    try {
        prepared = run_->Prepare();
        if (prepared) run_->Launch();
    } catch (const std::bad_alloc&) {
        prepared = false;
    }
    if (!prepared) {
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
    {
        const std::lock_guard<std::mutex> guard(run_->cursorLock);
        p.sets = run_->currentSets;
    }
    p.finished = run_->finished;
    int kept = 0;
    for (const auto& w : run_->workers) kept += w->Kept();
    p.resultsInTable = std::min(kept, run_->capacity);
    p.calculated = run_->calculated;
    return p;
}

void FastEngine::Cancel()
{
    if (run_) run_->cancelled = true;
}

bool FastEngine::Finished() const { return !run_ || run_->finished; }

FastEngineCounts FastEngine::Counts() const
{
    if (!run_) return counts_;
    FastEngineCounts c;
    c.combinations = run_->calculated;
    c.referenceFits = run_->referenceFits;
    c.memoryBytes = run_->columns.BytesUsed() + run_->reserved;
    c.threads = run_->threadCount;
    for (int s = 0; s < run_->columns.SetCount(); ++s) c.storedSets += run_->columns.Stored(s) ? 1 : 0;
    return c;
}

void FastEngine::Finish()
{
    if (!run_) return;
    if (run_->runner.joinable()) run_->runner.join();
    std::vector<const FoundFits*> tables;
    for (const auto& w : run_->workers) tables.push_back(&w->Found());
    const std::vector<FoundFit> merged = FoundFits::Merge(tables, run_->capacity);
    for (std::size_t r = 0; r < merged.size(); ++r) dc_.results[r] = merged[r].record;
    dc_.resultCount = static_cast<int>(merged.size());
    const bool complete = run_->exhausted && !run_->cancelled;
    const std::uint64_t calculated = run_->calculated.load();
    const std::uint64_t steps = complete && calculated > 0 ? calculated - 1 : calculated;
    dc_.evaluatedCount = static_cast<int>(std::min<std::uint64_t>(steps, INT_MAX));
    counts_ = Counts();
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
