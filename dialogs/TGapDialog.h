#pragma once
// Whether sequences with gaps in a frame take part in the regressions.

#include <QDialog>

class DataCommon;
class QRadioButton;

class TGapDialog : public QDialog {
    Q_OBJECT
public:
    TGapDialog(DataCommon& common, QWidget* parent);

    QRadioButton* useButton() const { return use_; }
    QRadioButton* ignoreButton() const { return ignore_; }

private:
    void Ok();

    DataCommon& common_;
    QRadioButton* use_;
    QRadioButton* ignore_;
};
