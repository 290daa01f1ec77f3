#include "dialogs/TPermutationDialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "analysis/PermutationTest.h"
#include "dialogs/DialogParts.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kDefaultPermutations = 99;
constexpr int kMostPermutations = 100000;
constexpr int kPollMilliseconds = 50;
constexpr int kHelpContext = 171; // the statistics of the results

} // namespace

TPermutationDialog::TPermutationDialog(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), permutations_(new QSpinBox(this)), seed_(new QSpinBox(this)),
      progress_(new QProgressBar(this)), state_(new QLabel(this)), start_(nullptr), timer_(new QTimer(this))
{
    setWindowTitle("Permutation test");
    permutations_->setRange(1, kMostPermutations);
    permutations_->setValue(kDefaultPermutations);
    seed_->setRange(0, 2147483647);
    seed_->setValue(1);
    state_->setWordWrap(true);
    state_->setText("The whole search runs again on each of K random permutations of the activities. If b of "
                    "them have a best fit with a p-value at most a kept result's, its family-wise p-value is "
                    "(b + 1)/(K + 1): the chance that random activities fit as well, the search taken into "
                    "account (never below 1/(K + 1); 99 permutations can show 0.01). The exact p-value judges "
                    "one fit as if no other had been tried; Bonferroni p multiplies it by the combinations "
                    "tried, a cautious bound. The results window draws each permutation's best \u2212log10 p. "
                    "A kept fit's Q\u00b2 LOO is optimistic after a search, as the search chose it on every "
                    "protein; Calculation > Cross-validate search gives the nested Q\u00b2 of the search itself. "
                    "Help explains every statistic, Q\u00b2 ext, RMSEP and the coefficients too.");

    auto* form = new QFormLayout;
    form->addRow("Permutations:", permutations_);
    form->addRow("Seed:", seed_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    start_ = buttons->addButton("Start", QDialogButtonBox::AcceptRole);
    start_->setDefault(true);
    AddHelpButton(buttons, kHelpContext);
    connect(start_, &QPushButton::clicked, this, &TPermutationDialog::Start);
    connect(buttons, &QDialogButtonBox::rejected, this, &TPermutationDialog::reject);
    connect(timer_, &QTimer::timeout, this, &TPermutationDialog::Poll);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(state_);
    layout->addWidget(progress_);
    layout->addWidget(buttons);
    progress_->setRange(0, permutations_->value());
    progress_->setValue(0);
}

TPermutationDialog::~TPermutationDialog() = default;

void TPermutationDialog::Start()
{
    start_->setEnabled(false);
    permutations_->setEnabled(false);
    seed_->setEnabled(false);
    progress_->setRange(0, permutations_->value());
    progress_->setValue(0);
    test_ = std::make_unique<PermutationTest>(common_, permutations_->value(),
                                              static_cast<std::uint64_t>(seed_->value()));
    std::string text;
    if (!test_->Start(text)) {
        Stop(QString::fromStdString(text));
        return;
    }
    state_->setText(QString("Permutation 1 of %1").arg(test_->Permutations()));
    timer_->start(kPollMilliseconds);
}

void TPermutationDialog::Poll()
{
    if (!test_) return;
    // The searches go on by themselves: the timer only shows how far they got.
    const int done = test_->Done();
    progress_->setValue(done);
    if (!test_->Finished()) {
        state_->setText(QString("Permutation %1 of %2").arg(std::min(done + 1, test_->Permutations())).arg(test_->Permutations()));
        return;
    }
    if (!test_->Finish()) {
        Stop("The search on a permutation did not get through every combination.");
        return;
    }
    timer_->stop();
    test_->Conclude();
    test_.reset();
    accept();
}

void TPermutationDialog::Stop(const QString& message)
{
    timer_->stop();
    test_.reset();
    state_->setText(message);
    start_->setEnabled(true);
    permutations_->setEnabled(true);
    seed_->setEnabled(true);
}

void TPermutationDialog::reject()
{
    // A test cut short leaves the workspace as it was.
    if (test_) test_->Cancel();
    timer_->stop();
    test_.reset();
    QDialog::reject();
}
