/*
 * Estimates how much of a structure's sequence is found in the proteins of the family and asks the
 * user before an unrelated one is loaded. ConfirmStructureFitsFamily collects the aligned rows,
 * reads the structure's residues and hands both to BestIdentity. That cleans the sequences and
 * aligns the structure with one protein after another, keeping the highest count of identical
 * pairs. The question appears when the resulting percentage is below the limit; with no proteins
 * or no residues the answer is yes.
 */
#include "struct3d/StructureIdentity.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "struct3d/ResidueTypes.h"
#include "struct3d/StructureSource.h"
#include "workspace/DataCommon.h"

namespace {

// Linear scores of the quick alignment; identical pairs are counted along the best path.
constexpr int kMatch = 2;
constexpr int kMismatch = -1;
constexpr int kGap = -2;

// Carrying the identical pairs along with the score makes a traceback through the whole matrix
// unnecessary, so two rows are enough.
struct Cell {
    int score = 0;
    int identical = 0;
    // Of two paths with equal score the one with more identical pairs counts as greater, so
    // std::max settles ties that way.
    bool operator<(const Cell& other) const
    {
        return score != other.score ? score < other.score : identical < other.identical;
    }
};

int IdenticalPairs(const std::string& a, const std::string& b)
{
    // End gaps are free: the first row and column start at 0 and the best of the last row
    // and column ends the alignment.
    std::vector<Cell> row(b.size() + 1), next(b.size() + 1);
    // Starts at score 0 with no pairs, so sequences without a worthwhile overlap give 0. "ACD"
    // against "CD" skips the A free of charge and ends with score 4 and 2 pairs.
    Cell best;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        next[0] = Cell{};
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = a[i - 1] == b[j - 1] && a[i - 1] != 'X';
            Cell diagonal{row[j - 1].score + (same ? kMatch : kMismatch), row[j - 1].identical + (same ? 1 : 0)};
            Cell up{row[j].score + kGap, row[j].identical};
            Cell left{next[j - 1].score + kGap, next[j - 1].identical};
            next[j] = std::max({diagonal, up, left});
        }
        best = std::max(best, next[b.size()]);
        std::swap(row, next);
    }
    // After the last swap row holds the final row of the matrix; the loop above saw just its last
    // column.
    for (const Cell& cell : row) best = std::max(best, cell);
    return best.identical;
}

std::string Residues(std::string text)
{
    std::erase_if(text, [](char c) { return !std::isalpha(static_cast<unsigned char>(c)); });
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string StructureFileResidues(const std::string& path)
{
    std::string letters;
    try {
        const auto content = ReadStructureFile(path);
        if (!content) return letters;
        for (const StructureResidue& residue : content->residues)
            if (residue.firstCA) letters += TypeLetter(residue.type);
    } catch (const std::exception&) {
        // Leaves no partial sequence behind; the caller takes an empty one as nothing to compare.
        letters.clear();
    }
    return letters;
}

double BestIdentity(const std::string& structure, const std::vector<std::string>& proteins)
{
    const std::string s = Residues(structure);
    if (s.empty()) return 0.0;
    int best = 0;
    for (const std::string& protein : proteins) {
        const std::string p = Residues(protein);
        // No alignment can beat the shorter length: skip what cannot improve on the best.
        if (static_cast<int>(std::min(p.size(), s.size())) <= best) continue;
        best = std::max(best, IdenticalPairs(s, p));
    }
    // The structure's length is the divisor even when the protein is shorter: 25 identical pairs
    // for a structure of 100 residues give 25 %, although the protein may have matched completely.
    return 100.0 * best / static_cast<double>(s.size());
}

bool ConfirmStructureFitsFamily(DataCommon& dc, const std::string& path)
{
    std::vector<std::string> proteins;
    for (int i = 0; i < dc.family().seqCount; ++i) proteins.push_back(dc.family().seq[i].aligned);
    if (proteins.empty()) return true;
    const std::string residues = StructureFileResidues(path);
    if (residues.empty()) return true; // the reader itself tells what is wrong with the file
    const double identity = BestIdentity(residues, proteins);
    if (identity >= kMinStructureIdentity) return true;
    char text[256];
    std::snprintf(text, sizeof text,
                  "The structure shares at most %.1f %% identity with the proteins of the family "
                  "(%zu residues). Load it and stretch the alignment to it?",
                  identity, residues.size());
    return dc.ui.messageBox("Load structure", text, MsgIcon::Question, MsgButtons::OkCancel) == MsgAnswer::Ok;
}
