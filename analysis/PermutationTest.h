#pragma once
// The guard against chance (y-randomisation): the project's search runs again on K random
// permutations of the activities, and the best p-value of each is kept in the workspace's
// PermutationSummary. The permutations come from a seeded generator, so a seed always
// gives the same test, on any number of threads. The workspace's own result table,
// activities and counts are the same afterwards as before.
//
// The first permutation is searched on every thread; when its search kept everything in
// memory with room to spare, the others are searched several at once, each on fewer
// threads (one each when there are as many as threads), so that no core waits for the
// end of one search before the next begins.
//
// A test is Start, then Finish (which waits; Done, Calculated and NotifyWhenFinished tell
// how far it got without waiting), then Conclude. Start, Finish, Conclude and the
// destructor on the thread that owns the workspace, which must not change meanwhile.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/PermutationSummary.h"
#include "analysis/ResultTable.h"
#include "workspace/ResultsPart.h"

class DataCommon;
class PermutationSearch;

class PermutationTest {
public:
    // threads 0 takes every core.
    PermutationTest(DataCommon& dc, int permutations, std::uint64_t seed, int threads = 0);
    ~PermutationTest();
    PermutationTest(const PermutationTest&) = delete;
    PermutationTest& operator=(const PermutationTest&) = delete;

    // For a test shared by several processes, before Start: this one searches permutations
    // first, first + every, ... of the same draws; the others' places in BestLogP() stay NaN.
    void SearchOnly(int first, int every);
    // Called on a search's thread as each permutation is done and once the test is over.
    // Before Start.
    void NotifyWhenFinished(std::function<void()> notice) { onFinished_ = std::move(notice); }
    // Starts the searches on threads of their own; false when they cannot start (the reason
    // in text).
    bool Start(std::string& text);
    // From any thread.
    void Cancel();
    bool Finished() const;
    // Permutations searched so far.
    int Done() const;
    // Combinations calculated so far, over every permutation searched.
    std::uint64_t Calculated() const;
    // Waits until more than `done` permutations are searched or the test is over; returns Done().
    int WaitForMore(int done) const;
    // Waits for the searches and puts back what the workspace had; true when every
    // permutation of this process got through every combination (not cancelled, memory enough).
    bool Finish();

    int Permutations() const { return permutations_; }
    // ln of the best p-value of each permutation, in drawing order; complete once Finish
    // returned true.
    const std::vector<double>& BestLogP() const { return bestLogP_; }
    // Puts the summary of a complete test into the workspace; false (the workspace keeps
    // the summary it had) when the test was cancelled, incomplete or shared.
    bool Conclude();

private:
    // The first search on every thread, then the others side by side as memory allows.
    void SearchAll();
    // Draws the next permutation of this process and searches it; false when none is left,
    // the test was cancelled or a search did not get through. bytesAlone, when given,
    // receives the search's BytesKeepingEverything.
    bool SearchNext(int threads, std::size_t memoryLimit, std::size_t* bytesAlone = nullptr);
    // The next random order of the active proteins' activities.
    std::vector<double> NextOrder();
    void Restore();

    DataCommon& dc_;
    int permutations_;
    int threads_;
    int first_ = 0;
    int every_ = 1;
    std::size_t memoryLimit_ = 0;
    std::function<void()> onFinished_;
    std::thread runner_;
    bool calculating_ = false; // between InitCalc and OutFromCalc

    // Shared with the searches' threads.
    mutable std::mutex lock_;
    mutable std::condition_variable progressed_;
    std::mt19937_64 random_;
    int drawn_ = 0;
    int done_ = 0;
    bool cancelled_ = false;
    bool incomplete_ = false;
    bool finished_ = false;
    std::uint64_t calculated_ = 0; // by the searches that ended
    std::vector<PermutationSearch*> running_;
    std::vector<double> bestLogP_;

    // What the test must leave as it found it (or with its own summary).
    std::vector<double> activities_;
    ResultsPart kept_; // with the summary once concluded
};

// A whole test on the calling thread; `progress` (may be empty) hears of the permutations
// done as they finish, on the calling thread. True with the summary in the workspace, or
// false with the reason in text.
bool RunPermutationTest(DataCommon& dc, int permutations, std::uint64_t seed, int threads, std::string& text,
                        const std::function<void(int done, int total)>& progress = {});
