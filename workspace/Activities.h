#pragma once
// The activity dialog's arithmetic: the list lines, reading numbers the way the dialog
// reads them, and the nine transformations with their checks.

#include <optional>
#include <string>
#include <vector>

// Transformations by the id of their button.
enum ActivityTransform {
    kAddConstant = 120,
    kSubtractConstant,
    kMultiplyConstant,
    kDivideConstant,
    kSubtractMinimum,
    kDivideMaximum,
    kNaturalLog,
    kDecimalLog,
    kReciprocal,
};

// True for the transformations that use the constant C.
bool NeedsConstant(int transform);

// Applies the transformation to every activity. On a failed check nothing changes and the
// message to show is returned.
std::optional<std::string> TransformActivities(std::vector<double>& activities, int transform, double constant);

// One list line: 1-based number, name padded to 20 characters, activity with three decimals.
std::string ActivityLine(int index, const std::string& name, double activity);

// The leading decimal number of the text; a text that starts with no finite number reads as 0.
double ReadDecimal(const std::string& text);

// An activity as the edit field shows it.
std::string ActivityText(double activity);
