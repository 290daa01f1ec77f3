#pragma once
// Opening a structure file for the fixed-column reader whatever form it comes in: a Protein
// Data Bank file as it is, gzip-compressed or not, or an mmCIF file whose first model is
// handed on as fixed-column atom lines. The form is told by the content, so any name works.

#include <filesystem>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>

// A compressed or mmCIF file that cannot be read.
struct StructureFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Nothing when the path is not a regular file that can be opened; throws StructureFormatError
// for a damaged gzip or mmCIF file.
std::unique_ptr<std::istream> OpenStructureFile(const std::filesystem::path& file);

// The ATOM records of the first model of an mmCIF text, one fixed-column line each, in the
// order of the file. Chains keep their author identifiers; a longer identifier is given a
// free one-character name, as the fixed columns hold one character.
std::string MmcifAtomLines(const std::string& mmcif, const std::string& name);

// The name a structure is shown by: the file name without its extension, and without ".gz"
// before that.
std::string StructureName(const std::string& path);
