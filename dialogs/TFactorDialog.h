#pragma once
// One factor set: its site, properties, frame sizes and characteristic functions. The
// dialog edits a working copy and writes it into the workspace when it ends with OK or
// when the set is cleared.

#include <QDialog>

#include "workspace/Types.h"

class DataCommon;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFactorDialog : public QDialog {
    Q_OBJECT
public:
    TFactorDialog(DataCommon& common, int set, QWidget* parent);

    QListWidget* siteList() const { return sites_; }
    QListWidget* propertyList() const { return properties_; }
    QLineEdit* minimalFrameEdit() const { return minFrame_; }
    QLineEdit* maximalFrameEdit() const { return maxFrame_; }
    QPushButton* functionsButton() const { return functions_; }
    QPushButton* clearButton() const { return clear_; }
    QLabel* combinationsText() const { return combinations_; }
    // The working copy.
    FactorSet& Factor() { return factor_; }

private:
    void Function1();
    void ClearSet();
    void Ok();
    // The set as the controls show it now: its factors and the analysis's combinations with it.
    void ShowCombinations();

    DataCommon& common_;
    int set_;
    FactorSet factor_;
    QListWidget* sites_;
    QListWidget* properties_;
    QLineEdit* minFrame_;
    QLineEdit* maxFrame_;
    QPushButton* functions_;
    QPushButton* clear_;
    QLabel* combinations_;
};
