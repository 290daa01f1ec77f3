#pragma once
// Cross-validation of the whole search: the active proteins are dealt into K folds; for each
// fold the entire search runs again on the other proteins, its best fit by exact p predicts
// the fold's proteins, and the predictions of every fold give one Q² of the procedure. Unlike
// Q² LOO of a kept fit, which refits a model the search chose by looking at every protein,
// no protein here ever helped choose the model that predicts it.
//
// A protein that the fold's best fit cannot predict (it lacks a factor value), and every
// protein of a fold whose search keeps no fit, is predicted by the mean activity of the
// fold's other proteins: what the procedure has without a model.
//
// A validation is StartNext, then FinishCurrent (which waits for the search; WaitCurrentFor
// waits a while), again until StartNext says no fold is left; then Conclude. Every call on the thread that owns the
// workspace, which is left as it was found (or with the summary after Conclude).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/FastEngine.h"
#include "analysis/NestedValidationSummary.h"
#include "analysis/ResultTable.h"
#include "workspace/ResultsPart.h"
#include "workspace/Types.h"

class DataCommon;
class TotalModeScope;

// The fold (0 to folds − 1) of each of `proteins` proteins, from the seed alone: a seeded
// shuffle dealt out in turn, so folds differ in size by one at most and folds = proteins
// leaves one protein out at a time.
std::vector<int> FoldAssignment(int proteins, int folds, std::uint64_t seed);

// 1 − PRESS / Σ(y − ȳ)², ȳ the mean of every measured value; NaN when the values do not vary.
double PredictiveQ2(const std::vector<double>& measured, const std::vector<double>& predicted);

class NestedValidation {
public:
    // folds from 2 to the number of active proteins.
    NestedValidation(DataCommon& dc, int folds, std::uint64_t seed, int threads = 0);
    ~NestedValidation();
    NestedValidation(const NestedValidation&) = delete;
    NestedValidation& operator=(const NestedValidation&) = delete;

    // Leaves the next fold out and starts the search on the others; false when every fold is
    // done, or when the search cannot start (the reason in text).
    bool StartNext(std::string& text);
    // Passes over the next fold, for a validation shared by several processes: the one that
    // searches it tells its predictions. False when every fold is done.
    bool SkipNext();
    bool CurrentFinished() const { return engine_ && engine_->Finished(); }
    // Waits until the fold's search is over, at most `most`; true when it is (or none runs).
    bool WaitCurrentFor(std::chrono::milliseconds most);
    // Called on the search's own thread as each fold's search finishes.
    void NotifyWhenFinished(std::function<void()> notice) { onFinished_ = std::move(notice); }
    // Combinations calculated over every fold so far, and over all folds (known once the
    // first fold started).
    std::uint64_t Calculated() const
    {
        return combinationsPerFold_ * static_cast<std::uint64_t>(done_) + (engine_ ? engine_->Calculated() : 0);
    }
    std::uint64_t Total() const { return combinationsPerFold_ * static_cast<std::uint64_t>(folds_); }
    // Ends the fold in hand and predicts its proteins; false when its search did not get
    // through every combination (memory ran out, or it was cancelled).
    bool FinishCurrent();
    void Cancel();
    int Done() const { return done_; }
    int Folds() const { return folds_; }
    // Predicted activity of each active protein, in the family's order; NaN where its fold
    // was not searched here.
    const std::vector<double>& Predictions() const { return predictions_; }
    const std::vector<double>& Measured() const { return measured_; }
    // Puts the summary into the workspace; false (the workspace keeps the one it had) when
    // the validation was cancelled or not every fold was done.
    bool Conclude();

private:
    void Restore();

    DataCommon& dc_;
    int folds_;
    int threads_;
    std::uint64_t seed_;
    int done_ = 0;
    bool cancelled_ = false;
    std::vector<int> fold_; // of each active protein
    std::vector<double> measured_;
    std::vector<double> predictions_;
    std::uint64_t combinationsPerFold_ = 0;
    // The order of the proteins changes: no differ mark may refer to the first row. Taken
    // before the proteins are saved, given back after they are restored.
    std::unique_ptr<TotalModeScope> letters_;
    std::unique_ptr<FastEngine> engine_;
    std::function<void()> onFinished_;
    // Told by each fold's search as it ends.
    std::mutex lock_;
    std::condition_variable searchEnded_;
    // What the validation must leave as it found it.
    std::vector<SequenceRecord> sequences_;
    int activeCount_;
    ResultsPart kept_; // with the summary once concluded
};

// A whole validation on the calling thread; `progress` (may be empty) hears the combinations
// calculated over every fold so far and their total. True with the summary in the workspace,
// or false with the reason in text.
bool RunNestedValidation(DataCommon& dc, int folds, std::uint64_t seed, int threads, std::string& text,
                         const std::function<void(std::uint64_t done, std::uint64_t total)>& progress = {});
