#pragma once
// Texts of the results viewer, its description and its plots.

#include <string>
#include <vector>

#include "analysis/ResultTable.h"

// One line of the coefficient list: index, confidence interval, Student's statistic and
// significance level.
std::string CoefficientLine(int index, double low, double high, double student, double confidence);

// A text cut to the 80 characters a name may show.
std::string ShownName(const std::string& name);

// A factor of a result as "set: [begin–end] function / property", with the set number
// 1-based and the frame's first and last column 1-based; the property's name is left out
// when it is not in the table.
std::string FactorFullText(int set, const FactorSlot& slot, const std::vector<std::string>& propertyNames);
// The same, short enough to stand in a row of the results table: the function's short
// name and the property's name cut to a few characters.
std::string FactorCompactText(int set, const FactorSlot& slot, const std::vector<std::string>& propertyNames);
