/*
 * Drives a long seeded search from a dialog while the work itself belongs to a subclass. Start
 * locks the inputs and calls Begin, and a timer then calls Advance until it reports the end or a
 * failure. Success, failure and cancelling all stop the timer, clear running_ and call Drop, so
 * the subclass holds no work afterwards.
 */
#include "dialogs/TSeededSearchDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/DialogParts.h"

namespace {

constexpr int kPollMilliseconds = 50;
constexpr int kHelpContext = 171; // the statistics of the results

} // namespace

TSeededSearchDialog::TSeededSearchDialog(QWidget* parent, const QString& title, const QString& countLabel,
                                         const QString& explanation)
    : QDialog(parent), count_(new QSpinBox(this)), seed_(new QSpinBox(this)), progress_(new QProgressBar(this)),
      state_(new QLabel(this)), start_(nullptr), timer_(new QTimer(this))
{
    setWindowTitle(title);
    // The upper end is the largest int, which is what a spin box can hold; as the seed is never
    // negative, the cast to 64 bits keeps its value.
    seed_->setRange(0, 2147483647);
    seed_->setValue(1);
    state_->setWordWrap(true);
    state_->setText(explanation);

    auto* form = new QFormLayout;
    form->addRow(countLabel, count_);
    form->addRow("Seed:", seed_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    start_ = buttons->addButton("Start", QDialogButtonBox::AcceptRole);
    start_->setDefault(true);
    AddHelpButton(buttons, kHelpContext);
    connect(start_, &QPushButton::clicked, this, &TSeededSearchDialog::Start);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSeededSearchDialog::reject);
    connect(timer_, &QTimer::timeout, this, &TSeededSearchDialog::Poll);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(state_);
    layout->addWidget(progress_);
    layout->addWidget(buttons);
    progress_->setValue(0);
}

void TSeededSearchDialog::ShowState(const QString& text) { state_->setText(text); }

void TSeededSearchDialog::EnableChoices(bool enabled)
{
    start_->setEnabled(enabled);
    count_->setEnabled(enabled);
    seed_->setEnabled(enabled);
}

void TSeededSearchDialog::Start()
{
    EnableChoices(false);
    progress_->setValue(0);
    std::string text;
    running_ = Begin(count_->value(), static_cast<std::uint64_t>(seed_->value()), text);
    if (!running_) {
        Stop(QString::fromStdString(text));
        return;
    }
    timer_->start(kPollMilliseconds);
}

void TSeededSearchDialog::Poll()
{
    // Advance may use the work object, which exists only while running_ is set.
    if (!running_) return;
    QString reason;
    switch (Advance(reason)) {
    case Step::kGoesOn: return;
    case Step::kFailed: Stop(reason); return;
    case Step::kDone: break;
    }
    timer_->stop();
    running_ = false;
    Drop();
    accept();
}

// The message takes the place of the explanation or the progress text in the same label. The
// inputs are enabled again, so the user can change them and start once more.
void TSeededSearchDialog::Stop(const QString& message)
{
    timer_->stop();
    running_ = false;
    Drop();
    state_->setText(message);
    EnableChoices(true);
}

// Escape and closing the window come here too. Cancel is called only for running work, since a
// subclass may have no object to cancel otherwise; Drop is called either way and must cope with
// having nothing to drop.
void TSeededSearchDialog::reject()
{
    if (running_) Cancel();
    timer_->stop();
    running_ = false;
    Drop();
    QDialog::reject();
}
