#pragma once
// The report of the result that Prepare1Res set up: its data per sequence and its
// statistics, appended to the report file.

#include <QDialog>

#include "analysis/Reports.h"

class DataCommon;
class QCheckBox;
class ReportFilePart;
class ReportHeaderPart;

class TSave1Res : public QDialog {
    Q_OBJECT
public:
    TSave1Res(DataCommon& common, QWidget* parent);

    // The report as the check boxes choose it.
    OneResultReportOptions Options() const;

    ReportHeaderPart* header() const { return header_; }
    ReportFilePart* file() const { return file_; }

private:
    void Ok();

    DataCommon& common_;
    ReportHeaderPart* header_;
    ReportFilePart* file_;
    QCheckBox* number_;
    QCheckBox* name_;
    QCheckBox* measured_;
    QCheckBox* calculated_;
    QCheckBox* fragment_;
    QCheckBox* factorValue_;
    QCheckBox* fisher_;
    QCheckBox* probability_;
    QCheckBox* correlation_;
    QCheckBox* gapMode_;
    QCheckBox* factors_;
    QCheckBox* variance_;
    QCheckBox* equation_;
    QCheckBox* coefficients_;
    QCheckBox* projections_;
    QCheckBox* statistics_;
};
