#pragma once
// Calculation > Permutation test: the number of permutations and the seed, then the
// search on each permutation with its progress; the summary goes into the workspace, where
// the results viewer and the reports find it.

#include <memory>

#include <QDialog>

class DataCommon;
class PermutationTest;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

class TPermutationDialog : public QDialog {
    Q_OBJECT
public:
    TPermutationDialog(DataCommon& common, QWidget* parent);
    ~TPermutationDialog() override;

    QSpinBox* permutationsBox() const { return permutations_; }
    QSpinBox* seedBox() const { return seed_; }
    QProgressBar* progressBar() const { return progress_; }
    // Cancel: a test cut short leaves the workspace as it was.
    void reject() override;

private:
    void Start();
    void Poll();
    void Stop(const QString& message);

    DataCommon& common_;
    QSpinBox* permutations_;
    QSpinBox* seed_;
    QProgressBar* progress_;
    QLabel* state_;
    QPushButton* start_;
    QTimer* timer_;
    std::unique_ptr<PermutationTest> test_;
};
