#pragma once
// "Read 3D Structure": whether a structure file is read with all its atoms or CA atoms only.

#include <QDialog>

class DataCommon;
class QRadioButton;

class TReadError : public QDialog {
    Q_OBJECT
public:
    TReadError(DataCommon& common, QWidget* parent);
    QRadioButton* allAtomsButton() const { return allAtoms_; }
    QRadioButton* caOnlyButton() const { return caOnly_; }

    // Ok: all atoms read and shown, or CA atoms only.
    void accept() override;

private:
    DataCommon& common_;
    QRadioButton* allAtoms_;
    QRadioButton* caOnly_;
};
