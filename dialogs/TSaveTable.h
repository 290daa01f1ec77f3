#pragma once
// The table-of-results report: the inputs of the run and the results down to a minimal
// significance, appended to the report file.

#include <memory>

#include <QDialog>

#include "analysis/Reports.h"

class DataCommon;
class FullDisplayScope;
class QCheckBox;
class QLineEdit;
class ReportFilePart;
class ReportHeaderPart;

class TSaveTable : public QDialog {
    Q_OBJECT
public:
    TSaveTable(DataCommon& common, QWidget* parent);
    ~TSaveTable() override;

    // The report as the check boxes choose it.
    TableReportOptions Options() const;

    ReportHeaderPart* header() const { return header_; }
    ReportFilePart* file() const { return file_; }
    QLineEdit* minimalSignificance() const { return significance_; }

private:
    void Ok();

    DataCommon& common_;
    // Residue letters instead of the dots of the differ display while the dialog is open.
    std::unique_ptr<FullDisplayScope> letters_;
    ReportHeaderPart* header_;
    ReportFilePart* file_;
    QCheckBox* sequences_;
    QCheckBox* sets_;
    QCheckBox* gapMode_;
    QCheckBox* number_;
    QCheckBox* fisher_;
    QCheckBox* probability_;
    QCheckBox* site_;
    QCheckBox* function_;
    QCheckBox* property_;
    QCheckBox* statistics_;
    QLineEdit* significance_;
};
