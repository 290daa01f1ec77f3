#include "dialogs/TCrossValidateDialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "analysis/NestedValidation.h"
#include "dialogs/DialogParts.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kDefaultFolds = 5;
constexpr int kPollMilliseconds = 50;
constexpr int kHelpContext = 171; // the statistics of the results
// The progress bar counts in thousandths of the whole: the combinations may exceed an int.
constexpr int kProgressSteps = 1000;

} // namespace

TCrossValidateDialog::TCrossValidateDialog(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), folds_(new QSpinBox(this)), seed_(new QSpinBox(this)),
      progress_(new QProgressBar(this)), state_(new QLabel(this)), start_(nullptr), timer_(new QTimer(this))
{
    setWindowTitle("Cross-validate search");
    folds_->setRange(2, std::max(common.family().activeCount, 2));
    folds_->setValue(std::min(kDefaultFolds, common.family().activeCount));
    folds_->setToolTip(QString("As many folds as active proteins (%1) leave one protein out at a time")
                           .arg(common.family().activeCount));
    seed_->setRange(0, 2147483647);
    seed_->setValue(1);
    state_->setWordWrap(true);
    state_->setText("The whole search runs again without each fold of the active proteins; its best fit by exact "
                    "p predicts the fold. The nested Q\u00b2 of these predictions measures the search itself: "
                    "unlike a kept fit's Q\u00b2 LOO, no protein helped choose the model that predicts it.");

    auto* form = new QFormLayout;
    form->addRow("Folds:", folds_);
    form->addRow("Seed:", seed_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    start_ = buttons->addButton("Start", QDialogButtonBox::AcceptRole);
    start_->setDefault(true);
    AddHelpButton(buttons, kHelpContext);
    connect(start_, &QPushButton::clicked, this, &TCrossValidateDialog::Start);
    connect(buttons, &QDialogButtonBox::rejected, this, &TCrossValidateDialog::reject);
    connect(timer_, &QTimer::timeout, this, &TCrossValidateDialog::Poll);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(state_);
    layout->addWidget(progress_);
    layout->addWidget(buttons);
    progress_->setRange(0, kProgressSteps);
    progress_->setValue(0);
}

TCrossValidateDialog::~TCrossValidateDialog() = default;

void TCrossValidateDialog::Start()
{
    start_->setEnabled(false);
    folds_->setEnabled(false);
    seed_->setEnabled(false);
    progress_->setValue(0);
    validation_ = std::make_unique<NestedValidation>(common_, folds_->value(), static_cast<std::uint64_t>(seed_->value()));
    std::string text;
    if (!validation_->StartNext(text)) {
        Stop(QString::fromStdString(text));
        return;
    }
    ShowFold();
    timer_->start(kPollMilliseconds);
}

void TCrossValidateDialog::ShowFold()
{
    state_->setText(QString("Search without fold %1 of %2").arg(validation_->Done() + 1).arg(validation_->Folds()));
}

void TCrossValidateDialog::Poll()
{
    if (!validation_) return;
    if (const double total = static_cast<double>(validation_->Total()); total > 0)
        progress_->setValue(static_cast<int>(kProgressSteps * (static_cast<double>(validation_->Calculated()) / total)));
    if (!validation_->CurrentFinished()) return;
    if (!validation_->FinishCurrent()) {
        Stop("The search without a fold did not get through every combination.");
        return;
    }
    std::string text;
    if (validation_->Done() < validation_->Folds()) {
        if (!validation_->StartNext(text)) Stop(QString::fromStdString(text));
        else ShowFold();
        return;
    }
    timer_->stop();
    validation_->Conclude();
    validation_.reset();
    accept();
}

void TCrossValidateDialog::Stop(const QString& message)
{
    timer_->stop();
    validation_.reset();
    state_->setText(message);
    start_->setEnabled(true);
    folds_->setEnabled(true);
    seed_->setEnabled(true);
}

void TCrossValidateDialog::reject()
{
    // A validation cut short leaves the workspace as it was.
    if (validation_) validation_->Cancel();
    timer_->stop();
    validation_.reset();
    QDialog::reject();
}
