#pragma once
// "Select step ": the magnification of one zoom step and the angle of one palette turn.

#include <functional>

#include <QDialog>

class DataCommon;
class QLineEdit;

class TStep : public QDialog {
    Q_OBJECT
public:
    // zoomToLevelOne brings the 3D view back to zoom level 1 with the coefficient in force.
    TStep(DataCommon& common, std::function<void()> zoomToLevelOne, QWidget* parent);
    QLineEdit* scaleEdit() const { return scale_; }
    QLineEdit* turnEdit() const { return turn_; }

    // Ok: both values are checked; a wrong one is named and the dialog stays open.
    void accept() override;

private:
    DataCommon& common_;
    std::function<void()> zoomToLevelOne_;
    QLineEdit* scale_;
    QLineEdit* turn_;
};
