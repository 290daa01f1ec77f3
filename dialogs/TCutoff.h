#pragma once
// The cutoff radius of spatial sites and the atoms it is measured between.

#include <QDialog>

class DataCommon;
class QLineEdit;
class QRadioButton;

class TCutoff : public QDialog {
    Q_OBJECT
public:
    TCutoff(DataCommon& common, QWidget* parent);

    QLineEdit* radiusEdit() const { return radius_; }
    QRadioButton* allAtomsButton() const { return allAtoms_; }
    QRadioButton* caCbButton() const { return caCb_; }
    QRadioButton* caButton() const { return ca_; }

private:
    void Ok();

    DataCommon& common_;
    QLineEdit* radius_;
    QRadioButton* allAtoms_;
    QRadioButton* caCb_;
    QRadioButton* ca_;
};
