#pragma once
// The statistics of one result and of a permutation test in words and figures, one text
// for the description, the reports and the viewer.

#include <string>
#include <utility>
#include <vector>

#include "analysis/PermutationSummary.h"
#include "analysis/ResultStatistics.h"

// A p-value given by its natural logarithm, like "3.2e-12", also where it underflows a double.
std::string PValueText(double logP);

// F as printf's "%<width>.<decimals>f" prints it; an exact fit, whose F is infinite, shows
// "exact" in the same width.
std::string FisherText(double fisher, int width, int decimals);

// Label and value of each statistic beyond F, the confidence level and R², in the order shown.
std::vector<std::pair<std::string, std::string>> StatisticTexts(const ResultStatistics& statistics);

// How good the best fits of random activities were; empty without a test.
std::string PermutationText(const PermutationSummary& summary);
