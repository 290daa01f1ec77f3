#pragma once
// The analysis run on every core: the same combinations as the step-by-step run and the
// same result table, found without recomputing a factor or refitting a whole regression
// for every combination.
//
// Factor columns are computed once (within a memory limit), the regression is extended by
// one column as the fastest slot turns, and a fit goes to the step-by-step regression
// routine only when it may enter the result table, so every kept F and confidence level is
// the routine's own. Workers take chunks of combinations in visiting order and keep their
// own tables; the run's table is their merge, ties ordered by visiting order.
//
// A run is Start, then Progress polled until Finished (or Cancel), then Finish; while it
// runs the workspace must not change.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analysis/ResultTable.h"

class DataCommon;
class FastRun;
class FastWorker;

struct FastEngineOptions {
    // Worker threads; 0 takes every core.
    int threads = 0;
    // Upper bound of the memory the run takes for factor columns, factor lists and the
    // workers' room (bytes); 0 takes DefaultMemoryBudget(). Sets whose columns do not fit
    // are recomputed when needed.
    std::size_t memoryLimit = 0;
    // Cross-products between sets computed once per run (Gram blocks), where they fit; off,
    // every combination sums over the proteins.
    bool gramBlocks = true;
    // When set, the run visits only the ranges that this hands out, in increasing order:
    // [begin, end) counted in the visiting order of the whole run; false when there are no
    // more. Called by one worker at a time, which waits for it. Lets several processes share
    // one run.
    std::function<bool(std::uint64_t& begin, std::uint64_t& end)> ranges{};
    // Fits whose estimates may enter the table wait for the step-by-step regression
    // routine, up to this many per worker; 1 confirms each as it comes.
    std::size_t confirmationQueue = 2048;
};

struct FastEngineProgress {
    std::string sets;            // set numbers of the combinations being calculated
    int resultsInTable = 0;
    std::uint64_t calculated = 0; // combinations calculated so far
    bool finished = false;
};

// Counts of one run, for measuring.
struct FastEngineCounts {
    std::uint64_t combinations = 0;
    std::uint64_t referenceFits = 0; // fits decided by the step-by-step regression routine
    std::size_t memoryBytes = 0;     // taken under the memory limit
    int threads = 0;
    int storedSets = 0; // sets whose columns are kept; the others are recomputed when needed
    int gramBlocks = 0; // pairs of sets whose cross-products are kept
    double storeSeconds = 0.0; // spent computing the kept columns and blocks before the workers start
    double workerSeconds = 0.0; // processor time of the workers, once they are done
    bool complete = false; // every combination calculated: neither cancelled nor out of memory
};

class FastEngine {
public:
    explicit FastEngine(DataCommon& dc, FastEngineOptions options = {});
    ~FastEngine();
    FastEngine(const FastEngine&) = delete;
    FastEngine& operator=(const FastEngine&) = delete;

    // Starts the run as InitCalc does; text receives the set numbers of the first
    // combination. Returns 1, or 0 with the reason in text.
    int Start(std::string& text);
    FastEngineProgress Progress() const;
    // Stops the workers at their next combination; the fits found so far are kept.
    void Cancel();
    bool Finished() const;
    // Waits for the workers, puts the result table into the workspace and ends the run as
    // OutFromCalc does.
    void Finish();
    // Counts of the run in hand, or of the last one finished.
    FastEngineCounts Counts() const;
    // Combinations calculated so far; never waits for the workers.
    std::uint64_t Calculated() const;
    // Combinations of the whole run once started (the largest int64 when there are more).
    std::uint64_t Total() const;
    // For each result that Finish put into the table, its place in the visiting order of
    // the whole run.
    const std::vector<std::uint64_t>& ResultPositions() const { return resultPositions_; }
    // Likewise for the equivalent fits of each result (ResultsPart::equivalentFits).
    const std::vector<std::vector<std::uint64_t>>& EquivalentPositions() const { return equivalentPositions_; }
    // Fits left out of the table that rank equal to its last, or within a rounding of it:
    // a run shared with other processes offers them to the merged table too, which may
    // list them as twins of fits the others found. With their places.
    const std::vector<ResultRecord>& HeldFits() const { return heldFits_; }
    const std::vector<std::uint64_t>& HeldPositions() const { return heldPositions_; }
    // Called on the run's own thread once Finished() is true (complete, cancelled or out of
    // memory), so that a waiting caller need not keep looking. Set before Start.
    void NotifyWhenFinished(std::function<void()> notice) { onFinished_ = std::move(notice); }

private:
    FastEngineCounts LiveCounts() const;

    DataCommon& dc_;
    FastEngineOptions options_;
    std::unique_ptr<FastRun> run_;
    std::vector<std::unique_ptr<FastWorker>> workers_;
    std::thread runner_; // computes the columns, then runs the workers
    std::atomic<double> storeSeconds_{0.0};
    std::atomic<double> workerSeconds_{0.0};
    // Set once the kept columns and blocks are built: till then they change under a reader.
    std::atomic<bool> stored_{false};
    std::atomic<bool> finished_{false};
    std::function<void()> onFinished_;
    FastEngineCounts counts_; // of the last finished run
    std::uint64_t total_ = 0;
    std::vector<std::uint64_t> resultPositions_;
    std::vector<std::vector<std::uint64_t>> equivalentPositions_;
    std::vector<ResultRecord> heldFits_;
    std::vector<std::uint64_t> heldPositions_;
};

// A whole run, waiting for its end. Returns 1 with the results in the workspace, or 0 with
// the reason in text.
int RunFastAnalysis(DataCommon& dc, const FastEngineOptions& options, std::string& text);
