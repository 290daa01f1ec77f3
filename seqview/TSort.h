#pragma once
// "Sorting a Family": the order of the proteins, by activity or as in the file.

#include <QDialog>

class DataCommon;
class QRadioButton;

class TSort : public QDialog {
    Q_OBJECT
public:
    TSort(DataCommon& common, QWidget* parent = nullptr);
    QRadioButton* increasing;
    QRadioButton* decreasing;
    QRadioButton* asInFile;
    void accept() override;

private:
    DataCommon& common_;
};
