#pragma once
// The search on one permutation of the activities: every combination of the run that
// InitCalc started in the workspace, fitted to the given activities in place of the
// workspace's. It writes nothing into the workspace, so several searches run at once, each
// on threads of its own, and each finds the table a whole analysis run would find.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/FastRun.h"

class DataCommon;

class PermutationSearch {
public:
    // activities: of the active proteins, in row order.
    PermutationSearch(const DataCommon& dc, std::vector<double> activities, int threads, std::size_t memoryLimit);

    // Searches on the calling thread and threads - 1 more; true when every combination was
    // calculated (false when cancelled or out of memory).
    bool Run();
    // From any thread, also before Run: the search stops at its next combination.
    void Cancel() { run_.cancelled = true; }
    // Combinations calculated so far; from any thread.
    std::uint64_t Calculated() const { return run_.calculated.load(std::memory_order_relaxed); }
    // ln of the best p-value in the table found; 0 (a p-value of 1) when nothing was fitted.
    double BestLogP() const { return bestLogP_; }
    // Bytes the search took when it kept every column and every Gram block, else 0: searches
    // that each get that much memory run side by side as fast as each alone.
    std::size_t BytesKeepingEverything() const;

private:
    const DataCommon& dc_;
    FastRun run_;
    double bestLogP_ = 0;
};
