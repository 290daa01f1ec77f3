#pragma once
// Writing the CSV files of results: the factor matrix of one result from the viewer, and
// one per kept result beside a batch report.

#include <string>

class DataCommon;

// What the factor matrix needs beyond the rows of the result that Prepare1Res set up.
struct FactorMatrixExtras;
FactorMatrixExtras ResultMatrixExtras(const DataCommon& common);

// Asks for a file name and writes result r's factor matrix there; a failure is reported.
void SaveFactorMatrixAs(DataCommon& common, int result);

// Asks for a file name and writes the table of results with their statistics there.
void SaveResultTableAs(DataCommon& common);

// Asks for a file name (".csv" added when it has none) and writes the CSV text there; a
// failure is reported.
void SaveCsvAs(DataCommon& common, const std::string& title, const std::string& csv);

// REPORT-N.csv, the factor matrix of kept result N (1-based), REPORT being the report's
// path without its extension.
std::string ResultMatrixPath(const std::string& reportPath, int number);

// The factor matrix of every kept result, each at its ResultMatrixPath; the matrices an
// earlier run with more results left beside the report are removed, so the files beside
// it are always those of one run. False (with the file's name in `failed` and the reason
// in `why`) when one cannot be written.
bool WriteResultMatrices(DataCommon& common, const std::string& reportPath, std::string& failed, std::string& why);
