#pragma once
// Texts of the results viewer, its description and its plots.

#include <string>

#include "analysis/ResultTable.h"

// One line of the result list: Fisher's statistic, confidence level, and each factor's set
// and frame ("3D:" before the frame of a spatial function).
std::string ResultLine(const ResultRecord& result);

// One line of the coefficient list: index, confidence interval, Student's statistic and
// significance level.
std::string CoefficientLine(int index, double low, double high, double student, double confidence);

// The x-axis caption of a factor plot: the frame and the function's name.
std::string FactorAxisText(const FactorSlot& slot);

// A text cut to the 80 characters a name may show.
std::string ShownName(const std::string& name);
