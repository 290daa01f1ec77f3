#pragma once
// Columns of a Protein Data Bank text line. Columns are counted from 1; a line shorter
// than a column reads as blanks there.

#include <istream>
#include <optional>
#include <string>

// Longest line kept; the rest of a longer line is skipped.
constexpr std::size_t kMaxPdbLineLength = 159;

// Reads the next line without its line end (LF, CR LF or CR); false at the end of the input.
bool ReadPdbLine(std::istream& in, std::string& line);

char PdbColumn(const std::string& line, int column);
std::string PdbColumns(const std::string& line, int first, int last);

// The decimal number in the eight-column field starting at `column`; nothing when the field
// holds anything but blanks around an optionally signed plain decimal.
std::optional<double> PdbCoordinate(const std::string& line, int column);
