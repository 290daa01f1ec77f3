#pragma once
// Calculation > Permutation test: the number of permutations and the seed, then the
// search on each permutation with its progress; the summary goes into the workspace, where
// the results viewer and the reports find it.

#include <memory>

#include "dialogs/TSeededSearchDialog.h"

class DataCommon;
class PermutationTest;

class TPermutationDialog : public TSeededSearchDialog {
    Q_OBJECT
public:
    TPermutationDialog(DataCommon& common, QWidget* parent);
    ~TPermutationDialog() override;

    QSpinBox* permutationsBox() const { return countBox(); }

private:
    bool Begin(int count, std::uint64_t seed, std::string& text) override;
    Step Advance(QString& reason) override;
    void Cancel() override;
    void Drop() override;

    DataCommon& common_;
    std::unique_ptr<PermutationTest> test_;
};
