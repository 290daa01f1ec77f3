/*
 * Turns the shared seeded-search dialog into a permutation test of the project's search. Begin
 * makes the test object and starts it, the base class then polls Advance to show the progress and
 * to conclude the test, and Drop frees it. The searches run on between the polls, so Advance reads
 * how far they got and returns at once while they are unfinished.
 */
#include "dialogs/TPermutationDialog.h"

#include <algorithm>

#include <QProgressBar>
#include <QSpinBox>

#include "analysis/PermutationTest.h"

namespace {

constexpr int kDefaultPermutations = 99;
constexpr int kMostPermutations = 100000;

} // namespace

TPermutationDialog::TPermutationDialog(DataCommon& common, QWidget* parent)
    : TSeededSearchDialog(
          parent, "Permutation test", "Permutations:",
          "The whole search runs again on each of K random permutations of the activities. If b of "
          "them have a best fit with a p-value at most a kept result's, its family-wise p-value is "
          "(b + 1)/(K + 1): the chance that random activities fit as well, the search taken into "
          "account (never below 1/(K + 1); 99 permutations can show 0.01). The exact p-value judges "
          "one fit as if no other had been tried; Bonferroni p multiplies it by the combinations "
          "tried, a cautious bound. The results window draws each permutation's best \u2212log10 p. "
          "A kept fit's Q\u00b2 LOO is optimistic after a search, as the search chose it on every "
          "protein; Calculation > Cross-validate search gives the nested Q\u00b2 of the search itself. "
          "Help explains every statistic, Q\u00b2 ext, RMSEP and the coefficients too."),
      common_(common)
{
    countBox()->setRange(1, kMostPermutations);
    countBox()->setValue(kDefaultPermutations);
    progressBar()->setRange(0, countBox()->value());
}

TPermutationDialog::~TPermutationDialog() = default;

bool TPermutationDialog::Begin(int count, std::uint64_t seed, std::string& text)
{
    // The spin box starts at 1, so the range cannot become 0 to 0, which Qt draws as a busy bar
    // without a value.
    progressBar()->setRange(0, count);
    test_ = std::make_unique<PermutationTest>(common_, count, seed);
    if (!test_->Start(text)) return false;
    ShowState(QString("Permutation 1 of %1").arg(test_->Permutations()));
    return true;
}

TSeededSearchDialog::Step TPermutationDialog::Advance(QString& reason)
{
    // The searches go on by themselves: the timer only shows how far they got.
    const int done = test_->Done();
    progressBar()->setValue(done);
    if (!test_->Finished()) {
        // The text names the permutation in work, so 4 done shows 5; the cap keeps it at 99 of 99
        // when all are done but the test has not finished yet.
        ShowState(QString("Permutation %1 of %2").arg(std::min(done + 1, test_->Permutations())).arg(test_->Permutations()));
        return Step::kGoesOn;
    }
    if (!test_->Finish()) {
        reason = "The search on a permutation did not get through every combination.";
        return Step::kFailed;
    }
    // Reached only when Finish succeeded; after a failure the base class drops the test without
    // concluding it.
    test_->Conclude();
    return Step::kDone;
}

void TPermutationDialog::Cancel() { test_->Cancel(); }

void TPermutationDialog::Drop() { test_.reset(); }
