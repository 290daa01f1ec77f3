#pragma once
// "Read 3d - structure": which subunits of a structure file are read.

#include <string>
#include <vector>

#include <QDialog>

class QCheckBox;

class TSelectBranch : public QDialog {
    Q_OBJECT
public:
    // One row per choice entry with its one-letter sequence, every entry checked.
    TSelectBranch(const std::string& path, int subunitCount, const std::vector<std::string>& entrySequences,
                  QWidget* parent);
    // The checked state of every entry, however the dialog was closed.
    std::vector<bool> Checked() const;
    const std::vector<QCheckBox*>& checkBoxes() const { return checks_; }

    // Runs the dialog and gives its answer.
    static std::vector<bool> Choose(const std::string& path, int subunitCount,
                                    const std::vector<std::string>& entrySequences, QWidget* parent);

private:
    std::vector<QCheckBox*> checks_;
};
