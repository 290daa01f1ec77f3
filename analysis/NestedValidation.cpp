#include "analysis/NestedValidation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <random>

#include "analysis/ResultRows.h"
#include "analysis/SeededDraw.h"
#include "workspace/DataCommon.h"
#include "workspace/TotalModeScope.h"

namespace {

// How often a whole validation tells its progress.
constexpr std::chrono::milliseconds kProgressInterval{50};

} // namespace

std::string NestedValidationText(const NestedValidationSummary& summary)
{
    if (!summary.Done()) return {};
    char value[32];
    std::snprintf(value, sizeof value, "%.4f", summary.q2);
    return "Nested cross-validated Q\u00b2 (" + std::to_string(summary.folds) + " folds): " + value;
}

std::vector<int> FoldAssignment(int proteins, int folds, std::uint64_t seed)
{
    std::vector<int> order(static_cast<std::size_t>(std::max(proteins, 0)));
    std::iota(order.begin(), order.end(), 0);
    std::mt19937_64 random(seed);
    SeededShuffle(order, random);
    std::vector<int> fold(order.size());
    for (std::size_t place = 0; place < order.size(); ++place)
        fold[static_cast<std::size_t>(order[place])] = static_cast<int>(place % static_cast<std::size_t>(folds));
    return fold;
}

double PredictiveQ2(const std::vector<double>& measured, const std::vector<double>& predicted)
{
    if (measured.empty()) return std::numeric_limits<double>::quiet_NaN();
    double mean = 0, press = 0, spread = 0;
    for (double y : measured) mean += y / static_cast<double>(measured.size());
    for (std::size_t i = 0; i < measured.size(); ++i) {
        press += (measured[i] - predicted[i]) * (measured[i] - predicted[i]);
        spread += (measured[i] - mean) * (measured[i] - mean);
    }
    return spread > 0 ? 1 - press / spread : std::numeric_limits<double>::quiet_NaN();
}

NestedValidation::NestedValidation(DataCommon& dc, int folds, std::uint64_t seed, int threads)
    : dc_(dc), folds_(std::max(folds, 0)), threads_(threads), seed_(seed), letters_(std::make_unique<TotalModeScope>(dc)),
      sequences_(dc.family().seq), activeCount_(dc.family().activeCount), kept_(dc.results())
{
    // Folds are dealt in the order the proteins were read, so that sorting the family
    // does not change them.
    std::vector<int> byFile(static_cast<std::size_t>(std::max(activeCount_, 0)));
    std::iota(byFile.begin(), byFile.end(), 0);
    std::stable_sort(byFile.begin(), byFile.end(),
                     [&](int a, int b) { return dc.family().seq[a].fileOrder < dc.family().seq[b].fileOrder; });
    const std::vector<int> dealt = FoldAssignment(activeCount_, std::clamp(folds_, 1, std::max(activeCount_, 1)), seed);
    fold_.resize(byFile.size());
    for (std::size_t place = 0; place < byFile.size(); ++place) fold_[static_cast<std::size_t>(byFile[place])] = dealt[place];
    for (int i = 0; i < activeCount_; ++i) measured_.push_back(dc.family().seq[i].activity);
    predictions_.assign(measured_.size(), std::numeric_limits<double>::quiet_NaN());
}

NestedValidation::~NestedValidation()
{
    Cancel();
    if (engine_) engine_->Finish();
    Restore();
}

bool NestedValidation::StartNext(std::string& text)
{
    if (engine_ || done_ >= folds_) return false;
    if (folds_ < 2 || folds_ > activeCount_) {
        text = "Cross-validation takes from 2 to " + std::to_string(activeCount_) + " folds (the active proteins), not "
               + std::to_string(folds_) + ".";
        return false;
    }
    // The fold's proteins go behind the others, among the grayed ones, which no fit uses.
    std::vector<SequenceRecord> order;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < activeCount_; ++i)
            if ((fold_[static_cast<std::size_t>(i)] == done_) == (pass == 1)) order.push_back(sequences_[static_cast<std::size_t>(i)]);
    const int training = activeCount_ - static_cast<int>(std::count(fold_.begin(), fold_.end(), done_));
    for (int i = training; i < activeCount_; ++i) order[static_cast<std::size_t>(i)].group = 0;
    dc_.PutProteins(order, training);

    engine_ = std::make_unique<FastEngine>(dc_, FastEngineOptions{.threads = threads_});
    engine_->NotifyWhenFinished([this] {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            searchEnded_.notify_all();
        }
        if (onFinished_) onFinished_();
    });
    if (engine_->Start(text) != 1) {
        engine_.reset();
        Restore();
        return false;
    }
    combinationsPerFold_ = engine_->Total();
    return true;
}

bool NestedValidation::WaitCurrentFor(std::chrono::milliseconds most)
{
    std::unique_lock<std::mutex> guard(lock_);
    return searchEnded_.wait_for(guard, most, [this] { return !engine_ || engine_->Finished(); });
}

bool NestedValidation::SkipNext()
{
    if (engine_ || done_ >= folds_) return false;
    ++done_;
    return true;
}

bool NestedValidation::FinishCurrent()
{
    if (!engine_) return false;
    engine_->Finish();
    const bool complete = engine_->Counts().complete;
    engine_.reset();
    if (complete) {
        const int training = dc_.family().activeCount;
        double mean = 0;
        for (int i = 0; i < training; ++i) mean += dc_.family().seq[i].activity / training;
        std::vector<double> predicted(static_cast<std::size_t>(activeCount_ - training), mean);
        // The table's order puts confidence first, which saturates: the best is the least p.
        int best = -1;
        for (int r = 0; r < dc_.results().count; ++r)
            if (best < 0 || dc_.results().records[r].logP < dc_.results().records[best].logP) best = r;
        if (best >= 0 && dc_.Prepare1Res(best) >= 0)
            for (int sequence : PredictableGrayedSequences(dc_))
                if (sequence < activeCount_) predicted[static_cast<std::size_t>(sequence - training)] = CalculatedActivity(dc_, sequence);
        std::size_t next = 0;
        for (int i = 0; i < activeCount_; ++i)
            if (fold_[static_cast<std::size_t>(i)] == done_) predictions_[static_cast<std::size_t>(i)] = predicted[next++];
        ++done_;
    }
    Restore();
    return complete;
}

void NestedValidation::Cancel()
{
    if (engine_) engine_->Cancel();
    cancelled_ = true;
    folds_ = std::min(folds_, done_);
}

bool NestedValidation::Conclude()
{
    if (cancelled_ || folds_ < 2 || done_ < folds_) return false;
    kept_.nestedValidation = {.folds = folds_, .seed = seed_, .q2 = PredictiveQ2(measured_, predictions_)};
    dc_.SetNestedValidation(kept_.nestedValidation);
    return true;
}

void NestedValidation::Restore()
{
    dc_.PutProteins(sequences_, activeCount_);
    dc_.PutResults(kept_);
}

bool RunNestedValidation(DataCommon& dc, int folds, std::uint64_t seed, int threads, std::string& text,
                         const std::function<void(std::uint64_t done, std::uint64_t total)>& progress)
{
    NestedValidation validation(dc, folds, seed, threads);
    while (validation.Done() < validation.Folds()) {
        if (!validation.StartNext(text)) return false;
        // Woken as the fold's search ends; till then its progress is told now and then.
        while (progress && !validation.WaitCurrentFor(kProgressInterval)) progress(validation.Calculated(), validation.Total());
        if (!validation.FinishCurrent()) {
            text = "The search without a fold did not get through every combination.";
            return false;
        }
    }
    if (progress) progress(validation.Total(), validation.Total());
    return validation.Conclude();
}
