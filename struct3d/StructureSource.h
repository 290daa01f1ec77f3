#pragma once
// Reading a structure file whatever form it comes in: a Protein Data Bank file or an mmCIF
// file, either of them gzip-compressed or not. The form is told by the content, so any name
// works. Both give the residues of their first model in file order.

#include <array>
#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "struct3d/ResidueTypes.h"

// A file that cannot be read: damaged, too large when inflated, or holding a number out of range.
struct StructureFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Text inflated from a compressed file is refused beyond this size. The largest entries of
// the archive hold a few hundred megabytes of text.
constexpr std::size_t kMaxInflatedText = std::size_t{2} << 30;

// Atoms kept per residue; later ones are ignored.
constexpr std::size_t kMaxResidueAtoms = 60;

// Coordinates beyond this many ångströms from the origin are not taken as positions.
constexpr double kMaxCoordinate = 1.0e5;

struct AtomPosition {
    double x = 0, y = 0, z = 0;
};

struct StructureAtom {
    // Columns 13-16 of a Protein Data Bank atom line: a one-letter element's name starts in
    // the second column ("CA" is alpha carbon, "CA" one column earlier calcium).
    std::array<char, 4> name{' ', ' ', ' ', ' '};
    std::optional<AtomPosition> position; // nothing when the file holds no usable coordinates

    bool isCA() const { return name[1] == 'C' && name[2] == 'A'; }
};

struct StructureResidue {
    char chain = ' ';  // one-character chain name; residues of one run of chains form a subunit
    std::string label; // chain, number and insertion code, as shown to the user
    int type = 0;      // residue type (the parent's for a modified residue); kUnknownResidueType
    // Its first kMaxResidueAtoms atoms other than hydrogens, and its first CA wherever it is.
    std::vector<StructureAtom> atoms;
    std::optional<StructureAtom> firstCA;
};

struct StructureFileContent {
    std::vector<StructureResidue> residues; // of the first model, in file order
    int modelsLeftOut = 0;                  // further models of an ensemble
    int caAtoms = 0;                        // CA atoms of residues of known type
    int otherAtoms = 0;                     // their atoms other than CA and hydrogens
};

// The position, when every coordinate is a finite number within kMaxCoordinate.
std::optional<AtomPosition> UsablePosition(double x, double y, double z);

// Adds an atom (not a hydrogen) to a residue of known type and to the counts of the file.
void AddAtom(StructureFileContent& content, StructureResidue& residue, const StructureAtom& atom);

// Nothing when the path is not a regular file that can be opened; throws StructureFormatError
// for a file that cannot be read, among them a compressed one inflating beyond `maxInflated`.
std::optional<StructureFileContent> ReadStructureFile(const std::filesystem::path& file,
                                                      std::size_t maxInflated = kMaxInflatedText);

// The first model of a Protein Data Bank text: ATOM records, and HETATM records of modified
// amino acids.
StructureFileContent ReadPdbText(std::istream& in);

// The first model of an mmCIF text (the atom table of its first data block).
// Chains keep their author identifiers where they have one character; a longer identifier is
// given a free one-character name. `name` names the file in messages.
StructureFileContent ReadMmcifText(std::string_view mmcif, const std::string& name);

// The name a structure is shown by: the file name without its extension, and without ".gz"
// before that.
std::string StructureName(const std::string& path);
