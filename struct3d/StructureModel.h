#pragma once
// Records of the structure model held by the workspace.

#include <string>

// One subunit (chain) of a structure file: a run of atom lines with one chain identifier
// that holds at least one CA atom.
struct StructureSubunit {
    char chain = ' ';     // chain identifier, column 22
    std::string sequence; // one letter per CA line of the file, 'X' for an unrecognised residue
    int firstResidue = 0; // stored residues of the subunit: firstResidue .. firstResidue + residueCount - 1
    int residueCount = 0; // 0 when the subunit was not chosen
    bool operator==(const StructureSubunit&) const = default;
};

// Subunits beyond the last choice entry share that entry's choice.
constexpr int kSubunitChoices = 8;
constexpr int SubunitChoice(int subunit)
{
    return subunit < kSubunitChoices ? subunit : kSubunitChoices - 1;
}

// Structure rows stay within the alignment's columns: a file with more CA lines is refused.
constexpr int kMaxStructureResidues = 6499;

// Radius in ångströms within which the all-atom neighbour search looks at a residue pair.
constexpr double kContactDistance = 12.0;
