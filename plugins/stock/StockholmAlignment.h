#pragma once
// Stockholm alignments (Pfam, HMMER, Rfam): a "# STOCKHOLM 1.0" header, mark-up lines
// beginning with '#', and lines of a sequence name and a stretch of its aligned residues
// ('.' and '-' are gaps); a long alignment comes in blocks separated by blank lines, each
// sequence identified by its name, and "//" ends the alignment.

#include <string>
#include <vector>

namespace plugin {

struct StockholmAlignment {
    std::vector<std::string> names; // in the order of their first line
    std::vector<std::string> rows;  // all stretches of each name joined
    std::string error;              // "line N: ..." when the file does not hold one whole alignment
};

// `lines` is the whole file, its header line first.
StockholmAlignment ParseStockholm(const std::vector<std::string>& lines);

} // namespace plugin
