#include "analysis/PermutationTest.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "analysis/MemoryBudget.h"
#include "analysis/PermutationSearch.h"
#include "analysis/SeededDraw.h"
#include "workspace/DataCommon.h"

PermutationTest::PermutationTest(DataCommon& dc, int permutations, std::uint64_t seed, int threads)
    : dc_(dc), permutations_(std::max(permutations, 0)),
      threads_(threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))),
      random_(seed), bestLogP_(static_cast<std::size_t>(permutations_), std::numeric_limits<double>::quiet_NaN()),
      kept_(dc.results())
{
    for (int i = 0; i < dc.family().activeCount; ++i) activities_.push_back(dc.family().seq[i].activity);
}

PermutationTest::~PermutationTest()
{
    Cancel();
    Finish();
}

void PermutationTest::SearchOnly(int first, int every)
{
    every_ = std::max(every, 1);
    first_ = std::clamp(first, 0, every_ - 1);
}

bool PermutationTest::Start(std::string& text)
{
    if (calculating_) return false;
    if (dc_.InitCalc(text) != 1) {
        Restore();
        return false;
    }
    calculating_ = true;
    memoryLimit_ = DefaultMemoryBudget();
    runner_ = std::thread([this] { SearchAll(); });
    return true;
}

void PermutationTest::SearchAll()
{
    std::size_t bytesAlone = 0;
    if (SearchNext(threads_, memoryLimit_, &bytesAlone)) {
        const int lanes = bytesAlone > 0 ? static_cast<int>(std::clamp<std::size_t>(memoryLimit_ / bytesAlone, 1, threads_)) : 1;
        std::vector<std::thread> searches;
        for (int lane = 0; lane < lanes; ++lane) {
            const int threads = threads_ / lanes + (lane < threads_ % lanes ? 1 : 0);
            searches.emplace_back([this, threads, memory = memoryLimit_ / lanes] {
                while (SearchNext(threads, memory)) {
                }
            });
        }
        for (std::thread& search : searches) search.join();
    }
    {
        const std::lock_guard<std::mutex> guard(lock_);
        finished_ = true;
    }
    progressed_.notify_all();
    if (onFinished_) onFinished_();
}

bool PermutationTest::SearchNext(int threads, std::size_t memoryLimit, std::size_t* bytesAlone)
{
    int index = -1;
    std::unique_ptr<PermutationSearch> search;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (cancelled_ || incomplete_) return false;
        // Every permutation is drawn in order, also those that other processes search.
        std::vector<double> activities;
        while (index < 0 && drawn_ < permutations_) {
            activities = NextOrder();
            if (drawn_ % every_ == first_) index = drawn_;
            ++drawn_;
        }
        if (index < 0) return false;
        search = std::make_unique<PermutationSearch>(dc_, std::move(activities), threads, memoryLimit);
        running_.push_back(search.get());
    }
    const bool complete = search->Run();
    if (bytesAlone) *bytesAlone = search->BytesKeepingEverything();
    {
        const std::lock_guard<std::mutex> guard(lock_);
        running_.erase(std::find(running_.begin(), running_.end(), search.get()));
        calculated_ += search->Calculated();
        if (complete) {
            bestLogP_[static_cast<std::size_t>(index)] = search->BestLogP();
            ++done_;
        } else {
            incomplete_ = true;
        }
    }
    progressed_.notify_all();
    if (onFinished_) onFinished_();
    return complete;
}

std::vector<double> PermutationTest::NextOrder()
{
    // Fisher–Yates over the active proteins; grayed ones keep theirs.
    std::vector<double> shuffled = activities_;
    SeededShuffle(shuffled, random_);
    return shuffled;
}

void PermutationTest::Cancel()
{
    const std::lock_guard<std::mutex> guard(lock_);
    cancelled_ = true;
    for (PermutationSearch* search : running_) search->Cancel();
}

bool PermutationTest::Finished() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return finished_;
}

int PermutationTest::Done() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return done_;
}

std::uint64_t PermutationTest::Calculated() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    std::uint64_t calculated = calculated_;
    for (const PermutationSearch* search : running_) calculated += search->Calculated();
    return calculated;
}

int PermutationTest::WaitForMore(int done) const
{
    std::unique_lock<std::mutex> guard(lock_);
    progressed_.wait(guard, [&] { return done_ > done || finished_; });
    return done_;
}

bool PermutationTest::Finish()
{
    if (runner_.joinable()) runner_.join();
    if (calculating_) {
        dc_.OutFromCalc();
        calculating_ = false;
        Restore();
    }
    const std::lock_guard<std::mutex> guard(lock_);
    const int mine = (permutations_ - first_ + every_ - 1) / every_;
    return finished_ && !cancelled_ && !incomplete_ && done_ == mine;
}

bool PermutationTest::Conclude()
{
    if (!Finish() || every_ != 1 || permutations_ == 0) return false;
    kept_.permutationTest.bestLogP = bestLogP_;
    dc_.SetPermutationTest(kept_.permutationTest);
    return true;
}

void PermutationTest::Restore() { dc_.PutResults(kept_); }

bool RunPermutationTest(DataCommon& dc, int permutations, std::uint64_t seed, int threads, std::string& text,
                        const std::function<void(int done, int total)>& progress)
{
    PermutationTest test(dc, permutations, seed, threads);
    if (!test.Start(text)) return false;
    // Woken as permutations finish: no polling.
    for (int heard = 0, done = 0; (done = test.WaitForMore(heard)) > heard; heard = done)
        if (progress) progress(done, test.Permutations());
    if (!test.Finish()) {
        text = "The search on a permutation did not get through every combination.";
        return false;
    }
    return test.Conclude();
}
