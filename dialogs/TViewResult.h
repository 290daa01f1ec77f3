#pragma once
// The table of results of the last run, and the commands on the selected result:
// description, sites from its frames, plots, printing and the table report.

#include <memory>

#include <QDialog>

class DataCommon;
class FullDisplayScope;
class QListWidget;

class TViewResult : public QDialog {
    Q_OBJECT
public:
    TViewResult(DataCommon& common, QWidget* parent);
    ~TViewResult() override;

    // Opens the dialog, unless the result table is not there.
    int exec() override;
    // Fills the list; false (after a warning) when the result table is not there.
    bool WMInitDialog();
    // Closing brings the differ display back.
    void done(int result) override;

    QListWidget* resultList() const { return list_; }

    void Description();
    void CreateInt();
    void Graph();
    void ActGraph();
    void Save();

private:
    // The selected result, the first one when none is selected.
    int Selected() const;
    // Shows the plots of the selected result; prints them when the plot dialog asks to.
    void ShowPlots(int mode);

    DataCommon& common_;
    QListWidget* list_;
    // Residue letters instead of the dots of the differ display while the dialog is open.
    std::unique_ptr<FullDisplayScope> letters_;
};
