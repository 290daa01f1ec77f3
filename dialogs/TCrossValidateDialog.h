#pragma once
// Calculation > Cross-validate search: the number of folds and the seed, then the whole
// search once without each fold, with its progress over every fold; the nested Q² goes into
// the workspace, where the results viewer and the reports find it.

#include <memory>

#include "dialogs/TSeededSearchDialog.h"

class DataCommon;
class NestedValidation;

class TCrossValidateDialog : public TSeededSearchDialog {
    Q_OBJECT
public:
    TCrossValidateDialog(DataCommon& common, QWidget* parent);
    ~TCrossValidateDialog() override;

    QSpinBox* foldsBox() const { return countBox(); }

private:
    bool Begin(int count, std::uint64_t seed, std::string& text) override;
    Step Advance(QString& reason) override;
    void Cancel() override;
    void Drop() override;
    void ShowFold();

    DataCommon& common_;
    std::unique_ptr<NestedValidation> validation_;
};
