#pragma once
// The characteristic functions of a factor set's working copy.

#include <array>

#include <QDialog>

#include "workspace/Types.h"

class QCheckBox;

class TFunction1 : public QDialog {
    Q_OBJECT
public:
    // Codes at or above numFunc (the spatial ones without a structure) cannot be chosen.
    TFunction1(FactorSet& workingCopy, int numFunc, QWidget* parent);

    QCheckBox* functionBox(int code) const { return boxes_[code]; }

private:
    void Ok();

    FactorSet& factor_;
    std::array<QCheckBox*, kMaxSetFunctions> boxes_{};
};
