#pragma once
// A dialog that runs the project's search again and again from a seed (the permutation
// test, the cross-validation of the search): how many times and the seed, a Start button,
// the progress, and Cancel, which leaves the workspace as it was. What is run and how far
// it got is the subclass's.

#include <cstdint>
#include <string>

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

class TSeededSearchDialog : public QDialog {
    Q_OBJECT
public:
    QSpinBox* seedBox() const { return seed_; }
    QProgressBar* progressBar() const { return progress_; }
    // Cancel: work cut short leaves the workspace as it was.
    void reject() override;

protected:
    // countLabel names the count ("Permutations:"), explanation says what the work is.
    TSeededSearchDialog(QWidget* parent, const QString& title, const QString& countLabel, const QString& explanation);

    QSpinBox* countBox() const { return count_; }
    void ShowState(const QString& text);

    // Starts the work; false with the reason in text.
    virtual bool Begin(int count, std::uint64_t seed, std::string& text) = 0;
    enum class Step { kGoesOn, kDone, kFailed };
    // Shows how far the work got and takes it on where it waits; on kFailed the reason is
    // in `reason`. Once kDone the results are in the workspace.
    virtual Step Advance(QString& reason) = 0;
    virtual void Cancel() = 0;
    // Ends the work in hand, which puts back what the workspace had unless it was done.
    virtual void Drop() = 0;

private:
    void Start();
    void Poll();
    void Stop(const QString& message);
    void EnableChoices(bool enabled);

    QSpinBox* count_;
    QSpinBox* seed_;
    QProgressBar* progress_;
    QLabel* state_;
    QPushButton* start_;
    QTimer* timer_;
    bool running_ = false;
};
