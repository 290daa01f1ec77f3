#pragma once
// Parts both report dialogs share: the header choices and the report file.

#include <string>

#include <QGroupBox>

#include "analysis/Reports.h"

class DataCommon;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Date, time, family name and the user's own text at the head of a report.
class ReportHeaderPart : public QGroupBox {
    Q_OBJECT
public:
    explicit ReportHeaderPart(QWidget* parent);
    ReportHeader Header() const;

    QCheckBox* date;
    QCheckBox* time;
    QCheckBox* familyName;
    QPlainTextEdit* userText;
};

// The report file the dialog appends to, and the button that chooses another one.
class ReportFilePart : public QWidget {
    Q_OBJECT
public:
    ReportFilePart(DataCommon& common, const QString& chooseText, QWidget* parent);

    // Asks for a new report file; false when the user cancelled.
    bool ChooseFile();
    // The report file, in the data directory unless its name says where; asks for one
    // when there is none. Empty when the user cancelled.
    std::string TargetPath();
    // Appends the report to the file; false, after telling the user, when it cannot.
    bool Append(const std::string& path, const std::string& text);

    QLabel* name;
    QPushButton* choose;

private:
    DataCommon& common_;
};

// A check box, checked, with an object name for finding it.
QCheckBox* CheckedBox(const QString& text, const char* objectName, QWidget* parent);
