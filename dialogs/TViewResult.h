#pragma once
// The table of results of the last run, and the commands on the selected result:
// description, sites from its frames, plots, printing, the table report and CSV files.
// The selected result's frames are highlighted in the sequence and 3D windows.

#include <memory>
#include <vector>

#include <QDialog>
#include <QStringList>

#include "analysis/ResultTable.h"

class DataCommon;
class FullDisplayScope;
class QLabel;
class QTreeWidget;
class QVBoxLayout;

class TViewResult : public QDialog {
    Q_OBJECT
public:
    TViewResult(DataCommon& common, QWidget* parent);
    ~TViewResult() override;

    // Opens the dialog, unless the result table is not there.
    int exec() override;
    // Fills the table; false (after a warning) when the result table is not there.
    bool WMInitDialog();
    // Closing brings the differ display back; the last selected result's frames stay
    // highlighted for the alignment picture.
    void done(int result) override;

    // Columns of the table; the rank column gives back the table's own order.
    enum Column {
        RankColumn,
        FisherColumn,
        ConfidenceColumn,
        PValueColumn,
        BonferroniColumn,
        FamilywiseColumn, // shown only after a permutation test
        AdjustedR2Column,
        Q2Column,
        ExternalQ2Column, // shown only where grayed proteins are predicted
        CooksColumn,
        FactorsColumn,
        ColumnCount
    };

    QTreeWidget* resultTable() const { return table_; }
    // The full description of the selected result, one factor a line.
    QLabel* detailPane() const { return detail_; }
    // Room under the table for notes about the run as a whole.
    QVBoxLayout* notes() const { return notes_; }
    // Selects the result of rank r (0-based) wherever sorting has put it.
    void selectResult(int r);

    void Description();
    void CreateInt();
    void Graph();
    void ActGraph();
    void Save();
    // The selected result's factor matrix, one row per protein of the fit.
    void SaveFactorMatrix();
    // The whole table with the statistics of every result.
    void SaveTable();
    // What the selected result predicts for a family file, and its mutation scan of a protein.
    void Predict();
    void ScanMutations();

private:
    // The selected result, the first one when none is selected.
    int Selected() const;
    // Shows the plots of the selected result; prints them when the plot dialog asks to.
    void ShowPlots(int mode);
    // The detail pane and the highlighted frames follow the selection.
    void SelectionChanged();
    // One line per equivalent fit: its factors as the table shows them.
    QStringList EquivalentTexts(const std::vector<ResultRecord>& equivalents) const;
    // The factors of a fit as the table shows them, one text each.
    QStringList CompactFactors(const ResultRecord& result) const;

    DataCommon& common_;
    QTreeWidget* table_;
    QLabel* detail_;
    QVBoxLayout* notes_;
    // Residue letters instead of the dots of the differ display while the dialog is open.
    std::unique_ptr<FullDisplayScope> letters_;
};
