#pragma once
// The range of the number of regression factors, the number of results kept and the
// eight factor-set buttons.

#include <array>

#include <QDialog>

class DataCommon;
class QLabel;
class QLineEdit;
class QPushButton;

class TChoiceNumberFactorDialog : public QDialog {
    Q_OBJECT
public:
    TChoiceNumberFactorDialog(DataCommon& common, QWidget* parent);

    // Opens the dialog, unless there is no property table or no site to define sets on.
    int exec() override;
    // Fills the dialog; false (after a warning) when there is nothing to define sets on.
    bool WMInitDialog();

    QLineEdit* minimalEdit() const { return minimal_; }
    QLineEdit* maximalEdit() const { return maximal_; }
    QLineEdit* keptResultsEdit() const { return keptResults_; }
    QPushButton* setButton(int set) const { return setButtons_[set]; }
    QLabel* combinationsText() const { return combinations_; }

private:
    // Labels the set buttons; of the empty sets only the first can be opened.
    void SwitchBut();
    void ShowCombinations();
    void DefineSet(int set);
    void Ok();

    DataCommon& common_;
    QLineEdit* minimal_;
    QLineEdit* maximal_;
    QLineEdit* keptResults_; // the MaxResults setting
    std::array<QPushButton*, 8> setButtons_{};
    QLabel* combinations_;
};
