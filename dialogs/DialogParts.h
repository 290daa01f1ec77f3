#pragma once
// Pieces every dialog of the analysis uses.

#include <array>

#include <QString>

#include "workspace/Types.h"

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

// A count of combinations as the user reads it (GroupedCount).
QString CountText(double count);
// The combinations an analysis of the ready sets (in their order, as the run packs them) with
// minFactors to maxFactors factors will try.
double SetupCombinations(const std::array<FactorSet, kFactorSets>& sets, int minFactors, int maxFactors);
// "Combinations the analysis will try: N", with a warning when they are too many to wait for.
QString CombinationsText(double count);
