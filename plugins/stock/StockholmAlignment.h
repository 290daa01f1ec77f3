#pragma once
// Stockholm alignments (Pfam, HMMER, Rfam): a "# STOCKHOLM 1.0" header, mark-up lines
// beginning with '#', and lines of a sequence name and a stretch of its aligned residues
// ('.' and '-' are gaps); a long alignment comes in blocks separated by blank lines, each
// sequence identified by its name, and "//" ends the alignment.

#include <string>
#include <vector>

#include "plugins/common/AlignmentReader.h"

namespace plugin {

// `lines` is the whole file, its header line first. The names in the order of their first
// line, each row all stretches of its name joined; an error when the file does not hold one
// whole alignment.
ParsedAlignment ParseStockholm(const std::vector<std::string>& lines);

} // namespace plugin
