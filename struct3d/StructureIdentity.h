#pragma once
// Whether a structure belongs to the family: its residue sequence against every protein.

#include <string>
#include <vector>

class DataCommon;

// Below this identity with every protein a structure is taken only after asking.
constexpr double kMinStructureIdentity = 30.0;

// One letter per amino-acid residue with a CA atom (a modified one gives its parent's), all
// chains of the first model in file order; empty when the file cannot be read.
std::string StructureFileResidues(const std::string& path);

// The highest identity in percent of the structure with one of the proteins: identical pairs
// of a global alignment (end gaps free) over the structure's length. Gaps in the proteins'
// rows are ignored; 'X' matches nothing.
double BestIdentity(const std::string& structure, const std::vector<std::string>& proteins);

// Asks before a structure unrelated to the family (below kMinStructureIdentity with every
// protein) is loaded; false when the user cancels. Nothing to compare with: true.
bool ConfirmStructureFitsFamily(DataCommon& dc, const std::string& path);
