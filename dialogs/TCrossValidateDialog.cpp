/*
 * Runs a nested cross-validation from a dialog, one search per fold. Begin creates the validation
 * and starts the first search; repeated calls of Advance then show progress, finish a search that
 * has ended and start the next. After the last fold the validation is concluded and the step
 * reported as done.
 */
#include "dialogs/TCrossValidateDialog.h"

#include <algorithm>

#include <QProgressBar>
#include <QSpinBox>

#include "analysis/NestedValidation.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kDefaultFolds = 5;
// The progress bar counts in thousandths of the whole: the combinations may exceed an int.
constexpr int kProgressSteps = 1000;

} // namespace

TCrossValidateDialog::TCrossValidateDialog(DataCommon& common, QWidget* parent)
    : TSeededSearchDialog(parent, "Cross-validate search", "Folds:",
                          "The whole search runs again without each fold of the active proteins; its best fit by "
                          "exact p predicts the fold. The nested Q\u00b2 of these predictions measures the search "
                          "itself: unlike a kept fit's Q\u00b2 LOO, no protein helped choose the model that "
                          "predicts it."),
      common_(common)
{
    // The lower bound of 2 also holds for the maximum, so the range stays valid with fewer than
    // two active proteins.
    countBox()->setRange(2, std::max(common.family().activeCount, 2));
    // Three active proteins give 3 folds, twenty give 5.
    countBox()->setValue(std::min(kDefaultFolds, common.family().activeCount));
    countBox()->setToolTip(QString("As many folds as active proteins (%1) leave one protein out at a time")
                               .arg(common.family().activeCount));
    progressBar()->setRange(0, kProgressSteps);
}

// Defined here because destroying validation_ needs the complete NestedValidation type.
TCrossValidateDialog::~TCrossValidateDialog() = default;

bool TCrossValidateDialog::Begin(int count, std::uint64_t seed, std::string& text)
{
    validation_ = std::make_unique<NestedValidation>(common_, count, seed);
    if (!validation_->StartNext(text)) return false;
    ShowFold();
    return true;
}

void TCrossValidateDialog::ShowFold()
{
    // Done counts finished folds, so with 0 of 5 done the text names fold 1.
    ShowState(QString("Search without fold %1 of %2").arg(validation_->Done() + 1).arg(validation_->Folds()));
}

TSeededSearchDialog::Step TCrossValidateDialog::Advance(QString& reason)
{
    // A total of zero would divide by zero, so the bar then stays put. With 3000 of 12000
    // combinations calculated it stands at 250.
    if (const double total = static_cast<double>(validation_->Total()); total > 0)
        progressBar()->setValue(static_cast<int>(kProgressSteps * (static_cast<double>(validation_->Calculated()) / total)));
    if (!validation_->CurrentFinished()) return Step::kGoesOn;
    // The ended search must be finished before Done is compared with Folds and before the next one
    // starts.
    if (!validation_->FinishCurrent()) {
        reason = "The search without a fold did not get through every combination.";
        return Step::kFailed;
    }
    if (validation_->Done() < validation_->Folds()) {
        std::string text;
        if (!validation_->StartNext(text)) {
            reason = QString::fromStdString(text);
            return Step::kFailed;
        }
        ShowFold();
        return Step::kGoesOn;
    }
    validation_->Conclude();
    return Step::kDone;
}

void TCrossValidateDialog::Cancel() { validation_->Cancel(); }

// Advance and Cancel use validation_ unchecked, so after this neither may be called until Begin
// has made a new one.
void TCrossValidateDialog::Drop() { validation_.reset(); }
