#pragma once
// The description of the result that Prepare1Res set up: its statistics, equation,
// coefficients and factors.

#include <QDialog>

class DataCommon;
class QLineEdit;
class QListWidget;

class TView1Result : public QDialog {
    Q_OBJECT
public:
    // lastFactor: the result's number of factors minus one.
    TView1Result(DataCommon& common, int lastFactor, QWidget* parent);

    QLineEdit* confidenceEdit() const { return confidence_; }
    QLineEdit* fisherEdit() const { return fisher_; }
    QLineEdit* correlationEdit() const { return correlation_; }
    QLineEdit* multipleCorrelationEdit() const { return multipleCorrelation_; }
    QLineEdit* varianceEdit() const { return variance_; }
    QLineEdit* equationEdit() const { return equation_; }
    QListWidget* factorList() const { return factors_; }
    QListWidget* coefficientList() const { return coefficients_; }

private:
    void Save();

    DataCommon& common_;
    QLineEdit* confidence_;
    QLineEdit* fisher_;
    QLineEdit* correlation_; // R²
    QLineEdit* multipleCorrelation_;
    QLineEdit* variance_;
    QLineEdit* equation_;
    QListWidget* factors_;
    QListWidget* coefficients_;
};
