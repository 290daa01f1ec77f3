#pragma once
// The progress of an analysis run. The run advances in slices of many steps between two
// turns of the event loop, so it goes as fast as the search allows while the program
// stays responsive and Cancel is answered at once; the counters refresh a few times a
// second. Cancel keeps the results found so far.

#include <string>

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class DataCommon;
class QLabel;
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
    bool Complete() const { return complete_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* setsText() const { return sets_; }
    QLabel* resultsText() const { return results_; }
    QLabel* evaluatedText() const { return evaluated_; }

private:
    // Runs steps for one slice of time; closes the dialog after the last combination.
    void Calc();
    void ShowCounters();

    DataCommon& common_;
    QLabel* sets_;
    QLabel* results_;
    QLabel* evaluated_;
    QPushButton* cancel_;
    QTimer steps_;
    QElapsedTimer sinceShown_;
    std::string text_;
    bool running_ = false;
    bool complete_ = false;
};
