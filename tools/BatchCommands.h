#pragma once
// The subcommands of kelmor-batch; each gets the arguments after its name and returns
// the exit status.

#include <string>
#include <vector>

// Exit statuses of every command (listed in the usage text).
constexpr int kExitDone = 0;    // done, also when an analysis keeps no result
constexpr int kExitFailed = 1;  // an input could not be read, the run could not go on, an output not written
constexpr int kExitUsage = 2;   // the command line is wrong; the caller prints the usage

// convert IN OUT: reads a family and writes it in the format of OUT's extension.
int RunConvert(const std::vector<std::string>& args);

// analyze PROJECT.cfg [--report FILE.res] [--details] [--threads N] [--table FILE.csv]
// [--permutations K [--seed S]]: runs the project's analysis on the parallel engine, tests
// it against K permutations of the activities, prints the kept results, appends the
// reports and writes the table of results with their statistics as CSV.
int RunAnalyze(const std::vector<std::string>& args);

// structure FILE [--ca-only]: reads a structure as the 3D window does, every subunit chosen,
// and prints each subunit's stored residues and the number of atoms.
int RunStructure(const std::vector<std::string>& args);

// predict PROJECT.cfg --result N --family FILE [--out FILE.csv] and scan PROJECT.cfg
// --result N --protein NAME [--out FILE.csv], with analyze's run options: what kept result
// N predicts for the proteins of a family, or for every substitution of one protein.
int RunPredict(const std::vector<std::string>& args);
int RunScan(const std::vector<std::string>& args);
extern const char* const kPredictSynopsis;
extern const char* const kPredictDescription;
extern const char* const kScanSynopsis;
extern const char* const kScanDescription;
