#pragma once
// The table of kept results as CSV (RFC 4180): one header line, then one row per kept
// result in table order. Numbers carry 17 significant digits, so that they read back as
// the same doubles; a value that does not exist (no permutation test, an undefined Q²) is
// an empty field.

#include <string>
#include <vector>

#include "analysis/PermutationSummary.h"
#include "analysis/ResultStatistics.h"

class DataCommon;

// A number with 17 significant digits; empty for NaN.
std::string CsvNumber(double value);
// A field in quotes, inner quotes doubled, when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

// The equivalent fits of a row, each as FactorNames writes it, separated by " | ".
std::string EquivalentFitsField(const std::vector<std::string>& equivalents);

// The header line, without its line end.
extern const char* const kResultsCsvHeader;

// One row, without its line end: rank is 1-based, factors as FactorNames writes them.
std::string ResultsCsvRow(int rank, const ResultStatistics& statistics, const std::string& factors);

// The whole table of the workspace, every line ending in CRLF as RFC 4180 has it. Each
// result is set up with Prepare1Res in turn.
std::string ResultsCsv(DataCommon& dc);

// The permutations' best p-values, one row per permutation in the order drawn: header
// "permutation,best_log10_p", the permutation numbered from 1.
std::string NullDistributionCsv(const PermutationSummary& summary);

// Writes ResultsCsv to path atomically: the file is either the whole table or untouched.
// False, with the reason in `error`, when it cannot be written or the results memory is gone.
bool WriteResultsCsv(DataCommon& dc, const std::string& path, std::string* error = nullptr);
