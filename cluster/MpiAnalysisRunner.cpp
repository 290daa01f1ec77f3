/*
 * Divides a search over numbered combinations among the processes of an MPI communicator and joins
 * the results in process 0. In Run, process 0 hands out ranges on request while its own engine
 * searches too; the others ask for ranges until an empty one comes, then send back their packed
 * best fits to be merged. Permute and CrossValidate deal their work by index modulo the number of
 * processes, so no requests are needed, and gather equally long arrays. The methods make
 * collective calls, so all processes have to call them in the same order. Success is agreed on
 * before each gather, because a process that left early would leave the others waiting.
 */
#include "cluster/MpiAnalysisRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/FastEngine.h"
#include "analysis/NestedValidation.h"
#include "analysis/PermutationTest.h"
#include "analysis/StatisticTexts.h"
#include "cluster/RangeQueue.h"
#include "cluster/RankOutcome.h"
#include "cluster/WorkDispenser.h"
#include "tools/ProgressLine.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kTagRequest = 1; // a process wants a range; carries its combinations calculated
constexpr int kTagGrant = 2;   // the range [begin, end), empty when there are no more
constexpr int kTagOutcome = 3; // a process's packed outcome
// How long the main threads rest when nothing is to be done.
constexpr std::chrono::milliseconds kIdle{1};

// This process's engine over the ranges put into its queue.
class RankEngine {
public:
    RankEngine(DataCommon& data, FastEngineOptions options) : engine_(data, WithRanges(std::move(options)))
    {
        // Started in the body rather than in the initializer list, because error_ and the flags
        // are declared after engine_ and do not exist until the body runs.
        started_ = engine_.Start(error_) == 1;
    }
    ~RankEngine() { Stop(); }

    bool Started() const { return started_; }
    const std::string& Error() const { return error_; }
    std::uint64_t Total() const { return started_ ? engine_.Total() : 0; }
    // An engine that did not start counts as finished, so a loop waiting on it ends at once.
    bool Finished() const { return !started_ || engine_.Finished(); }
    std::uint64_t Calculated() const { return started_ ? engine_.Calculated() : 0; }
    // Wants a range while it has none in hand and more may come.
    bool Hungry() const { return started_ && !closed_ && queue_.Empty(); }
    void Give(std::uint64_t begin, std::uint64_t end) { queue_.Put(begin, end); }
    void NoMore()
    {
        // Keeps Hungry false from here on, though the queue stays empty; otherwise the process
        // would go on asking for ranges after the empty grant.
        closed_ = true;
        queue_.Close();
    }
    // May run more than once, as the destructor calls it after a normal end too: the queue is then
    // closed again, but the engine is not cancelled, since Finish has cleared started_.
    void Stop()
    {
        NoMore();
        if (started_) engine_.Cancel();
    }

    // Ends the run and tells what it found; the workspace's table then holds this
    // process's own best fits.
    RankOutcome Finish(DataCommon& data)
    {
        RankOutcome outcome;
        if (!started_) {
            outcome.error = error_;
            return outcome;
        }
        engine_.Finish();
        // From here Total and Calculated give 0 and the destructor no longer cancels; the counts
        // and fits below are therefore taken from the engine directly.
        started_ = false;
        const FastEngineCounts counts = engine_.Counts();
        outcome.complete = counts.complete;
        outcome.calculated = counts.combinations;
        if (!outcome.complete) outcome.error = "the run ended early (out of memory)";
        outcome.fits = PlacedFits(data, engine_);
        return outcome;
    }

private:
    // The engine visits the ranges put into the queue.
    FastEngineOptions WithRanges(FastEngineOptions options)
    {
        // The callback keeps this object's address, so a RankEngine must stay where it was built
        // while its engine lives.
        options.ranges = [this](std::uint64_t& b, std::uint64_t& e) { return queue_.Take(b, e); };
        return options;
    }

    // Declared before engine_, so it is built first and destroyed last: the engine's callback
    // draws from it.
    RangeQueue queue_;
    FastEngine engine_;
    std::string error_;
    bool started_ = false;
    bool closed_ = false;
};

} // namespace

MpiAnalysisRunner::MpiAnalysisRunner(MPI_Comm comm) : comm_(comm)
{
    MPI_Comm_rank(comm_, &rank_);
    MPI_Comm_size(comm_, &size_);
}

// Gathers every process's flag instead of only their minimum, so that process 0 can name each one
// that failed. All processes get the same answer and can end together.
bool MpiAnalysisRunner::Loaded(bool ok)
{
    const int mine = ok ? 1 : 0;
    std::vector<int> all(static_cast<std::size_t>(size_));
    MPI_Allgather(&mine, 1, MPI_INT, all.data(), 1, MPI_INT, comm_);
    bool everyone = true;
    for (int r = 0; r < size_; ++r) {
        if (all[static_cast<std::size_t>(r)]) continue;
        everyone = false;
        if (rank_ == 0)
            std::cerr << "kelmor-mpi: error: process " << r
                      << " could not load the project or use its outputs; the job ends\n";
    }
    return everyone;
}

// Only process 0 sets combinations, judges the outcomes and stores the merged table; the others
// return true once their outcome is sent.
bool MpiAnalysisRunner::Run(DataCommon& data, const AnalyzeOptions& options, std::uint64_t& combinations)
{
    RankEngine engine(data, EngineOptions(options));
    if (!engine.Started()) std::cerr << "kelmor-mpi: error: process " << rank_ << ": " << engine.Error() << '\n';

    // Every process must have started the same run: the least of the flags, of the totals
    // and of the totals' complements (the complement of the largest total).
    const std::uint64_t mine[3] = {engine.Started() ? 1u : 0u, engine.Total(), ~engine.Total()};
    std::uint64_t least[3] = {0, 0, 0};
    MPI_Allreduce(mine, least, 3, MPI_UINT64_T, MPI_MIN, comm_);
    const std::uint64_t total = least[1];
    // Equal totals make the smallest total and the complement of the smallest complement agree.
    // With totals 5 and 7 the minima are 5 and ~7, and 5 differs from 7, so every process leaves
    // here.
    if (least[0] != 1 || least[1] != ~least[2]) {
        if (rank_ == 0) std::cerr << "kelmor-mpi: error: the processes could not start one and the same run; the job ends\n";
        engine.Stop();
        engine.Finish(data);
        return false;
    }

    if (rank_ != 0) {
        while (!engine.Finished()) {
            // The queue is empty as soon as the engine has taken its range, so the next one is
            // fetched while the engine still works on the last. The send is followed by a blocking
            // receive, which keeps one request per process under way.
            if (engine.Hungry()) {
                const std::uint64_t calculated = engine.Calculated();
                MPI_Send(&calculated, 1, MPI_UINT64_T, 0, kTagRequest, comm_);
                std::uint64_t range[2] = {0, 0};
                MPI_Recv(range, 2, MPI_UINT64_T, 0, kTagGrant, comm_, MPI_STATUS_IGNORE);
                if (range[0] < range[1]) engine.Give(range[0], range[1]);
                else engine.NoMore();
            } else {
                std::this_thread::sleep_for(kIdle);
            }
        }
        const std::vector<char> packed = PackOutcome(engine.Finish(data));
        MPI_Send(packed.data(), static_cast<int>(packed.size()), MPI_BYTE, 0, kTagOutcome, comm_);
        return true;
    }

    WorkDispenser dispenser(total, size_);
    std::vector<std::uint64_t> calculatedBy(static_cast<std::size_t>(size_), 0);
    std::vector<std::optional<RankOutcome>> outcomes(static_cast<std::size_t>(size_));
    // Process 0 sends itself no message: it draws from the dispenser directly and fills its own
    // slot after the loop. With a single process the loop only feeds the local engine.
    int outcomesLeft = size_ - 1;
    ProgressLine progress(static_cast<double>(total), "combinations", ProgressLine::StyleFor(options.quiet),
                          "kelmor-mpi");
    while (outcomesLeft > 0 || !engine.Finished()) {
        bool busy = false;
        int waiting = 0;
        MPI_Status status;
        // Probing does not block, so process 0 can go on feeding its own engine. It accepts any
        // tag, and whatever is not a request is read as an outcome; other traffic on this
        // communicator must not be pending during the run.
        MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, comm_, &waiting, &status);
        if (waiting) {
            busy = true;
            const int from = status.MPI_SOURCE;
            if (status.MPI_TAG == kTagRequest) {
                // The message holds the sender's running total, not an increase, so it overwrites
                // the earlier value.
                MPI_Recv(&calculatedBy[static_cast<std::size_t>(from)], 1, MPI_UINT64_T, from, kTagRequest, comm_,
                         MPI_STATUS_IGNORE);
                std::uint64_t range[2] = {0, 0};
                // The return value is not needed here: the worker recognizes the end by a begin
                // that is not below the end.
                dispenser.Next(range[0], range[1]);
                MPI_Send(range, 2, MPI_UINT64_T, from, kTagGrant, comm_);
            } else {
                int bytes = 0;
                MPI_Get_count(&status, MPI_BYTE, &bytes);
                std::vector<char> packed(static_cast<std::size_t>(bytes));
                MPI_Recv(packed.data(), bytes, MPI_BYTE, from, kTagOutcome, comm_, MPI_STATUS_IGNORE);
                RankOutcome outcome;
                if (!UnpackOutcome(packed, outcome)) outcome.error = "its outcome could not be read";
                // Replaces the count from the last request, which left out what was calculated
                // after it.
                calculatedBy[static_cast<std::size_t>(from)] = outcome.calculated;
                outcomes[static_cast<std::size_t>(from)] = std::move(outcome);
                // Counted as arrived even if unreadable, or the loop would wait forever for a
                // second one.
                --outcomesLeft;
            }
        }
        if (engine.Hungry()) {
            busy = true;
            std::uint64_t begin = 0, end = 0;
            if (dispenser.Next(begin, end)) engine.Give(begin, end);
            else engine.NoMore();
        }
        // The local count is current, while the others date from their last request, so the
        // progress shown can lag behind.
        std::uint64_t done = engine.Calculated();
        for (std::uint64_t c : calculatedBy) done += c;
        progress.update(static_cast<long long>(done));
        if (!busy) std::this_thread::sleep_for(kIdle);
    }
    progress.finish();
    outcomes[0] = engine.Finish(data);

    bool complete = true;
    std::vector<PlacedResult> fits;
    combinations = 0;
    for (int r = 0; r < size_; ++r) {
        // Every slot is filled by now: the loop ended only after all the others had reported, and
        // slot 0 was set just above.
        const RankOutcome& outcome = *outcomes[static_cast<std::size_t>(r)];
        if (!outcome.complete) {
            complete = false;
            std::cerr << "kelmor-mpi: error: process " << r << ": " << outcome.error << '\n';
        }
        combinations += outcome.calculated;
        fits.insert(fits.end(), outcome.fits.begin(), outcome.fits.end());
    }
    // One incomplete process is enough to keep the merged table out of the workspace, since a
    // better fit could lie in the ranges it missed.
    if (!complete) return false;
    MergedTable table = MergeRankFits(std::move(fits), std::max(data.results().capacity - 1, 0));
    // As the step-by-step run counts: every step but the last finds a next combination.
    data.KeepRunTable(table.records, std::move(table.equivalents),
                      static_cast<std::int64_t>(std::min<std::uint64_t>(combinations > 0 ? combinations - 1 : 0, INT64_MAX)));
    return true;
}

// Fold f belongs to process f % size_: with 10 folds on 4 processes, process 1 searches folds 1, 5
// and 9. The others must be skipped explicitly to keep the validation's position in step with the
// loop. A process without folds succeeds.
bool MpiAnalysisRunner::SearchFolds(NestedValidation& validation, int folds, std::string& text) const
{
    for (int fold = 0; fold < folds; ++fold) {
        if (fold % size_ != rank_) {
            validation.SkipNext();
            continue;
        }
        if (!validation.StartNext(text)) return false;
        if (!validation.FinishCurrent()) {
            text = "the search without a fold did not get through every combination";
            return false;
        }
    }
    return true;
}

// Collective, so a process whose search failed must call it as well; the minimum of the flags is 1
// only if all succeeded.
bool MpiAnalysisRunner::EveryoneSearched(bool searched, const std::string& text)
{
    if (!searched) std::cerr << "kelmor-mpi: error: process " << rank_ << ": " << text << '\n';
    const int mine = searched ? 1 : 0;
    int everyone = 0;
    MPI_Allreduce(&mine, &everyone, 1, MPI_INT, MPI_MIN, comm_);
    return everyone == 1;
}

bool MpiAnalysisRunner::Permute(DataCommon& data, const AnalyzeOptions& options)
{
    // Only process 0 holds the run's whole table.
    int tested = data.results().count > 0 ? 1 : 0;
    // Shared so that all processes skip the test together; having nothing to test counts as
    // success.
    MPI_Bcast(&tested, 1, MPI_INT, 0, comm_);
    if (!tested) return true;

    // Every process draws every permutation, so each gets the one a single process would.
    const int permutations = options.permutations;
    std::vector<double> mine;
    std::string text;
    bool ok = false;
    {
        PermutationTest test(data, permutations, options.seed, options.threads);
        // Has to come before Start, and has to deal permutations by index modulo size_, as the
        // collecting loop below relies on it.
        test.SearchOnly(rank_, size_);
        if (!test.Start(text)) {
            ok = false;
        } else if (!test.Finish()) {
            text = "the search on a permutation did not get through every combination";
        } else {
            ok = true;
        }
        mine = test.BestLogP();
    }
    // The gather takes the same number of values from each process, so a shorter list is filled up
    // with NaN.
    mine.resize(static_cast<std::size_t>(permutations), std::numeric_limits<double>::quiet_NaN());
    if (!EveryoneSearched(ok, text)) return false;

    std::vector<double> all(rank_ == 0 ? mine.size() * static_cast<std::size_t>(size_) : 0);
    MPI_Gather(mine.data(), permutations, MPI_DOUBLE, all.data(), permutations, MPI_DOUBLE, 0, comm_);
    if (rank_ != 0) return true;
    PermutationSummary summary;
    // Takes each value from the block of the process that searched it. With 3 processes and 10
    // permutations, permutation 7 belongs to process 1 and is read at 1 * 10 + 7 = 17.
    for (int i = 0; i < permutations; ++i)
        summary.bestLogP.push_back(all[static_cast<std::size_t>(i % size_) * mine.size() + static_cast<std::size_t>(i)]);
    data.SetPermutationTest(summary);
    if (options.PrintsResults()) std::printf("%s\n", PermutationText(data.results().permutationTest).c_str());
    return true;
}

bool MpiAnalysisRunner::CrossValidate(DataCommon& data, const AnalyzeOptions& options)
{
    // Every process deals the same folds from the seed; each predicts the proteins of its own.
    std::vector<double> mine, measured;
    std::string text;
    bool ok = false;
    {
        NestedValidation validation(data, options.crossValidate, options.seed, options.threads);
        ok = SearchFolds(validation, options.crossValidate, text);
        mine = validation.Predictions();
        measured = validation.Measured();
    }
    if (!EveryoneSearched(ok, text)) return false;

    const int proteins = static_cast<int>(mine.size());
    std::vector<double> all(rank_ == 0 ? mine.size() * static_cast<std::size_t>(size_) : 0);
    MPI_Gather(mine.data(), proteins, MPI_DOUBLE, all.data(), proteins, MPI_DOUBLE, 0, comm_);
    if (rank_ != 0) return true;
    // A protein's prediction comes from the one process that searched without its fold.
    std::vector<double> predicted(mine.size());
    for (int r = 0; r < size_; ++r)
        for (int i = 0; i < proteins; ++i) {
            // The blocks lie one after another by process, and NaN marks proteins a process did
            // not predict. With 4 processes and 100 proteins, protein 7 in fold 6 was predicted by
            // process 2, at 2 * 100 + 7 = 207.
            const double value = all[static_cast<std::size_t>(r) * mine.size() + static_cast<std::size_t>(i)];
            if (!std::isnan(value)) predicted[static_cast<std::size_t>(i)] = value;
        }
    data.SetNestedValidation({.folds = options.crossValidate, .seed = options.seed, .q2 = PredictiveQ2(measured, predicted)});
    if (options.PrintsResults()) std::printf("%s\n", NestedValidationText(data.results().nestedValidation).c_str());
    return true;
}
