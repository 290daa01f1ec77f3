#pragma once
// Residue types of protein structure files and the atom slots each stored residue gets.

#include <string_view>
#include <vector>

constexpr int kUnknownResidueType = 20;

// Type 0..19 of a three-letter residue name (case-sensitive; "HID" is histidine),
// kUnknownResidueType for every other name.
int GetType(std::string_view residueName);

// Type of a residue name as structure files hold it, blanks around it ignored: GetType's, or
// for a modified amino acid (MSE, SEP, ...) the type of its parent; kUnknownResidueType for
// anything else.
int ResidueType(std::string_view residueName);
// A name of gemmi's table that is not one of GetType's but has a parent among them.
bool IsModifiedAminoAcid(std::string_view residueName);

// One-letter code of a type; 'X' for the unknown type.
char TypeLetter(int type);
// Three-letter name of a one-letter code; empty for a letter no type has.
std::string_view TypeName(char letter);

// Where a missing atom is put: at the residue's CA, or at an earlier slot of the residue.
constexpr int kAtCA = -1;

struct AtomSlot {
    std::string_view key; // compared with the atom name from column 14 on, key.size() characters
    int parent;           // kAtCA or the slot whose position a missing atom takes
};

// The atom slots of a residue with the one-letter code, in the fixed order N, C, O, CB
// (not for glycine), side chain; drawing and the all-atom distance search rely on it.
const std::vector<AtomSlot>& AtomSlots(char letter);

// Slot index of CB within a residue's slots (absent for glycine).
constexpr int kCBSlot = 3;
