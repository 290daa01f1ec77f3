#pragma once
// The blocks of a Clustal-style alignment (ClustalV/W, Clustal Omega, MUSCLE, MAFFT): one
// line per sequence, its name and then a stretch of its aligned residues, optionally
// followed by a residue count; conservation lines and blank lines between the blocks.
//
// The tools pad the name field to their own width (10 columns from Clustal Omega for short
// names, wider for UniProt names, 17 in the program's own export), so the column where the
// residues start is found in each block: a column that starts a word on every line of the
// block, with nothing but residues from there on. When names hold blanks or residues come
// in groups of ten there are several; the one after the widest gap common to all lines
// wins, the leftmost on a tie. Lines are sequence lines when they begin with a character
// other than a blank; a trailing number after a blank is a residue count and dropped.

#include <string>
#include <vector>

#include "plugins/common/AlignmentReader.h"

namespace plugin {

// `lines` is the whole file, its header line first. The names are those of the first block,
// each row the residues of all blocks joined; an error when the blocks do not fit together.
ParsedAlignment ParseClustalBlocks(const std::vector<std::string>& lines);

} // namespace plugin
