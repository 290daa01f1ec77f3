#include "dialogs/TAnalysDialog.h"

#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "analysis/Combinations.h"
#include "dialogs/DialogParts.h"
#include "results/RunTexts.h"
#include "workspace/DataCommon.h"

namespace {

// The counters are shown a few times a second; more often would only cost time.
constexpr int kRefreshMilliseconds = 200;
// A run shorter than this ends before its dialog could be read, so the dialog only
// appears when a run lasts longer.
constexpr qint64 kUnseenMilliseconds = 300;
// Meanwhile the program's events are handled this often: enough for painting and timers.
constexpr std::chrono::milliseconds kUnseenEvents{10};
constexpr int kCmdSaveResults = 1031;
constexpr int kCmdResults = 1068;
constexpr int kStringMemoryError = 112;

QString DurationText(qint64 seconds)
{
    if (seconds >= 3600) return QString("%1 h %2 min").arg(seconds / 3600).arg(seconds % 3600 / 60);
    if (seconds >= 60) return QString("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    return QString("%1 s").arg(seconds);
}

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
    : QDialog(parent), common_(common), engine_(common), sets_(CounterText(this)), results_(CounterText(this)),
      evaluated_(CounterText(this)), total_(CounterText(this)), bar_(new QProgressBar(this)), time_(new QLabel(this)),
      cancel_(new QPushButton("Cancel", this))
{
    engine_.NotifyWhenFinished([this] { RunEnded(); });
    setWindowTitle("Analysis");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Factors from sets:", this), 0, 0);
    layout->addWidget(sets_, 0, 1);
    layout->addWidget(new QLabel("Results in table:", this), 1, 0);
    layout->addWidget(results_, 1, 1);
    layout->addWidget(new QLabel("Calculated results:", this), 2, 0);
    layout->addWidget(evaluated_, 2, 1);
    layout->addWidget(new QLabel("Combinations in all:", this), 3, 0);
    layout->addWidget(total_, 3, 1);
    bar_->setRange(0, 1000);
    bar_->setFormat("%p %");
    layout->addWidget(bar_, 4, 0, 1, 2);
    layout->addWidget(time_, 5, 0, 1, 2);
    layout->addWidget(cancel_, 6, 0, 1, 2, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    refresh_.setInterval(kRefreshMilliseconds);
    connect(&refresh_, &QTimer::timeout, this, &TAnalysDialog::Calc);
}

int TAnalysDialog::exec()
{
    if (!WMInitDialog()) return Rejected;
    // Before the dialog appears the program still paints and runs its timers, but the
    // user's input waits: without the dialog there would be no way to cancel.
    QElapsedTimer unseen;
    unseen.start();
    while (running_ && unseen.elapsed() < kUnseenMilliseconds) {
        if (WaitForEnd(kUnseenEvents)) {
            Calc();
            break;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!running_) return result();
    return QDialog::exec();
}

bool TAnalysDialog::WMInitDialog()
{
    {
        std::lock_guard lock(endMutex_);
        ended_ = false;
    }
    std::string text;
    if (!engine_.Start(text)) {
        cancel_->setText("OK");
        common_.ui.messageBox("ERROR", text, MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    running_ = true;
    common_.SetRunNote({});
    combinations_ = CombinationCount(common_.factorSets(), common_.iNumFactor, common_.minFactors, common_.maxFactors);
    elapsed_.start();
    sets_->clear();
    results_->setText("0");
    evaluated_->setText("0");
    total_->setText(CountText(combinations_));
    ShowProgress(0);
    refresh_.start();
    return true;
}

void TAnalysDialog::RunEnded()
{
    {
        std::lock_guard lock(endMutex_);
        ended_ = true;
    }
    endSignal_.notify_all();
    // Once the dialog is up, its event loop takes the end at once.
    QMetaObject::invokeMethod(this, &TAnalysDialog::Calc, Qt::QueuedConnection);
}

bool TAnalysDialog::WaitForEnd(std::chrono::milliseconds longest)
{
    std::unique_lock lock(endMutex_);
    return endSignal_.wait_for(lock, longest, [this] { return ended_; });
}

void TAnalysDialog::Calc()
{
    if (!running_) return;
    const FastEngineProgress progress = engine_.Progress();
    ShowCounters(progress.sets, progress.resultsInTable, progress.calculated);
    ShowProgress(progress.calculated);
    if (!progress.finished) return;
    done(Rejected);
}

void TAnalysDialog::ShowCounters(const std::string& sets, int results, unsigned long long evaluated)
{
    if (!sets.empty()) sets_->setText(QString::fromStdString(sets));
    results_->setText(QString::number(results));
    char count[32];
    std::snprintf(count, sizeof count, "%6llu", evaluated);
    evaluated_->setText(count);
}

void TAnalysDialog::ShowProgress(unsigned long long calculated)
{
    const double share = combinations_ > 0 ? std::min(static_cast<double>(calculated) / combinations_, 1.0) : 0.0;
    bar_->setValue(static_cast<int>(share * bar_->maximum()));
    const qint64 seconds = elapsed_.isValid() ? elapsed_.elapsed() / 1000 : 0;
    QString text = "Elapsed: " + DurationText(seconds);
    // The pace is known once some of the run is done.
    if (share > 0 && share < 1 && elapsed_.elapsed() >= 1000)
        text += "    Time left: about " + DurationText(static_cast<qint64>(seconds * (1 - share) / share));
    time_->setText(text);
}

void TAnalysDialog::NoteIncompleteRun(bool cancelledByUser)
{
    const FastEngineCounts counts = engine_.Counts();
    common_.SetRunNote(IncompleteRunNote(counts.complete, cancelledByUser, counts.combinations, combinations_));
    // Nobody cancelled a run that stopped early: the memory ran out, which the user must know.
    if (!counts.complete && !cancelledByUser) common_.Message(kStringMemoryError, "ERROR", MsgIcon::Warning);
}

void TAnalysDialog::done(int result)
{
    refresh_.stop();
    if (running_) {
        running_ = false;
        // Cancel stops the workers at their next combination; what they found is kept.
        const bool cancelledByUser = !engine_.Finished();
        if (cancelledByUser) engine_.Cancel();
        engine_.Finish();
        NoteIncompleteRun(cancelledByUser);
        ShowCounters({}, common_.results().count, static_cast<unsigned long long>(common_.results().evaluatedCount));
        if (common_.results().count > 0) {
            common_.ui.changeMenu(MenuChange::Enable, kCmdSaveResults);
            common_.ui.changeMenu(MenuChange::Enable, kCmdResults);
        }
    }
    QDialog::done(result);
}
