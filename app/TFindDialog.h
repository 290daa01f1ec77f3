#pragma once
// Asks for the motif to search for and keeps it as the workspace's search pattern.

#include <QDialog>

class DataCommon;
class QLineEdit;

class TFindDialog : public QDialog {
    Q_OBJECT
public:
    TFindDialog(DataCommon& common, QWidget* parent);
    QLineEdit* patternEdit() const { return edit_; }

private:
    // Ends the dialog when the text is a valid pattern; otherwise says why and stays open.
    void Search();

    DataCommon& common_;
    QLineEdit* edit_;
};
