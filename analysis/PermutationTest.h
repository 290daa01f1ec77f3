#pragma once
// The guard against chance (y-randomisation): the project's search runs again on K random
// permutations of the activities, on every core, and the best p-value of each is kept in
// the workspace's PermutationSummary. The permutations come from a seeded generator, so a
// seed always gives the same test. The workspace's own result table, activities and
// counts are the same afterwards as before.
//
// A test is StartNext, then FinishCurrent (which waits for the search; CurrentFinished and
// NotifyWhenFinished tell when it is done without waiting), again until StartNext says no
// permutation is left; then Conclude. Every call on the thread that owns the workspace.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/FastEngine.h"
#include "analysis/PermutationSummary.h"
#include "analysis/ResultTable.h"

class DataCommon;

class PermutationTest {
public:
    PermutationTest(DataCommon& dc, int permutations, std::uint64_t seed, int threads = 0);
    ~PermutationTest();
    PermutationTest(const PermutationTest&) = delete;
    PermutationTest& operator=(const PermutationTest&) = delete;

    // Permutes the activities and starts the search; false when every permutation is done,
    // or when the search cannot start (the reason in text).
    bool StartNext(std::string& text);
    // Draws the next permutation without searching it, for a test shared by several
    // processes: the one that searches it tells its best p-value. Its place in BestLogP()
    // stays NaN. False when every permutation is done.
    bool SkipNext();
    bool CurrentFinished() const { return engine_ && engine_->Finished(); }
    // Called on the search's own thread as each permutation's search finishes.
    void NotifyWhenFinished(std::function<void()> notice) { onFinished_ = std::move(notice); }
    // Combinations calculated in the permutation in hand.
    std::uint64_t CurrentProgress() const { return engine_ ? engine_->Progress().calculated : 0; }
    // Ends the permutation in hand and notes its best p-value; false when it did not get
    // through every combination (memory ran out, or it was cancelled).
    bool FinishCurrent();
    void Cancel();
    int Done() const { return static_cast<int>(bestLogP_.size()); }
    int Permutations() const { return permutations_; }
    // ln of the best p-value of each permutation done so far, in order.
    const std::vector<double>& BestLogP() const { return bestLogP_; }
    // Puts the summary of a complete test into the workspace; false (the workspace keeps
    // the summary it had) when the test was cancelled or not every permutation was done.
    bool Conclude();

private:
    // The next random order of the active proteins' activities.
    std::vector<double> NextOrder();
    void Restore();

    DataCommon& dc_;
    int permutations_;
    int threads_;
    std::mt19937_64 random_;
    std::unique_ptr<FastEngine> engine_;
    std::vector<double> bestLogP_;
    bool cancelled_ = false;
    std::function<void()> onFinished_;
    // What the test must leave as it found it (or with its own summary).
    std::vector<double> activities_;
    std::vector<ResultRecord> results_;
    EquivalentFits equivalents_;
    int maxResults_;
    int resultCount_;
    std::int64_t evaluatedCount_;
    PermutationSummary summary_;
};

// A whole test on the calling thread; `progress` (may be empty) hears of each finished
// permutation. True with the summary in the workspace, or false with the reason in text.
bool RunPermutationTest(DataCommon& dc, int permutations, std::uint64_t seed, int threads, std::string& text,
                        const std::function<void(int done, int total)>& progress = {});
