#include "dialogs/TAnalysDialog.h"

#include <cstdio>

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "workspace/DataCommon.h"

namespace {

// A slice is short enough for the program to answer at once, long enough that the turns
// of the event loop cost next to nothing.
constexpr qint64 kSliceNanoseconds = 25'000'000;
// The counters are shown a few times a second; more often would only cost time.
constexpr qint64 kRefreshMilliseconds = 200;
// A run shorter than this ends before its dialog could be read, so the dialog only
// appears when a run lasts longer.
constexpr qint64 kUnseenMilliseconds = 300;
constexpr int kCmdSaveResults = 1031;
constexpr int kCmdResults = 1068;

QLabel* CounterText(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(160);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

TAnalysDialog::TAnalysDialog(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), sets_(CounterText(this)), results_(CounterText(this)),
      evaluated_(CounterText(this)), cancel_(new QPushButton("Cancel", this))
{
    setWindowTitle("Analysis");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Factors from sets:", this), 0, 0);
    layout->addWidget(sets_, 0, 1);
    layout->addWidget(new QLabel("Results in table:", this), 1, 0);
    layout->addWidget(results_, 1, 1);
    layout->addWidget(new QLabel("Calculated results:", this), 2, 0);
    layout->addWidget(evaluated_, 2, 1);
    layout->addWidget(cancel_, 3, 0, 1, 2, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    steps_.setInterval(0);
    connect(&steps_, &QTimer::timeout, this, &TAnalysDialog::Calc);
}

int TAnalysDialog::exec()
{
    if (!WMInitDialog()) return Rejected;
    // Before the dialog appears the steps run with the program's painting and timers, but
    // the user's input waits: without the dialog there would be no way to cancel.
    QElapsedTimer unseen;
    unseen.start();
    while (running_ && unseen.elapsed() < kUnseenMilliseconds)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!running_) return result();
    return QDialog::exec();
}

bool TAnalysDialog::WMInitDialog()
{
    text_.clear();
    if (!common_.InitCalc(text_)) {
        cancel_->setText("OK");
        common_.ui.messageBox("ERROR", text_, MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    running_ = true;
    complete_ = false;
    sets_->clear();
    results_->setText("0");
    evaluated_->setText("0");
    sinceShown_.start();
    steps_.start();
    return true;
}

void TAnalysDialog::Calc()
{
    QElapsedTimer slice;
    slice.start();
    do {
        text_.clear();
        if (!common_.MainCalc(text_)) {
            complete_ = true;
            ShowCounters();
            done(Rejected);
            return;
        }
    } while (slice.nsecsElapsed() < kSliceNanoseconds);
    if (sinceShown_.elapsed() >= kRefreshMilliseconds) ShowCounters();
}

void TAnalysDialog::ShowCounters()
{
    // After the last step there is no next combination to name.
    if (!text_.empty()) sets_->setText(QString::fromStdString(text_));
    results_->setText(QString::number(common_.resultCount));
    char count[32];
    std::snprintf(count, sizeof count, "%6d", common_.evaluatedCount);
    evaluated_->setText(count);
    sinceShown_.restart();
}

void TAnalysDialog::done(int result)
{
    steps_.stop();
    if (running_) {
        running_ = false;
        common_.OutFromCalc();
        if (common_.resultCount > 0) {
            common_.ui.changeMenu(MenuChange::Enable, kCmdSaveResults);
            common_.ui.changeMenu(MenuChange::Enable, kCmdResults);
        }
    }
    QDialog::done(result);
}
