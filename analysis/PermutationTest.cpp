#include "analysis/PermutationTest.h"

#include <algorithm>
#include <limits>

#include "analysis/SeededDraw.h"
#include "workspace/DataCommon.h"

PermutationTest::PermutationTest(DataCommon& dc, int permutations, std::uint64_t seed, int threads)
    : dc_(dc), permutations_(std::max(permutations, 0)), threads_(threads), random_(seed),
      results_(dc.results), maxResults_(dc.nMaxRes), resultCount_(dc.resultCount), evaluatedCount_(dc.evaluatedCount),
      summary_(dc.permutationTest)
{
    for (int i = 0; i < dc.activeCount; ++i) activities_.push_back(dc.seq[i].activity);
}

PermutationTest::~PermutationTest()
{
    Cancel();
    if (engine_) engine_->Finish();
    Restore();
}

bool PermutationTest::StartNext(std::string& text)
{
    if (engine_ || Done() >= permutations_) return false;
    const std::vector<double> shuffled = NextOrder();
    for (std::size_t i = 0; i < shuffled.size(); ++i) dc_.seq[i].activity = shuffled[i];
    engine_ = std::make_unique<FastEngine>(dc_, FastEngineOptions{.threads = threads_});
    if (onFinished_) engine_->NotifyWhenFinished(onFinished_);
    if (engine_->Start(text) != 1) {
        engine_.reset();
        Restore();
        return false;
    }
    return true;
}

bool PermutationTest::SkipNext()
{
    if (engine_ || Done() >= permutations_) return false;
    NextOrder();
    bestLogP_.push_back(std::numeric_limits<double>::quiet_NaN());
    return true;
}

std::vector<double> PermutationTest::NextOrder()
{
    // Fisher–Yates over the active proteins; grayed ones keep theirs.
    std::vector<double> shuffled = activities_;
    SeededShuffle(shuffled, random_);
    return shuffled;
}

bool PermutationTest::FinishCurrent()
{
    if (!engine_) return false;
    engine_->Finish();
    const bool complete = engine_->Counts().complete;
    engine_.reset();
    if (complete) {
        // No fit at all is as good as a p-value of 1.
        double best = 0;
        for (int r = 0; r < dc_.resultCount; ++r) best = std::min(best, dc_.results[r].logP);
        bestLogP_.push_back(best);
    }
    Restore();
    return complete;
}

void PermutationTest::Cancel()
{
    if (engine_) engine_->Cancel();
    cancelled_ = true;
    permutations_ = std::min(permutations_, Done());
}

bool PermutationTest::Conclude()
{
    if (cancelled_ || permutations_ == 0 || Done() < permutations_) return false;
    summary_.bestLogP = bestLogP_;
    dc_.permutationTest = summary_;
    return true;
}

void PermutationTest::Restore()
{
    for (std::size_t i = 0; i < activities_.size(); ++i) dc_.seq[i].activity = activities_[i];
    dc_.results = results_;
    dc_.nMaxRes = maxResults_;
    dc_.resultCount = resultCount_;
    dc_.evaluatedCount = evaluatedCount_;
    dc_.permutationTest = summary_;
}

bool RunPermutationTest(DataCommon& dc, int permutations, std::uint64_t seed, int threads, std::string& text,
                        const std::function<void(int done, int total)>& progress)
{
    PermutationTest test(dc, permutations, seed, threads);
    while (test.Done() < test.Permutations()) {
        if (!test.StartNext(text)) return false;
        // FinishCurrent waits for the workers: no polling between permutations.
        if (!test.FinishCurrent()) {
            text = "The search on a permutation did not get through every combination.";
            return false;
        }
        if (progress) progress(test.Done(), test.Permutations());
    }
    return test.Conclude();
}
