/*
 * Turns the lines of a Clustal-style file into names and joined residue rows. ParseClustalBlocks
 * gathers adjacent sequence lines into a block, drops their counts, has ResidueColumn find where
 * the residues start and cuts the lines there. The first block fixes the names and their order;
 * later blocks append to the rows by position, and a misfit ends the parse with a message that
 * carries the line number.
 */
#include "plugins/clust/ClustalBlocks.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "plugins/common/TextFunctions.h"

namespace plugin {

namespace {

bool IsResidueChar(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '*' || c == '~';
}

// The line without trailing blanks and without a residue count at its end.
std::string_view WithoutCount(std::string_view line)
{
    line = DelTrailSpace(line);
    std::size_t start = line.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(line[start - 1]))) --start;
    // "SEQ1 ACGT 60" loses its count, while the digits of "SEQ1 ACG60" stay because no blank
    // precedes them.
    if (start < line.size() && start > 0 && IsBlank(line[start - 1])) line = DelTrailSpace(line.substr(0, start));
    return line;
}

// The column after the last character of the line that cannot be a residue: the residues
// start there or later.
std::size_t AfterLastNonResidue(std::string_view line)
{
    // In "P53_HUMAN ACDE" the scan from the right stops at the underscore, index 3, and gives 4.
    std::size_t end = line.size();
    while (end > 0 && (IsBlank(line[end - 1]) || IsResidueChar(line[end - 1]))) --end;
    return end;
}

// The column where the residues start on every line of the block, if there is one.
std::optional<std::size_t> ResidueColumn(const std::vector<std::string_view>& block)
{
    std::size_t shortest = block.front().size();
    // Starting at 1 keeps line[c - 1] valid and leaves at least one column for the name.
    std::size_t first = 1;
    for (std::string_view line : block) {
        shortest = std::min(shortest, line.size());
        first = std::max(first, AfterLastNonResidue(line));
    }
    auto blankOnEveryLine = [&](std::size_t c) {
        return std::all_of(block.begin(), block.end(), [&](std::string_view line) { return IsBlank(line[c]); });
    };
    std::optional<std::size_t> best;
    std::size_t bestGap = 0;
    for (std::size_t c = first; c < shortest; ++c) {
        const bool starts = std::all_of(block.begin(), block.end(), [&](std::string_view line) {
            return IsBlank(line[c - 1]) && !IsBlank(line[c]);
        });
        if (!starts) continue;
        // For "AB   ACDE GHIK" above "ABC  ACDE GHIK", column 5 has a common gap of 2 and column
        // 10 a gap of 1, so column 5 wins.
        std::size_t gap = 1;
        while (gap < c && blankOnEveryLine(c - 1 - gap)) ++gap;
        if (!best || gap > bestGap) {
            best = c;
            bestGap = gap;
        }
    }
    return best;
}

} // namespace

ParsedAlignment ParseClustalBlocks(const std::vector<std::string>& lines)
{
    ParsedAlignment alignment;

    bool firstBlock = true;
    for (std::size_t i = 1; i < lines.size();) {
        if (lines[i].empty() || IsBlank(lines[i][0])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        // The views point into `lines`, which has to stay unchanged while the block is used.
        std::vector<std::string_view> block;
        for (; i < lines.size() && !lines[i].empty() && !IsBlank(lines[i][0]); ++i) block.push_back(WithoutCount(lines[i]));

        const auto column = ResidueColumn(block);
        if (!column) return RefusedAlignment(start, "no column of residues common to the lines of the block.");
        // A block with fewer sequences passes: the rows it lacks do not grow, which is left to the
        // length check in AlignmentReader.
        if (!firstBlock && block.size() > alignment.names.size())
            return RefusedAlignment(start + alignment.names.size(), "the block holds more sequences than the first one.");
        for (std::size_t k = 0; k < block.size(); ++k) {
            std::string name(Trimmed(block[k].substr(0, *column)));
            std::string residues = JoinedWords(block[k].substr(*column));
            if (firstBlock) {
                alignment.names.push_back(std::move(name));
                alignment.rows.push_back(std::move(residues));
            } else if (name != alignment.names[k]) {
                return RefusedAlignment(start + k, "the residues of " + alignment.names[k] + " expected, found those of " + name + ".");
            } else {
                alignment.rows[k] += residues;
            }
        }
        firstBlock = false;
    }
    return alignment;
}

} // namespace plugin
