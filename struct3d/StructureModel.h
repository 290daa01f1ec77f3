#pragma once
// Records of the structure model held by the workspace.

#include <array>
#include <string>

// One subunit (chain) of a structure file: a run of atom lines with one chain identifier
// that holds at least one CA atom.
struct StructureSubunit {
    char chain = ' ';     // chain identifier, column 22
    std::string sequence; // one letter per residue that can be stored
    int firstResidue = 0; // stored residues of the subunit: firstResidue .. firstResidue + residueCount - 1
    int residueCount = 0; // 0 when the subunit was not chosen
    bool operator==(const StructureSubunit&) const = default;
};

// Subunits beyond the last choice entry share that entry's choice.
constexpr int kSubunitChoices = 8;
constexpr std::array<int, kSubunitChoices> kEverySubunit{1, 1, 1, 1, 1, 1, 1, 1};
constexpr int SubunitChoice(int subunit)
{
    return subunit < kSubunitChoices ? subunit : kSubunitChoices - 1;
}

// StructInMemory's answer when a family's structure row no longer fits its file and the user
// chose to keep the family as it was.
constexpr int kStructureDeclined = -1;

// What a successful read left out of the file, for the user to know.
struct StructureReadNotes {
    int modelsLeftOut = 0;     // further models of an ensemble; the first is read
    int unusableResidues = 0;  // residues whose CA has no usable coordinates
    std::string firstUnusable; // the label of the first of them
    std::string rowLaidAgain;  // why a family's structure row was laid again; empty when kept
};

// One line telling what was left out; empty when nothing was.
std::string StructureNotesText(const StructureReadNotes& notes);

// Radius in ångströms within which the all-atom neighbour search looks at a residue pair.
constexpr double kContactDistance = 12.0;
