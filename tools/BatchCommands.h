#pragma once
// The subcommands of kelmor-batch; each gets the arguments after its name and returns
// the exit status.

#include <string>
#include <vector>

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
