#pragma once
// The progress of an analysis run. The search runs on the analysis engine's worker threads
// while the dialog shows its counters a few times a second, so the run is as fast as the
// engine allows and the program stays responsive; Cancel stops the workers and keeps the
// results found so far.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include "analysis/FastEngine.h"

class DataCommon;
class QLabel;
class QProgressBar;
class QPushButton;

class TAnalysDialog : public QDialog {
    Q_OBJECT
public:
    TAnalysDialog(DataCommon& common, QWidget* parent);

    // Runs the search; its progress is shown, with Cancel, once it lasts long enough to be read.
    int exec() override;
    // Starts the run; false (after the error box) when it cannot start.
    bool WMInitDialog();
    // Ends the run, whether it is complete or cancelled.
    void done(int result) override;

    // True when the search went through every combination.
    bool Complete() const { return engine_.Counts().complete; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* setsText() const { return sets_; }
    QLabel* resultsText() const { return results_; }
    QLabel* evaluatedText() const { return evaluated_; }
    QLabel* totalText() const { return total_; }
    QProgressBar* progressBar() const { return bar_; }
    QLabel* timeText() const { return time_; }

private:
    // Shows the run's progress; closes the dialog when the run is complete.
    void Calc();
    // Told by the engine's thread that the run has ended.
    void RunEnded();
    // Waits at most the time given for the end of the run; true when it has ended.
    bool WaitForEnd(std::chrono::milliseconds longest);
    void ShowCounters(const std::string& sets, int results, unsigned long long evaluated);
    // The share of the combinations done, the time taken and the time still needed at this pace.
    void ShowProgress(unsigned long long calculated);
    // After the run: what the results table holds when the run stopped before the end.
    void NoteIncompleteRun(bool cancelledByUser);

    DataCommon& common_;
    // The engine's thread tells of the end of the run through these; they outlive the engine.
    std::mutex endMutex_;
    std::condition_variable endSignal_;
    bool ended_ = false;
    FastEngine engine_;
    QLabel* sets_;
    QLabel* results_;
    QLabel* evaluated_;
    QLabel* total_;
    QProgressBar* bar_;
    QLabel* time_;
    QPushButton* cancel_;
    QTimer refresh_;
    QElapsedTimer elapsed_;
    double combinations_ = 0; // the run's combinations in all
    bool running_ = false;
};
