#pragma once
// Calculation > Cross-validate search: the number of folds and the seed, then the whole
// search once without each fold, with its progress over every fold; the nested Q² goes into
// the workspace, where the results viewer and the reports find it.

#include <memory>

#include <QDialog>

class DataCommon;
class NestedValidation;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

class TCrossValidateDialog : public QDialog {
    Q_OBJECT
public:
    TCrossValidateDialog(DataCommon& common, QWidget* parent);
    ~TCrossValidateDialog() override;

    QSpinBox* foldsBox() const { return folds_; }
    QSpinBox* seedBox() const { return seed_; }
    QProgressBar* progressBar() const { return progress_; }
    // Cancel: a validation cut short leaves the workspace as it was.
    void reject() override;

private:
    void Start();
    void Poll();
    void Stop(const QString& message);
    void ShowFold();

    DataCommon& common_;
    QSpinBox* folds_;
    QSpinBox* seed_;
    QProgressBar* progress_;
    QLabel* state_;
    QPushButton* start_;
    QTimer* timer_;
    std::unique_ptr<NestedValidation> validation_;
};
