#pragma once
// Pieces every dialog of the analysis uses.

#include <QString>

class DataCommon;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QWidget;

// A warning box of a dialog check (caption "ERROR", OK and Cancel): true when the user
// chose OK, which returns to the dialog to correct the value; Cancel accepts it.
bool ReturnToDialog(DataCommon& common, int stringId);

// An edit for a whole number, signed; the value is checked when the dialog ends.
QLineEdit* IntegerEdit(const QString& text, QWidget* parent);

// A Help button that opens the help at the dialog's context.
QPushButton* AddHelpButton(QDialogButtonBox* buttons, int helpContext);

// A fixed-pitch font for lists of numbers in columns.
void UseFixedFont(QWidget* widget);
